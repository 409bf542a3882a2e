#include "ModesSubSection.h"

QString rawValue(ModesSubSection sub) {
    switch (sub) {
    case ModesSubSection::photo: return QStringLiteral("Photo");
    case ModesSubSection::gif: return QStringLiteral("GIF");
    case ModesSubSection::boomerang: return QStringLiteral("Boomerang");
    case ModesSubSection::video: return QStringLiteral("Video");
    case ModesSubSection::aiCards: return QStringLiteral("AI Cards");
    case ModesSubSection::slowMo: return QStringLiteral("Slo-Mo");
    case ModesSubSection::video360: return QStringLiteral("360 Video");
    case ModesSubSection::showcaseGallery: return QStringLiteral("Showcase Gallery");
    case ModesSubSection::sharingStation: return QStringLiteral("Sharing Station");
    }
    return {};
}

QString caseName(ModesSubSection sub) {
    switch (sub) {
    case ModesSubSection::photo: return QStringLiteral("photo");
    case ModesSubSection::gif: return QStringLiteral("gif");
    case ModesSubSection::boomerang: return QStringLiteral("boomerang");
    case ModesSubSection::video: return QStringLiteral("video");
    case ModesSubSection::aiCards: return QStringLiteral("aiCards");
    case ModesSubSection::slowMo: return QStringLiteral("slowMo");
    case ModesSubSection::video360: return QStringLiteral("video360");
    case ModesSubSection::showcaseGallery: return QStringLiteral("showcaseGallery");
    case ModesSubSection::sharingStation: return QStringLiteral("sharingStation");
    }
    return {};
}

std::optional<ModesSubSection> modesSubFromCaseName(const QString& name) {
    for (ModesSubSection sub : Vocabulary<ModesSubSection>::cases)
        if (caseName(sub) == name) return sub;
    return std::nullopt;
}
