/*
 * Maps each start-screen font choice to its stored text, its title and the font design it draws
 * with. The switches have no default label, so a compiler that warns about unhandled enumerators
 * can point at the places a new font needs.
 */
#include "BrandFont.h"

QString rawValue(BrandFont font) {
    switch (font) {
    case BrandFont::rounded: return QStringLiteral("rounded");
    case BrandFont::system: return QStringLiteral("system");
    case BrandFont::serif: return QStringLiteral("serif");
    case BrandFont::monospaced: return QStringLiteral("monospaced");
    }
    return {};
}

QString title(BrandFont font) {
    switch (font) {
    case BrandFont::rounded: return QStringLiteral("Rounded");
    case BrandFont::system: return QStringLiteral("System");
    case BrandFont::serif: return QStringLiteral("Serif");
    case BrandFont::monospaced: return QStringLiteral("Monospaced");
    }
    return {};
}

FontDesign design(BrandFont font) {
    switch (font) {
    case BrandFont::rounded: return FontDesign::rounded;
    case BrandFont::system: return FontDesign::standard;
    case BrandFont::serif: return FontDesign::serif;
    case BrandFont::monospaced: return FontDesign::monospaced;
    }
    // Reached only by a value outside the enum; it falls back to the design that the system font
    // uses.
    return FontDesign::standard;
}
