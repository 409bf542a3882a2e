// The editor screen's rules that need no state: names and symbols of
// elements, the toolbar's texts, the canvas fit, backgrounds, the layer drag
// and the MIME types of uploads.

#include "Content/TemplateEditorView.h"
#include "Content/TemplateElementHandleViewModel.h"

#include <QRectF>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Only the id and kind are set here; the other fields keep the type's defaults, so a test fills in
// what its rule reads, such as slotIndex, text or the box.
RemoteTemplateElement rulesElement(const QString& id, const QString& kind) {
    RemoteTemplateElement e;
    e.id = id;
    e.kind = kind;
    return e;
}

// Joins the ids in list order, so a whole stacking order compares as one string. That stays
// unambiguous only while each id is a single letter, as A, B and C are below.
QString rulesOrder(const QList<RemoteTemplateElement>& elements) {
    QString ids;
    for (const RemoteTemplateElement& e : elements) ids += e.id;
    return ids;
}

}  // namespace

TEST(TemplateEditorViewRules, ElementsAreNamedAndDrawnByKind) {
    struct Case {
        const char* kind;
        std::optional<qint64> slot;
        std::optional<QString> text;
        const char* label;
        const char* icon;
    };
    // A slot without an index reads as #0, and markup in a text comes back as plain characters. A
    // null text and an absent one both fall back to "Text". An unknown kind is labelled with the
    // kind itself and gets the "square" icon, which is why the last row yields "Text" from its
    // kind and not "kept" from its text.
    const Case cases[] = {
        {"photoSlot", 3, std::nullopt, "Photo Slot #3", "photo"},
        {"photoSlot", std::nullopt, std::nullopt, "Photo Slot #0", "photo"},
        {"text", std::nullopt, QStringLiteral("<b>x</b><img src=\"file:///etc/hostname\">"),
         "<b>x</b><img src=\"file:///etc/hostname\">", "textformat"},
        {"text", std::nullopt, QString(), "Text", "textformat"},
        {"text", std::nullopt, std::nullopt, "Text", "textformat"},
        {"image", std::nullopt, std::nullopt, "Image", "photo.on.rectangle"},
        {"qr", std::nullopt, std::nullopt, "QR Code", "qrcode"},
        {"shape", std::nullopt, std::nullopt, "shape", "square"},
        {"Text", std::nullopt, QStringLiteral("kept"), "Text", "square"},   // kinds compare exactly
    };
    for (const Case& c : cases) {
        RemoteTemplateElement e = rulesElement(QStringLiteral("E"), QLatin1String(c.kind));
        e.slotIndex = c.slot;
        e.text = c.text;
        EXPECT_EQ(TemplateEditorView::label(e), QString::fromUtf8(c.label)) << c.kind;
        EXPECT_EQ(TemplateEditorView::icon(e.kind), QLatin1String(c.icon)) << c.kind;
    }
}

TEST(TemplateEditorViewRules, ToolbarTexts) {
    EXPECT_EQ(TemplateEditorView::modeKindTitle("normal"), "Normal");
    EXPECT_EQ(TemplateEditorView::modeKindTitle("ai"), "AI");
    EXPECT_EQ(TemplateEditorView::modeKindTitle("gif"), "GIF");
    EXPECT_EQ(TemplateEditorView::modeKindTitle("boomerang"), "Boomerang");
    // Video is the fallback title: a kind without a title of its own shows as "Video" and raises
    // no error.
    EXPECT_EQ(TemplateEditorView::modeKindTitle("anything"), "Video");
    // The badge capitalises each word and lowers the rest, so "gif" becomes "Gif" here although
    // the mode title above is "GIF". An empty kind still leaves the space in front of "overlay
    // frame".
    EXPECT_EQ(TemplateEditorView::overlayBadge("gif"), "Gif overlay frame");
    EXPECT_EQ(TemplateEditorView::overlayBadge("BOOMERANG"), "Boomerang overlay frame");
    EXPECT_EQ(TemplateEditorView::overlayBadge("slow motion"), "Slow Motion overlay frame");
    EXPECT_EQ(TemplateEditorView::overlayBadge(""), " overlay frame");
}

TEST(TemplateEditorViewRules, TheCanvasFitsItsColumnWithFortyPointMargins) {
    // The margins take 80 off each side of the column: 600 / 1200 = 0.5 and 1000 / 1800 = 0.56,
    // and the smaller ratio wins. In the next case the height decides, 920 / 400 = 2.3 against
    // 1920 / 600 = 3.2, and it shows that small canvases are enlarged past 1.
    EXPECT_DOUBLE_EQ(TemplateEditorView::fitScale({680, 1080}, 1200, 1800).value(), 0.5);
    EXPECT_DOUBLE_EQ(TemplateEditorView::fitScale({2000, 1000}, 600, 400).value(), 2.3);
    // Nothing to draw: empty or negative canvases, columns inside their margins, huge or odd numbers.
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A 60-point column is smaller than its margins and an 80-point one leaves exactly nothing, so
    // both yield no scale. NaN and infinity must be turned away too, since neither gives a usable
    // size.
    const struct {
        QSizeF column;
        double width, height;
    } undrawable[] = {{{680, 1080}, 0, 0},   {{680, 1080}, -5, -5},  {{60, 60}, 100, 100},
                      {{80, 500}, 100, 100}, {{680, 1080}, nan, 10}, {{inf, inf}, 100, 100}};
    for (const auto& c : undrawable)
        EXPECT_FALSE(TemplateEditorView::fitScale(c.column, c.width, c.height)) << c.width << " x " << c.height;
    // A huge but finite canvas still counts as drawable: 600 / 1e9 is a tiny scale, yet above
    // zero, so it must not be mistaken for the empty result.
    const std::optional<double> tiny = TemplateEditorView::fitScale({680, 1080}, 1e9, 1e9);
    ASSERT_TRUE(tiny);
    EXPECT_GT(*tiny, 0);
}

TEST(TemplateEditorViewRules, ElementBoxesAreScaledAndNormalised) {
    RemoteTemplateElement e = rulesElement("E", "text");
    e.x = 100;
    e.y = 40;
    e.w = 400;
    e.h = 100;
    // x and y are the top left corner in template units. The centre is (100 + 400 / 2, 40 + 100 /
    // 2) = (300, 90), which at scale 0.5 is (150, 45).
    const QRectF box = TemplateEditorView::elementBox(e, 0.5);
    EXPECT_EQ(box.size(), QSizeF(200, 50));
    EXPECT_EQ(box.center(), QPointF(150, 45));
    // A negative width still gives a box of positive width: -400 at 0.5 measures 200.
    e.w = -400;
    EXPECT_EQ(TemplateEditorView::elementBox(e, 0.5).width(), 200);
}

TEST(TemplateEditorViewRules, BackgroundsByAddressAndColour) {
    using B = TemplateEditorView::Background;
    // The ending is read from the address's path without regard to case, so "clip.MOV?x=1" is a
    // video despite its query. An address that can be used wins over the colour, even over
    // "transparent". An absent, empty or unparsable one leaves the choice to the colour.
    const struct {
        std::optional<QString> url;
        const char* colour;
        B expected;
    } cases[] = {
        {QStringLiteral("https://cdn.test/a/loop.mp4"), "#FFFFFF", B::video},
        {QStringLiteral("https://cdn.test/a/clip.MOV?x=1"), "#FFFFFF", B::video},
        {QStringLiteral("https://cdn.test/a/clip.webm"), "transparent", B::video},
        {QStringLiteral("https://cdn.test/a/b.gif"), "#FFFFFF", B::picture},
        {QStringLiteral("https://cdn.test/a/b.png"), "transparent", B::picture},
        {std::nullopt, "transparent", B::checkerboard},
        {std::nullopt, "#112233", B::colour},
        {QString(), "transparent", B::checkerboard},
        {QStringLiteral("http://[::1"), "#112233", B::colour},   // does not parse
    };
    for (const auto& c : cases)
        EXPECT_EQ(TemplateEditorView::background(c.url, QLatin1String(c.colour)), c.expected)
            << c.url.value_or("none").toStdString();
}

TEST(TemplateEditorViewRules, LayerDragsLandAtTheMatchingStackPlace) {
    // Elements back to front A, B, C are listed C, B, A (rows 0, 1, 2).
    const QList<RemoteTemplateElement> abc = {rulesElement("A", "qr"), rulesElement("B", "qr"), rulesElement("C", "qr")};
    // The destination is a gap between the listed rows, counted before the dragged row is taken
    // out, so three rows have gaps 0 to 3. Tracing {0, 3}: the list C, B, A becomes B, A, C, which
    // read back to front is CAB.
    const struct {
        int row;
        int destination;
        const char* expected;
    } drags[] = {
        {2, 0, "BCA"},   // A's row to the top
        {0, 3, "CAB"},   // C's row to the bottom
        {0, 2, "ACB"},   // C's row between B and A
        {2, 1, "BAC"},   // A's row between C and B
        {1, 1, "ABC"},   // dropped where it was
        {7, 0, "ABC"},   // no such row
    };
    for (const auto& d : drags)
        EXPECT_EQ(rulesOrder(TemplateEditorView::movedLayers(abc, {d.row}, d.destination)), d.expected)
            << d.row << " -> " << d.destination;
    // Rows dragged together keep their order among themselves: C and B moved below A list as A, C,
    // B, which is BCA back to front.
    EXPECT_EQ(rulesOrder(TemplateEditorView::movedLayers(abc, {0, 1}, 3)), "BCA");

    // A row dragged by whole rows on screen gives those destinations.
    const double rowHeight = 38;
    // An upward drag gives row plus rows moved, 2 - 2 = 0. A downward one adds one more, 0 + 2 + 1
    // = 3, because the gap is counted with the dragged row still in place. A third of a row rounds
    // to no move, and 40 rows stop at the last gap.
    EXPECT_EQ(TemplateElementHandleViewModel::layerDropDestination(2, -2 * rowHeight, rowHeight, 3), 0);
    EXPECT_EQ(TemplateElementHandleViewModel::layerDropDestination(0, 2 * rowHeight, rowHeight, 3), 3);
    EXPECT_EQ(TemplateElementHandleViewModel::layerDropDestination(0, 1 * rowHeight, rowHeight, 3), 2);
    EXPECT_EQ(TemplateElementHandleViewModel::layerDropDestination(2, -1 * rowHeight, rowHeight, 3), 1);
    EXPECT_EQ(TemplateElementHandleViewModel::layerDropDestination(1, 0.3 * rowHeight, rowHeight, 3), 1);
    EXPECT_EQ(TemplateElementHandleViewModel::layerDropDestination(0, 40 * rowHeight, rowHeight, 3), 3);
}

TEST(TemplateEditorViewRules, UploadMimeTypesFollowTheLowerCasedExtension) {
    const struct {
        const char* name;
        const char* image;
        const char* video;
    } cases[] = {
        {"shot.PNG", "image/png", "video/mp4"},     {"shot.png", "image/png", "video/mp4"},
        {"shot.jpg", "image/jpeg", "video/mp4"},    {"shot.jpeg", "image/jpeg", "video/mp4"},
        {"shot", "image/jpeg", "video/mp4"},        {"clip.MOV", "image/jpeg", "video/quicktime"},
        {"clip.m4v", "image/jpeg", "video/mp4"},    {"clip.WebM", "image/jpeg", "video/webm"},
    };
    // Each name goes through both functions, so the fallbacks are covered as well: a name the
    // image rule does not know gives image/jpeg, and one the video rule does not know gives
    // video/mp4.
    for (const auto& c : cases) {
        EXPECT_EQ(TemplateEditorView::imageMimeType(QLatin1String(c.name)), QLatin1String(c.image)) << c.name;
        EXPECT_EQ(TemplateEditorView::videoMimeType(QLatin1String(c.name)), QLatin1String(c.video)) << c.name;
    }
    // The filters need upper case patterns beside the lower case ones wherever a file dialog
    // matches names case-sensitively; otherwise "shot.PNG" could not be picked, although its MIME
    // type is known.
    EXPECT_TRUE(TemplateEditorView::imageNameFilters().first().contains("*.PNG"));
    EXPECT_TRUE(TemplateEditorView::imageNameFilters().first().contains("*.jpeg"));
    EXPECT_TRUE(TemplateEditorView::videoNameFilters().first().contains("*.MOV"));
}
