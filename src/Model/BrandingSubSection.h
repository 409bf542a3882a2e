#pragma once

#include "Model/Vocabulary.h"

#include <QList>
#include <QString>

#include <array>

// The sections of the branding tab, in the order of its navigation list. The
// raw value is the row's id and title and the detail pane's title;
// fromRaw<BrandingSubSection> matches it exactly. The last three are shown
// only for a "Virtual" event, whose effects the tab hosts.
enum class BrandingSubSection { header, background, logo, backgroundRemoval, stickers, colorFilters };

template <>
struct Vocabulary<BrandingSubSection> {
    static constexpr std::array cases{BrandingSubSection::header,           BrandingSubSection::background,
                                      BrandingSubSection::logo,             BrandingSubSection::backgroundRemoval,
                                      BrandingSubSection::stickers,         BrandingSubSection::colorFilters};
};

QString rawValue(BrandingSubSection sub);
// The sentence under the section's title.
QString detailDescription(BrandingSubSection sub);
// The sections an event of `boothType` shows: all six for exactly "Virtual"
// (letter case included), else the first three.
QList<BrandingSubSection> visibleBrandingSections(const QString& boothType);
