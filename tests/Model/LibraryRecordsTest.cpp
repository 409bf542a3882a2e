/*
 * Checks how library answers decode into designs and variants, how a variant becomes a template,
 * and what the text helpers make of its elements, name and size. Decoding is strict about an
 * answer's structure and numbers, where the first bad value fails the whole answer with its key
 * path, but lenient about a variant's elements, which become an empty list when one of them cannot
 * be read. The tests are mostly tables of input and expected result, fed with JSON text through
 * Fixtures::parseJson. The last test changes the shared UserDefaults and has to restore them.
 */
#include "Model/LibraryDesign.h"
#include "Model/LibraryLayoutText.h"

#include "Core/Json.h"
#include "Core/UserDefaults.h"
#include "Fixtures.h"

#include <gtest/gtest.h>

namespace library_records_test {

// Gives the key path of the failure, or an empty string if the answer decodes. Since empty stands
// for success, a row that expects a failure must name a path that is not empty.
QString decodeFailure(const char* text) {
    try {
        OverlayLibraryResponse::fromJson(Fixtures::parseJson(text));
        return {};
    } catch (const DecodingError& e) {
        return e.keyPath();
    }
}

// Builds an element with just the two fields that matter for counting photos. Leaving out
// slotIndex gives a slot without a number, which is not the same as slot 0.
RemoteTemplateElement recordsElement(const char* kind, std::optional<qint64> slotIndex = std::nullopt) {
    RemoteTemplateElement element;
    element.kind = QString::fromLatin1(kind);
    element.slotIndex = slotIndex;
    return element;
}

}  // namespace library_records_test

using namespace library_records_test;

// The id is the one key a variant needs. Missing sizes read as 0 and a missing element list as
// empty, neither of them an error.
TEST(LibraryRecords, AVariantWithOnlyAnIdIsAnEmptyZeroSizedVariant) {
    const LibraryVariant v = LibraryVariant::fromJson(Fixtures::parseJson(R"({"id":"v1"})"));
    EXPECT_EQ(v.id, "v1");
    EXPECT_EQ(v.width, 0);
    EXPECT_EQ(v.height, 0);
    EXPECT_TRUE(v.elements.isEmpty());
    // This asks whether the optionals are set, not what they hold, so an empty string or a 0 put
    // in place of an absent value would fail here.
    EXPECT_FALSE(v.label || v.photos || v.backgroundColor || v.backgroundImageUrl || v.movUrl || v.webmUrl);
}

TEST(LibraryRecords, ElementsThatCannotBeReadLeaveTheRestOfTheVariant) {
    // The list is read as a whole or not at all. In the last three rows the first element is fine,
    // yet it is dropped together with the one that has no kind, is not an object or has a text for
    // x.
    const char* cases[] = {
        R"({"id":"v","width":1080,"height":1920,"label":"Story","elements":null})",
        R"({"id":"v","width":1080,"height":1920,"label":"Story"})",
        R"({"id":"v","width":1080,"height":1920,"label":"Story","elements":{"kind":"text"}})",
        R"({"id":"v","width":1080,"height":1920,"label":"Story","elements":[{"kind":"text"},{"x":1}]})",
        R"({"id":"v","width":1080,"height":1920,"label":"Story","elements":[{"kind":"text"},7]})",
        R"({"id":"v","width":1080,"height":1920,"label":"Story","elements":[{"kind":"text","x":"left"}]})",
    };
    for (const char* text : cases) {
        const LibraryVariant v = LibraryVariant::fromJson(Fixtures::parseJson(text));
        EXPECT_TRUE(v.elements.isEmpty()) << text;
        EXPECT_EQ(v.width, 1080) << text;
        EXPECT_EQ(v.label, QStringLiteral("Story")) << text;
    }
    // The counterpart to the rows above: elements with little more than a kind do decode, so it is
    // the bad neighbour that emptied those lists.
    const LibraryVariant good = LibraryVariant::fromJson(
        Fixtures::parseJson(R"({"id":"v","elements":[{"kind":"photoSlot","slotIndex":0},{"kind":"text"}]})"));
    EXPECT_EQ(good.elements.size(), 2);
}

TEST(LibraryRecords, OneBadValueFailsTheWholeAnswerNamingWhere) {
    // Numbers are not converted: the text "1080" and the fraction 1080.5 both fail. An optional
    // key such as photos may be absent, but fails the answer when present with the wrong type.
    // List positions in the path count from 0, so the second overlay is overlays[1].
    const struct {
        const char* text;
        const char* keyPath;  // empty: decodes
    } cases[] = {
        {R"({"overlays":[{"name":"A","variants":[{"id":"v","width":1080}]}],"categories":[]})", ""},
        {R"({"overlays":[{"name":"A","variants":[{"id":"v","width":"1080"}]}],"categories":[]})",
         "overlays[0].variants[0].width"},
        {R"({"overlays":[{"name":"A","variants":[{"id":"v","height":1080.5}]}],"categories":[]})",
         "overlays[0].variants[0].height"},
        {R"({"overlays":[{"name":"A","variants":[{"width":10}]}],"categories":[]})", "overlays[0].variants[0].id"},
        {R"({"overlays":[{"name":"A","variants":[]},{"variants":[]}],"categories":[]})", "overlays[1].name"},
        {R"({"overlays":[{"name":"A"}],"categories":[]})", "overlays[0].variants"},
        {R"({"overlays":[{"name":"A","variants":[{"id":"v","photos":"2"}]}],"categories":[]})",
         "overlays[0].variants[0].photos"},
        {R"({"overlays":[]})", "categories"},
        {R"({"categories":[]})", "overlays"},
    };
    for (const auto& c : cases) EXPECT_EQ(decodeFailure(c.text), QString::fromLatin1(c.keyPath)) << c.text;

    EXPECT_THROW(LayoutLibraryResponse::fromJson(Fixtures::parseJson(R"({"layouts":[]})")), DecodingError);
    // The two kinds of answer are not interchangeable: a complete overlay answer fails as a layout
    // answer, because its list is under another key.
    EXPECT_THROW(LayoutLibraryResponse::fromJson(Fixtures::parseJson(R"({"overlays":[],"categories":[]})")),
                 DecodingError);
    const LayoutLibraryResponse layouts = LayoutLibraryResponse::fromJson(Fixtures::parseJson(
        R"({"layouts":[{"name":"Floral","category":"Wedding","categories":["Wedding","Spring"],"variants":[]},
            {"name":"Floral","variants":[]}],"categories":["Wedding"]})"));
    ASSERT_EQ(layouts.layouts.size(), 2);
    // The id joins category and name with "|", which keeps two designs of the same name apart.
    // Without a category the part before the bar is empty but the bar stays, giving "|Floral".
    EXPECT_EQ(layouts.layouts[0].id(), "Wedding|Floral");
    EXPECT_EQ(layouts.layouts[0].categories, QStringList({"Wedding", "Spring"}));
    EXPECT_EQ(layouts.layouts[1].id(), "|Floral");
    EXPECT_FALSE(layouts.layouts[1].categories);
    EXPECT_EQ(layouts.categories, QStringList({"Wedding"}));
}

TEST(LibraryRecords, AVariantBecomesATemplateWithEveryFieldSet) {
    LibraryVariant v = LibraryVariant::fromJson(Fixtures::parseJson(
        R"({"id":"v9","width":1200,"height":1800,"label":"2x6","photos":3,"movUrl":"https://x/m.mov",
            "backgroundImageUrl":"https://x/b.png","elements":[{"kind":"photoSlot"}]})"));
    // The template takes its id from the variant but its name from the argument, as the variant
    // has no name of its own.
    const RemoteTemplate t = v.makeTemplate(QStringLiteral("Party"));
    EXPECT_EQ(t.id, "v9");
    EXPECT_EQ(t.name, "Party");
    EXPECT_EQ(t.width, 1200);
    EXPECT_EQ(t.height, 1800);
    // The JSON above gives no background colour, so this is the fallback of makeTemplate. The
    // variant itself keeps the colour unset.
    EXPECT_EQ(t.backgroundColor, "#FFFFFF");
    EXPECT_EQ(t.backgroundImageUrl, QStringLiteral("https://x/b.png"));
    EXPECT_EQ(t.elements.size(), 1);
    EXPECT_FALSE(t.category || t.overlayType || t.printerBrand || t.printerModel);
    EXPECT_EQ(t.padding, "none");
    EXPECT_FALSE(t.printTwoPerPage);
    EXPECT_FALSE(t.aiPortraitLayout || t.aiLandscapeLayout || t.gifPortraitLayout || t.gifLandscapeLayout ||
                 t.boomerangPortraitLayout || t.boomerangLandscapeLayout || t.videoPortraitLayout ||
                 t.videoLandscapeLayout);
    EXPECT_FALSE(t.backgroundRemovalEnabled);
    EXPECT_EQ(t.backgroundRemovalMode, "ai");
    // Not the template record's own defaults (11 and 10).
    EXPECT_EQ(t.backgroundRemovalSmoothness, 50);
    EXPECT_EQ(t.backgroundRemovalSensitivity, 50);
    EXPECT_EQ(t.backgroundSelectionMode, "cycle");
    EXPECT_TRUE(t.backgrounds.isEmpty());
    EXPECT_FALSE(t.glamEnabled);
    EXPECT_EQ(t.glamIntensity, 50);
    EXPECT_TRUE(t.glamAutoTone);
    EXPECT_FALSE(t.glamBwOnly);

    // A colour of the variant's own takes the place of the white fallback.
    v.backgroundColor = QStringLiteral("#112233");
    EXPECT_EQ(v.makeTemplate(QString()).backgroundColor, "#112233");

    // The blank variant is what the smallest acceptable object decodes to.
    const LibraryVariant blank = LibraryVariant::blank(QStringLiteral("a/../b"), 1080, 1920);
    const LibraryVariant decoded = LibraryVariant::fromJson(Fixtures::parseJson(
        R"({"id":"a/../b","width":1080,"height":1920,"elements":[],"backgroundColor":"#000000"})"));
    EXPECT_EQ(blank.id, decoded.id);
    EXPECT_EQ(blank.width, decoded.width);
    EXPECT_EQ(blank.height, decoded.height);
    EXPECT_EQ(blank.backgroundColor, decoded.backgroundColor);
    EXPECT_EQ(blank.elements, decoded.elements);
    EXPECT_FALSE(blank.label || blank.photos || blank.backgroundImageUrl || blank.movUrl || blank.webmUrl);
    // A blank variant carries black as its own colour, so its template is black and not the white
    // given to a variant without one.
    EXPECT_EQ(blank.makeTemplate(QStringLiteral("Loop")).backgroundColor, "#000000");
}

TEST(LibraryRecords, PhotoCountCountsUnnumberedSlotsAndDistinctNumbers) {
    // Slots that share a number count once and each slot without a number counts by itself: 0, 0,
    // 1 and an unnumbered one make 2 + 1 = 3. A negative number counts like any other, so -1, 4
    // and 4 make 2. The kind must match in case, which is why "PhotoSlot" adds nothing.
    const struct {
        QList<RemoteTemplateElement> elements;
        int count;
    } cases[] = {
        {{}, 0},
        {{recordsElement("photoSlot", 0), recordsElement("photoSlot", 0), recordsElement("photoSlot", 1),
          recordsElement("photoSlot")},
         3},
        {{recordsElement("image"), recordsElement("photoSlot"), recordsElement("photoSlot")}, 2},
        {{recordsElement("PhotoSlot", 0), recordsElement("text", 1)}, 0},
        {{recordsElement("photoSlot", -1), recordsElement("photoSlot", 4), recordsElement("photoSlot", 4)}, 2},
    };
    for (const auto& c : cases) EXPECT_EQ(LibraryLayoutText::photoCount(c.elements), c.count);
}

TEST(LibraryRecords, TheStripPatternFindsTwoBySixStandingApart) {
    // A digit directly before the 2 or after the 6 rules a match out, so "12x6" and "2x60" fail,
    // while letters there do not, so "a2x6b" passes. The sign may be x, X or ×, with spaces, tabs
    // or no-break spaces around it.
    const struct {
        QString text;
        bool strip;
    } cases[] = {
        {"2x6", true},           {"Classic 2 x 6", true},       {"2\u00D76 Party", true},
        {"2X6", true},           {"Party (2x6)", true},         {"2\u00A0x\u00A06", true},
        {"2\tx 6", true},        {"Classic 12x6", false},       {"2x60", false},
        {"2x", false},           {"4x6", false},                {"2-6", false},
        {"", false},             {"22x6", false},               {"a2x6b", true},
        // An earlier "2", "x" or "6" that is no strip does not hide a later one.
        {"Size 12 \u2014 2\u00D76", true}, {"x2 6 2x6", true},     {"26 x 2", false},
        {"2 6x", false},
    };
    for (const auto& c : cases) EXPECT_EQ(LibraryLayoutText::matchesStrip(c.text), c.strip) << c.text.toStdString();
}

TEST(LibraryRecords, SizeLabels) {
    // The same 1200 by 1800 reads as a strip or as 4×6 depending on the name, by the rule of
    // matchesStrip. The name alone is not enough: 1000 by 1500 called "2x6" keeps its pixel size.
    // For strips the width counts half, so 1200 gives 2 and 2400 gives 4, and 1201 still gives 2.
    // Zero sizes get a label too, as a square.
    const struct {
        qint64 w, h;
        std::optional<QString> name;
        QString label;
    } cases[] = {
        {1200, 1800, QStringLiteral("2x6 Classic"), "2\u00D76 Strip"},
        {1200, 1800, std::nullopt, "4\u00D76 Portrait"},
        {1200, 1800, QStringLiteral("Classic 12x6"), "4\u00D76 Portrait"},
        {1200, 1200, QStringLiteral("Party"), "4\u00D74 Square"},
        {1800, 1200, std::nullopt, "6\u00D74 Landscape"},
        {1000, 1500, QStringLiteral("2x6"), "1000\u00D71500"},
        {1080, 1920, std::nullopt, "1080\u00D71920"},
        {1201, 1800, QStringLiteral("2x6"), "2\u00D76 Strip"},
        {2400, 1800, QStringLiteral("2x6 double"), "4\u00D76 Strip"},
        {0, 0, std::nullopt, "0\u00D70 Square"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LibraryLayoutText::layoutSizeLabel(c.w, c.h, c.name), c.label) << c.w << "x" << c.h;
}

TEST(LibraryRecords, TheDemoPhotoIsOnTheServiceOrigin) {
    // The origin ends in a slash, and the address expected below has just one slash before
    // demo-photos.
    UserDefaults::standard().setValue(QStringLiteral("serviceOrigin"), QStringLiteral("http://127.0.0.1:8123/"));
    EXPECT_EQ(LibraryLayoutText::demoPhoto(), QUrl(QStringLiteral("http://127.0.0.1:8123/demo-photos/1.jpg")));
    // An origin with the file scheme gives no photo at all, rather than an address on the local
    // disk.
    UserDefaults::standard().setValue(QStringLiteral("serviceOrigin"), QStringLiteral("file:///etc"));
    EXPECT_FALSE(LibraryLayoutText::demoPhoto());
    // The defaults are shared by the whole process, so a value left here would reach later tests.
    // The checks above are EXPECT and not ASSERT, so this line is reached even when one of them
    // fails.
    UserDefaults::standard().remove(QStringLiteral("serviceOrigin"));
}
