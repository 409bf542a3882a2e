/*
 * Checks the rules that turn a layout mode into its label, kind, orientation, blank canvas and
 * template field, and those that lead from a label or a kind back to a mode. One table of the
 * eight variants drives the first test and gives the second the expected order of the mode list.
 * Normal stays out of the table because it has neither a blank canvas nor a field, and is tested
 * by itself.
 */
#include "Content/TemplateLayoutMode.h"
#include "Model/RemoteTemplate.h"

#include <gtest/gtest.h>

namespace {

using Mode = TemplateLayoutMode;
namespace Rules = TemplateLayoutModeRules;

struct ModeCase {
    Mode mode;
    const char* raw;
    const char* kind;
    bool landscape;
    bool overlay;
    qint64 width;
    qint64 height;
    const char* background;
    const char* field;
};

// Keep the rows in the order of allCases() after normal, since the second test compares the two by
// position.
const ModeCase modeCases[] = {
    {Mode::aiPortrait, "AI Portrait", "ai", false, false, 1200, 1800, "#FFFFFF", "aiPortraitLayout"},
    {Mode::aiLandscape, "AI Landscape", "ai", true, false, 1800, 1200, "#FFFFFF", "aiLandscapeLayout"},
    {Mode::gifPortrait, "GIF Portrait", "gif", false, true, 720, 1280, "transparent", "gifPortraitLayout"},
    {Mode::gifLandscape, "GIF Landscape", "gif", true, true, 1280, 720, "transparent", "gifLandscapeLayout"},
    {Mode::boomerangPortrait, "Boomerang Portrait", "boomerang", false, true, 720, 1280, "transparent", "boomerangPortraitLayout"},
    {Mode::boomerangLandscape, "Boomerang Landscape", "boomerang", true, true, 1280, 720, "transparent", "boomerangLandscapeLayout"},
    {Mode::videoPortrait, "Video Portrait", "video", false, true, 720, 1280, "transparent", "videoPortraitLayout"},
    {Mode::videoLandscape, "Video Landscape", "video", true, true, 1280, 720, "transparent", "videoLandscapeLayout"},
};

TEST(TemplateLayoutModeTest, EveryVariantHasItsLabelKindOrientationAndBlankCanvas) {
    for (const ModeCase& c : modeCases) {
        SCOPED_TRACE(c.raw);
        EXPECT_EQ(rawValue(c.mode), QLatin1String(c.raw));
        EXPECT_EQ(templateLayoutModeFromRaw(QString::fromLatin1(c.raw)), c.mode);
        EXPECT_EQ(Rules::kind(c.mode), QLatin1String(c.kind));
        EXPECT_EQ(Rules::isLandscape(c.mode), c.landscape);
        EXPECT_EQ(Rules::isOverlay(c.mode), c.overlay);
        // The way back: kind and orientation together identify the variant.
        EXPECT_EQ(Rules::mode(QLatin1String(c.kind), c.landscape), c.mode);
        const std::optional<TemplateEditorSnapshot> blank = Rules::blankCanvas(c.mode);
        ASSERT_TRUE(blank);
        EXPECT_EQ(*blank, (TemplateEditorSnapshot{{}, c.width, c.height, QLatin1String(c.background), std::nullopt}));

        // Each variant reads and writes its own layout field of the template.
        RemoteTemplate templ;
        *Rules::layoutField(templ, c.mode) = RemoteAiTemplateLayout{QStringLiteral("#123456"), std::nullopt, 7, 9, {}};
        // 7 and 9 match no blank canvas, so finding them shows that the write through the pointer
        // reached this field. The width is read from the JSON under the field's key and the height
        // through the const overload.
        EXPECT_EQ(templ.toJson().value(QLatin1String(c.field)).toObject().value(QStringLiteral("width")).toInt(), 7);
        EXPECT_EQ(Rules::layoutField(std::as_const(templ), c.mode)->value().height, 9);
    }
}

TEST(TemplateLayoutModeTest, NormalComesFirstAndHasNoBlankCanvasOrField) {
    ASSERT_EQ(Rules::allCases().size(), 9);
    EXPECT_EQ(Rules::allCases().first(), Mode::normal);
    // Normal takes index 0, so mode i belongs to row i - 1 and the eight rows cover indexes 1 to
    // 8.
    for (qsizetype i = 1; i < Rules::allCases().size(); ++i) EXPECT_EQ(Rules::allCases().at(i), modeCases[i - 1].mode);
    EXPECT_EQ(rawValue(Mode::normal), QStringLiteral("Normal"));
    EXPECT_EQ(Rules::kind(Mode::normal), QStringLiteral("normal"));
    EXPECT_FALSE(Rules::isOverlay(Mode::normal));
    EXPECT_FALSE(Rules::blankCanvas(Mode::normal));
    RemoteTemplate templ;
    // Normal gives a null pointer, so callers have to check before they dereference it.
    EXPECT_EQ(Rules::layoutField(templ, Mode::normal), nullptr);
}

TEST(TemplateLayoutModeTest, OnlyTheNineLabelsAndFourKindsNameAMode) {
    // A label has to match exactly: another case, a trailing space or a kind such as "normal"
    // gives no mode.
    for (const char* text : {"gifPortrait", "gif portrait", "GIF Portrait ", "", "normal", "AI"})
        EXPECT_FALSE(templateLayoutModeFromRaw(QString::fromLatin1(text))) << text;
    EXPECT_EQ(templateLayoutModeFromRaw(u"Normal"), Mode::normal);
    for (const char* kind : {"normal", "", "GIF", "photo"}) {
        // An unknown kind falls back to normal in both orientations, whereas an unknown label
        // gives an empty result.
        EXPECT_EQ(Rules::mode(QLatin1String(kind), false), Mode::normal) << kind;
        EXPECT_EQ(Rules::mode(QLatin1String(kind), true), Mode::normal) << kind;
    }
}

}  // namespace
