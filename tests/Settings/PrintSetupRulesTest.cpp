// The printer setup's derivations on plain values: target proportions, the
// formats that fit them, strip templates by both rules, the strip-cut test
// and the warning's sentence.

#include "Settings/PrintSetupRules.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A label left out becomes the keyword, so the strip-cut cases can vary keyword and label
// separately.
PrinterMediaOption media(const QString& keyword, double width, double height, const QString& label = {}) {
    return {keyword, label.isEmpty() ? keyword : label, width, height};
}

// The id is the lower-cased name, so designs with the same name also share an id.
RemoteTemplate design(const QString& name, qint64 width, qint64 height, QList<RemoteTemplateElement> elements = {}) {
    RemoteTemplate t;
    t.id = name.toLower();
    t.name = name;
    t.width = width;
    t.height = height;
    t.elements = std::move(elements);
    return t;
}

// Only the horizontal place, the width and the index are set, because the pairs in these cases
// differ in nothing else. An empty index makes a slot without one.
RemoteTemplateElement slot(double x, double w, std::optional<qint64> index) {
    RemoteTemplateElement e;
    e.kind = QStringLiteral("photoSlot");
    e.x = x;
    e.w = w;
    e.slotIndex = index;
    return e;
}

// Keeps order and repeats, so comparing the result checks both along with the selection.
QStringList keywords(const QList<PrinterMediaOption>& options) {
    QStringList out;
    for (const PrinterMediaOption& o : options) out << o.keyword;
    return out;
}

// Gala double: two pairs of slots, the pair members 600 apart on 1200.
RemoteTemplate galaDouble(std::optional<qint64> first = 0, std::optional<qint64> second = 1) {
    // Each index goes to one left and one right slot, at x 50 and 650. The two are exactly half
    // the 1200 width apart, so the right half of the sheet repeats the left.
    return design(QStringLiteral("Gala double"), 1200, 1800,
                  {slot(50, 500, first), slot(650, 500, first), slot(50, 500, second), slot(650, 500, second)});
}

TEST(PrintSetupRules, TargetProportionsComeFromTemplatesWithAHeightElseTwoThirds) {
    EXPECT_EQ(PrintSetupRules::targetAspectRatios({}), QList<double>{2.0 / 3.0});
    // Heights of 0 and -1 are both skipped before any division. With nothing usable left, the
    // result is the same fallback as for an empty list.
    EXPECT_EQ(PrintSetupRules::targetAspectRatios({design("a", 1200, 0), design("b", 5, -1)}), QList<double>{2.0 / 3.0});
    const QList<double> ratios = PrintSetupRules::targetAspectRatios(
        {design("a", 1200, 1800), design("zero", 1200, 0), design("b", 600, 1800), design("c", 1200, 1800)});
    // Width over height, in template order. "zero" drops out, and the second 1200/1800 stays
    // because equal ratios are not merged.
    EXPECT_EQ(ratios, (QList<double>{1200.0 / 1800, 600.0 / 1800, 1200.0 / 1800}));
    // Huge sizes are plain doubles.
    const qint64 big = qint64(1) << 40;
    EXPECT_EQ(PrintSetupRules::targetAspectRatios({design("huge", big, big)}), QList<double>{1.0});
}

TEST(PrintSetupRules, FormatsFitInEitherOrientationWithinAStrictTolerance) {
    // 288/432 is 0.667 and matches; 360/504 is 0.048 away from it, and the square is 1.0 either
    // way round. A size with one side zero or negative counts as unreported.
    const QList<PrinterMediaOption> options{media("w288h432", 288, 432), media("w432h288", 432, 288),
                                            media("w360h504", 360, 504), media("unknownW", 0, 432),
                                            media("unknownH", 288, -5), media("w432h432", 432, 432)};
    // No templates: 2/3 only; 5×7 (0.714) stays out, unreported sizes stay in.
    EXPECT_EQ(keywords(PrintSetupRules::matchingMediaOptions(options, PrintSetupRules::targetAspectRatios({}))),
              (QStringList{"w288h432", "w432h288", "unknownW", "unknownH"}));
    // A landscape 1800×1200 template fits the 288×432 sheet by the inverse.
    EXPECT_EQ(keywords(PrintSetupRules::mediaOptions(options, 1.5)),
              (QStringList{"w288h432", "w432h288", "unknownW", "unknownH"}));
    // A template of width 0: only unreported sizes.
    EXPECT_EQ(keywords(PrintSetupRules::mediaOptions(options, 0.0)), (QStringList{"unknownW", "unknownH"}));
    // No ratio: everything, in order, duplicates kept.
    QList<PrinterMediaOption> doubled = options;
    doubled.append(media("w288h432", 288, 432));
    // An absent ratio turns the filter off, unlike 0.0 above, which is a ratio no reported size
    // meets.
    EXPECT_EQ(PrintSetupRules::mediaOptions(doubled, std::nullopt), doubled);
    // 0.03 itself does not fit: 100 × 100 against 1.03 and 0.97 (a hair inside).
    EXPECT_TRUE(PrintSetupRules::mediaOptions({media("sq", 100, 100)}, 1.0 + 0.0301).isEmpty());
    // It is the sheet's ratio that is turned round, not the template's: 1/1.0301 is 0.971, only
    // 0.029 from 1.0, and would have let the sheet in above. The offsets stay 0.0001 clear of the
    // limit so that rounding of doubles cannot decide.
    EXPECT_EQ(PrintSetupRules::mediaOptions({media("sq", 100, 100)}, 1.0 + 0.0299).size(), 1);
}

TEST(PrintSetupRules, StripTemplatesByRuleAAndRuleB) {
    struct Case {
        const char* what;
        RemoteTemplate design;
        bool strip;
    };
    RemoteTemplateElement text;
    text.kind = QStringLiteral("text");
    // Far beyond any possible number of slots: an index may be compared as a label but must not
    // size or address a container.
    const qint64 big = qint64(1) << 62;
    // Rule A wants a portrait sheet whose slots form pairs with the same index, or with none, set
    // far enough apart: 600 on 1200 passes, 420 (0.35 of the width) does not. Rule B looks only at
    // the sheet, 1:3 or 3:1, so three unpaired slots still pass on 600 × 1800. The text element
    // makes three elements in its case, yet only the two photo slots count.
    const std::vector<Case> cases{
        {"two pairs, 600 apart", galaDouble(), true},
        {"four different indexes", design("x", 1200, 1800, {slot(50, 500, 0), slot(650, 500, 1), slot(50, 500, 2), slot(650, 500, 3)}), false},
        {"one pair without indexes", design("n", 1200, 1800, {slot(50, 500, {}), slot(650, 500, {})}), true},
        {"a pair 400 apart", design("near", 1200, 1800, {slot(100, 500, 0), slot(500, 500, 0)}), false},
        {"a pair exactly 420 apart", design("edge", 1200, 1800, {slot(0, 100, 0), slot(420, 100, 0)}), false},
        {"huge slot index", design("big", 1200, 1800, {slot(50, 500, big), slot(650, 500, big)}), true},
        {"other kinds do not count", design("t", 1200, 1800, {slot(50, 500, 0), text, slot(650, 500, 0)}), true},
        {"landscape sheet with pairs", design("l", 1800, 1200, {slot(50, 500, 0), slot(1250, 500, 0)}), false},
        {"three slots, 2:3", design("three", 1200, 1800, {slot(0, 100, 0), slot(600, 100, 0), slot(0, 100, 1)}), false},
        {"three slots, 1:3", design("three strip", 600, 1800, {slot(0, 100, 0), slot(300, 100, 0), slot(0, 100, 1)}), true},
        {"600 × 1800", design("Garden Party Strip", 600, 1800), true},
        {"1800 × 600", design("wide", 1800, 600), true},
        {"square", design("sq", 1080, 1080), false},
        {"height 0", design("h0", 600, 0), false},
        {"width 0", design("w0", 0, 1800), false},
        {"width −1", design("wneg", -1, 1800), false},
        {"2^40 × 2^40", design("huge", qint64(1) << 40, qint64(1) << 40), false},
    };
    for (const Case& c : cases) EXPECT_EQ(PrintSetupRules::isStripTemplate(c.design), c.strip) << c.what;
}

TEST(PrintSetupRules, ManyTemplatesKeepTheirOrder) {
    QList<RemoteTemplate> templates;
    // The even entries repeat one index over four slots, but at x 0 to 3 these are at most 3 apart
    // on 1200, so they are no strips.
    for (int i = 0; i < 500; ++i)
        templates.append(i % 2 ? galaDouble() : design(QString::number(i), 1200, 1800,
                                                       {slot(0, 1, i), slot(1, 1, i), slot(2, 1, i), slot(3, 1, i)}));
    const QList<RemoteTemplate> strips = PrintSetupRules::stripTemplates(templates);
    // The odd entries, 1 to 499, are the 250 strips. Entry 0 is dropped, so the first one left is
    // a Gala double.
    EXPECT_EQ(strips.size(), 250);
    EXPECT_EQ(strips.first().name, QStringLiteral("Gala double"));
}

TEST(PrintSetupRules, StripCutNeedsADividedSheetACutLabelOrAPortraitTwoBySix) {
    struct Case {
        PrinterMediaOption option;
        bool cuts;
    };
    // One sign is enough: the "-div2" keyword in either case, a 2×6 cut label even without a size,
    // or a sheet near 144 × 432. The size limit is strict: 155.9 and 443.9 are 11.9 off and pass,
    // while 156 is exactly 12 off and fails.
    const std::vector<Case> cases{
        {media("w288h432-div2", 288, 432, "4×6 (cut as two 2×6 strips)"), true},
        {media("W288H432-DIV2", 288, 432, "4x6"), true},
        {media("strip", 0, 0, "2x6 Cut"), true},
        {media("w144h432", 144, 432), true},
        {media("near", 155.9, 443.9), true},
        {media("off", 156, 432), false},
        {media("w432h144", 432, 144), false},
        {media("w288h432", 288, 432, "4×6"), false},
    };
    // Each option is tested in a list of its own, so no neighbour can supply the answer.
    for (const Case& c : cases) EXPECT_EQ(PrintSetupRules::printerSupportsStripCut({c.option}), c.cuts) << c.option.keyword.toStdString();
    EXPECT_FALSE(PrintSetupRules::printerSupportsStripCut({}));
}

TEST(PrintSetupRules, TheWarningNamesTheStripTemplatesOnlyWhenItHasSomethingToSay) {
    const QList<RemoteTemplate> templates{design("Garden Party Strip", 600, 1800), design("Classic 4x6", 1800, 1200),
                                          galaDouble()};
    PrinterCapabilities plain;
    plain.mediaOptions = {media("w288h432", 288, 432)};
    plain.source = PrinterCapabilitiesSource::cupsPPD;
    // Garden Party Strip counts by its proportions and Gala double by its pairs. The sentence
    // lists them in template order and leaves out the landscape design between them.
    const QString text = PrintSetupRules::cutSupportWarning(templates, plain, false);
    EXPECT_TRUE(text.startsWith(QStringLiteral("Attention: this printer can't cut 2×6 strips (Garden Party Strip, Gala double). ")))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("cut it down the middle by hand.")));

    PrinterCapabilities neverDetected = plain;
    // The media list stays as it was, so the silence comes from the missing source alone.
    neverDetected.source.reset();
    EXPECT_TRUE(PrintSetupRules::cutSupportWarning(templates, neverDetected, false).isEmpty());
    EXPECT_TRUE(PrintSetupRules::cutSupportWarning(templates, plain, true).isEmpty());
    EXPECT_TRUE(PrintSetupRules::cutSupportWarning({design("Classic 4x6", 1800, 1200)}, plain, false).isEmpty());
    PrinterCapabilities unsupported;
    // This printer has a source but no media, so it counts as detected and unable to cut, and the
    // warning appears.
    unsupported.source = PrinterCapabilitiesSource::unsupported;
    EXPECT_FALSE(PrintSetupRules::cutSupportWarning(templates, unsupported, false).isEmpty());
    PrinterCapabilities cuts = plain;
    // A single cut format among the others is enough to silence the warning.
    cuts.mediaOptions.append(media("w288h432-div2", 288, 432, "4×6 (cut as two 2×6 strips)"));
    EXPECT_TRUE(PrintSetupRules::cutSupportWarning(templates, cuts, false).isEmpty());
}

}  // namespace
