#include "EffectsSubSection.h"

QString rawValue(EffectsSubSection sub) {
    switch (sub) {
    case EffectsSubSection::colorFilters: return QStringLiteral("Color Filters");
    case EffectsSubSection::stickers: return QStringLiteral("Sticker Set");
    case EffectsSubSection::backgroundRemoval: return QStringLiteral("Background Removal");
    case EffectsSubSection::glam: return QStringLiteral("Glam Filter");
    }
    return {};
}

QString detailDescription(EffectsSubSection sub) {
    switch (sub) {
    case EffectsSubSection::colorFilters: return {};
    case EffectsSubSection::stickers: return QStringLiteral("Pick one sticker set guests can decorate their photo with.");
    case EffectsSubSection::backgroundRemoval: return QStringLiteral("Use a green screen or AI to replace the background.");
    case EffectsSubSection::glam:
        return QStringLiteral(
            "Skin smoothing, even tone and a soft glow on every face. Works in colour and in black & white.");
    }
    return {};
}
