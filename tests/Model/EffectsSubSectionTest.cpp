// The effects and branding tabs' sections: titles matched exactly, their
// sentences, and the sections a booth type shows.

#include "Model/BrandingSubSection.h"
#include "Model/EffectsSubSection.h"

#include <gtest/gtest.h>

namespace {

TEST(EffectsSubSection, TitlesMatchExactlyInTheNavigationOrder) {
    QStringList titles;
    for (EffectsSubSection sub : allCases<EffectsSubSection>()) titles << rawValue(sub);
    EXPECT_EQ(titles, QStringList({"Color Filters", "Sticker Set", "Background Removal", "Glam Filter"}));
    for (const QString& text : {QStringLiteral("color filters"), QStringLiteral("Glam"), QStringLiteral(" Sticker Set"), QString()})
        EXPECT_EQ(fromRaw<EffectsSubSection>(text), std::nullopt) << text.toStdString();
    EXPECT_EQ(detailDescription(EffectsSubSection::colorFilters), "");
    EXPECT_EQ(detailDescription(EffectsSubSection::backgroundRemoval), "Use a green screen or AI to replace the background.");
}

TEST(BrandingSubSection, OnlyAVirtualEventShowsTheEffectSections) {
    const QList<BrandingSubSection> three{BrandingSubSection::header, BrandingSubSection::background, BrandingSubSection::logo};
    EXPECT_EQ(visibleBrandingSections("Virtual"), allCases<BrandingSubSection>());
    for (const QString& type : {QStringLiteral("virtual"), QStringLiteral("VIRTUAL"), QStringLiteral("Virtual "),
                                QStringLiteral("iPad"), QString()})
        EXPECT_EQ(visibleBrandingSections(type), three) << type.toStdString();
    EXPECT_EQ(fromRaw<BrandingSubSection>(u"Photo Background Removal"), BrandingSubSection::backgroundRemoval);
    EXPECT_EQ(detailDescription(BrandingSubSection::logo), "Shown at the top of the guest gallery.");
}

}  // namespace
