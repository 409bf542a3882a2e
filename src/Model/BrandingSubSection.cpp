/*
 * Gives the branding tab its section names, their descriptions and the list of sections that a
 * booth type shows. The list starts from the vocabulary's cases and is then shortened, so the
 * order of those cases decides what survives.
 */
#include "BrandingSubSection.h"

// These texts serve as ids as well as titles, so rewording one also changes what fromRaw matches.
QString rawValue(BrandingSubSection sub) {
    switch (sub) {
    case BrandingSubSection::header: return QStringLiteral("Header Color");
    case BrandingSubSection::background: return QStringLiteral("Background Color");
    case BrandingSubSection::logo: return QStringLiteral("Logo");
    case BrandingSubSection::backgroundRemoval: return QStringLiteral("Photo Background Removal");
    case BrandingSubSection::stickers: return QStringLiteral("Stickers");
    case BrandingSubSection::colorFilters: return QStringLiteral("Color Filters");
    }
    return {};
}

QString detailDescription(BrandingSubSection sub) {
    switch (sub) {
    case BrandingSubSection::header: return QStringLiteral("The colour of the top bar on the guest gallery.");
    case BrandingSubSection::background: return QStringLiteral("The colour behind the photos on the guest gallery.");
    case BrandingSubSection::logo: return QStringLiteral("Shown at the top of the guest gallery.");
    case BrandingSubSection::backgroundRemoval:
        return QStringLiteral("Let guests replace their background in virtual booth photos.");
    case BrandingSubSection::stickers: return QStringLiteral("Stickers guests can add to their photo.");
    case BrandingSubSection::colorFilters: return QStringLiteral("Filters guests can pick from.");
    }
    return {};
}

QList<BrandingSubSection> visibleBrandingSections(const QString& boothType) {
    QList<BrandingSubSection> sections = allCases<BrandingSubSection>();
    // Cuts by position: header, background and logo stay. A section inserted before logo in the
    // vocabulary would push logo out for other booths. "virtual" in lower case also gets just
    // these three.
    if (boothType != QLatin1String("Virtual")) sections.resize(3);
    return sections;
}
