// The template compositor drawn for real, read back pixel by pixel; texts in
// the Debian OFL font Lato (fonts-lato).

#include "ImageProbe.h"

#include "Media/FontLibrary.h"
#include "Media/ImageBufferPool.h"
#include "Media/TemplateCompositor.h"

#include <QFontMetricsF>
#include <QtConcurrent/QtConcurrentRun>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Composes small template designs into real images and checks them by pixels, ink bounds and rows
// of ink. The helpers build the designs, composed() runs the compositor, and expectations are
// worked out by hand or, for text, from Qt's metrics of the same font. Designs are in template
// units, so positions read back are units times scale. The event name and date, the default locale
// and registered font families belong to the whole process, so a test that changes them can affect
// the ones after it.
const QRgb compositorWhite = qRgb(255, 255, 255);
const QColor compositorRed(220, 30, 30);
const QColor compositorGreen(30, 200, 60);
const QColor compositorBlue(30, 60, 220);

RemoteTemplate compositorDesign(qint64 width, qint64 height, QList<RemoteTemplateElement> elements = {}) {
    RemoteTemplate design;
    design.id = QStringLiteral("t");
    design.width = width;
    design.height = height;
    design.elements = std::move(elements);
    return design;
}

RemoteTemplateElement compositorSlot(double x, double y, double w, double h, std::optional<qint64> slotIndex) {
    RemoteTemplateElement slot;
    slot.id = QStringLiteral("slot");
    slot.kind = QStringLiteral("photoSlot");
    slot.x = x;
    slot.y = y;
    slot.w = w;
    slot.h = h;
    slot.slotIndex = slotIndex;
    return slot;
}

// Names the font so that the drawing can be compared with metrics from latoPixels(). Weight and
// alignment stay unset, which comes out bold and centred.
RemoteTemplateElement compositorText(const QString& text, double x, double y, double w, double h) {
    RemoteTemplateElement element;
    element.id = QStringLiteral("text");
    element.kind = QStringLiteral("text");
    element.text = text;
    element.x = x;
    element.y = y;
    element.w = w;
    element.h = h;
    element.fontFamily = QStringLiteral("Lato");
    return element;
}

QImage composed(const RemoteTemplate& design, const QList<QImage>& shots = {},
                const QHash<QString, QImage>& images = {}, double scale = 1) {
    const std::optional<QImage> image = TemplateCompositor::compose(design, shots, images, scale);
    // EXPECT instead of ASSERT, because gtest's ASSERT macros return without a value and only fit
    // void functions. After a failure the caller goes on with a null image.
    EXPECT_TRUE(image.has_value());
    return image.value_or(QImage());
}

// Where "H" (or any one-line text) of `font` would leave ink when laid out
// by the compositor's rules in `rect`.
QRectF expectedTextInk(const QString& text, const QFont& font, const QRectF& rect, const QString& align,
                       const QString& valign, double lineHeight = 1.2) {
    const QFontMetricsF metrics(font);
    const double pitch = lineHeight * font.pixelSize();
    // The difference between the line pitch and the font's own height is split evenly above and
    // below; it is negative when the font is taller than the pitch.
    const double halfLeading = (pitch - (metrics.ascent() + metrics.descent())) / 2;
    // Centred unless the value is a known one. With 40-pixel text the pitch is 48, so in a box
    // from 40 to 140 the line starts at 66 when centred and at 92 at the bottom.
    double top = rect.center().y() - pitch / 2;
    if (valign == "top") top = rect.top();
    if (valign == "bottom") top = rect.bottom() - pitch;
    const double width = metrics.horizontalAdvance(text);
    double x = rect.center().x() - width / 2;
    if (align == "left") x = rect.left();
    if (align == "right") x = rect.right() - width;
    const QRectF tight = metrics.tightBoundingRect(text);
    // tightBoundingRect() is measured from the baseline, with negative y above it, so the
    // rectangle is moved to the baseline: line top, half leading, then ascent.
    return tight.translated(x, top + halfLeading + metrics.ascent());
}

QFont latoPixels(int pixels, bool bold) {
    QFont font(QStringLiteral("Lato"));
    // Set in pixels, as expectedTextInk() reads pixelSize(), which is -1 for a font sized in
    // points.
    font.setPixelSize(pixels);
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    return font;
}

void expectNearRect(const QRect& actual, const QRectF& expected, double tolerance, const std::string& what) {
    EXPECT_NEAR(actual.left(), expected.left(), tolerance) << what;
    EXPECT_NEAR(actual.top(), expected.top(), tolerance) << what;
    EXPECT_NEAR(actual.right() + 1, expected.right(), tolerance) << what;
    EXPECT_NEAR(actual.bottom() + 1, expected.bottom(), tolerance) << what;
}

}  // namespace

TEST(TemplateCompositor, CanvasIsUnitsTimesScaleWithThatPixelRatio) {
    const QImage image = composed(compositorDesign(600, 900), {}, {}, 2);
    EXPECT_EQ(image.size(), QSize(1200, 1800));
    EXPECT_EQ(image.devicePixelRatio(), 2.0);
    EXPECT_EQ(image.deviceIndependentSize(), QSizeF(600, 900));
    EXPECT_EQ(composed(compositorDesign(301, 10), {}, {}, 1.5).size(), QSize(451, 15));   // fractions cut off
}

TEST(TemplateCompositor, ImpossibleCanvasesGiveNothingBeforeAllocating) {
    // The counter covers the whole process, so only its change says anything. It must stay the
    // same through the refused cases, which proves the size is checked before a new canvas is
    // allocated.
    const qint64 before = qint64(ImageBufferPool::freshAllocations());
    const struct {
        const char* name;
        qint64 width, height;
        // The limit applies to pixels, not units: 10,001 x 2 = 20,002 is too wide, whatever the
        // height. 1 x 0.5 is cut down to 0 pixels, so it counts as empty.
        double scale;
    } cases[] = {
        {"10^9 units", 1'000'000'000, 1'000'000'000, 2},
        {"one side past 20,000 pixels", 10'001, 100, 2},
        {"zero width", 0, 100, 1},
        {"negative height", 100, -5, 1},
        {"scale 0", 100, 100, 0},
        {"negative scale", 100, 100, -1},
        {"scale not a number", 100, 100, std::nan("")},
        {"infinite scale", 100, 100, std::numeric_limits<double>::infinity()},
        {"under one pixel", 1, 1, 0.5},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(TemplateCompositor::compose(compositorDesign(c.width, c.height), {}, {}, c.scale)) << c.name;
    EXPECT_EQ(qint64(ImageBufferPool::freshAllocations()), before);
    EXPECT_TRUE(TemplateCompositor::compose(compositorDesign(10'000, 10, {}), {}, {}, 2));   // exactly 20,000 is fine
}

TEST(TemplateCompositor, BackgroundColours) {
    const struct {
        const char* colour;
        // White space around the value and "#" signs at either end are dropped, then six hex
        // digits must remain. Eight digits and the colour name "red" leave the canvas white;
        // "transparent" is the one word with a meaning here.
        QRgb expected;
    } cases[] = {
        {"#336699", qRgb(0x33, 0x66, 0x99)},
        {"  #336699\n", qRgb(0x33, 0x66, 0x99)},
        {"##336699#", qRgb(0x33, 0x66, 0x99)},
        {"336699", qRgb(0x33, 0x66, 0x99)},
        {"#33669980", compositorWhite},
        {"red", compositorWhite},
        {"", compositorWhite},
        {"#12345G", compositorWhite},
        {"transparent", qRgba(0, 0, 0, 0)},
    };
    for (const auto& c : cases) {
        RemoteTemplate design = compositorDesign(20, 10);
        design.backgroundColor = QString::fromLatin1(c.colour);
        const QImage image = composed(design);
        EXPECT_EQ(image.pixel(3, 3), c.expected) << c.colour;
        EXPECT_EQ(image.pixel(19, 9), c.expected) << c.colour;
    }
}

TEST(TemplateCompositor, BackgroundPictureCoversTheCanvasWhenPreloaded) {
    RemoteTemplate design = compositorDesign(100, 100);
    // The picture is looked up in the images map under this very URL; without an entry nothing is
    // drawn for it.
    design.backgroundImageUrl = QStringLiteral("https://example.test/bg.png");
    // A 3:1 picture on a square canvas: only its middle third shows.
    const QImage picture = ImageProbe::bands(QSize(300, 100), {compositorRed, compositorGreen, compositorBlue});
    const QImage drawn = composed(design, {}, {{*design.backgroundImageUrl, picture}});
    // Covering 100 x 100 keeps the picture at 300 x 100 and cuts 100 columns from each side, so
    // green reaches from edge to edge.
    for (QPoint p : {QPoint(1, 1), QPoint(50, 50), QPoint(98, 98)})
        EXPECT_TRUE(ImageProbe::near(drawn.pixel(p), compositorGreen.rgb())) << p.x();
    // Not preloaded: the colour alone.
    EXPECT_EQ(composed(design).pixel(50, 50), compositorWhite);
}

TEST(TemplateCompositor, ShotsGoToSlotsInSlotOrder) {
    // Slots 5, 1 and 3 with two shots: shot 0 in slot 1, shot 1 in slot 3, slot 5 empty.
    const RemoteTemplate design =
        compositorDesign(300, 100, {compositorSlot(0, 0, 100, 100, 5), compositorSlot(100, 0, 100, 100, 1),
                                    compositorSlot(200, 0, 100, 100, 3)});
    const QImage image = composed(
        design, {ImageProbe::solid({50, 50}, compositorRed), ImageProbe::solid({50, 50}, compositorGreen)});
    // A slot number is a rank, not an index into the shots: sorted, 1, 3 and 5 take shots 0, 1 and
    // 2, and there is no shot 2.
    EXPECT_EQ(image.pixel(50, 50), compositorWhite);
    EXPECT_TRUE(ImageProbe::near(image.pixel(150, 50), compositorRed.rgb()));
    EXPECT_TRUE(ImageProbe::near(image.pixel(250, 50), compositorGreen.rgb()));

    // Two slots with the same number show the same shot; a slot without a
    // number shows shot 0; shots beyond the slots are not used.
    const RemoteTemplate shared = compositorDesign(
        300, 100, {compositorSlot(0, 0, 100, 100, 2), compositorSlot(100, 0, 100, 100, 2),
                   compositorSlot(200, 0, 100, 100, std::nullopt)});
    // The distinct numbers are 0, for the missing one, and 2. They take shots 0 and 1, so both
    // slots numbered 2 are green; used as an index, the 2 would pick blue.
    const QImage sharedImage = composed(shared, {ImageProbe::solid({50, 50}, compositorRed),
                                                 ImageProbe::solid({50, 50}, compositorGreen),
                                                 ImageProbe::solid({50, 50}, compositorBlue)});
    EXPECT_TRUE(ImageProbe::near(sharedImage.pixel(250, 50), compositorRed.rgb()));   // no number: slot 0, shot 0
    EXPECT_TRUE(ImageProbe::near(sharedImage.pixel(50, 50), compositorGreen.rgb()));
    EXPECT_TRUE(ImageProbe::near(sharedImage.pixel(150, 50), compositorGreen.rgb()));
}

TEST(TemplateCompositor, SlotShapesAndCoverCuts) {
    const QImage landscape = ImageProbe::bands(QSize(300, 100), {compositorRed, compositorGreen, compositorBlue});
    struct Case {
        const char* name;
        RemoteTemplateElement slot;
        QList<QPoint> shot;
        QList<QPoint> background;
    };
    RemoteTemplateElement square = compositorSlot(100, 100, 200, 200, 0);
    RemoteTemplateElement circle = square;
    circle.shape = QStringLiteral("circle");
    RemoteTemplateElement rounded = compositorSlot(100, 100, 400, 200, 0);
    // Cut to half of 200, the radius is 100, and the left end is round about (200, 200). The point
    // (103, 200) is 97 from there and inside; (104, 104) is about 136 away and outside.
    rounded.radius = 1000;   // at most half the shorter side: a stadium
    RemoteTemplateElement turned = square;
    // Turned by 45 degrees the square would lose its corners, so a green (101, 101) shows that the
    // rotation was not applied.
    turned.rotation = 45;    // photo slots are drawn unrotated
    RemoteTemplateElement zeroRadius = square;
    zeroRadius.radius = 0;
    const Case cases[] = {
        {"square", square, {{101, 101}, {298, 298}, {200, 200}}, {{99, 99}, {301, 200}}},
        {"circle", circle, {{200, 200}, {200, 102}, {102, 200}}, {{104, 104}, {296, 296}, {104, 296}}},
        {"radius 1000", rounded, {{300, 103}, {200, 200}, {103, 200}}, {{104, 104}, {496, 296}}},
        {"rotation ignored", turned, {{101, 101}, {298, 298}}, {{99, 99}}},
        {"radius 0", zeroRadius, {{101, 101}, {298, 298}}, {{99, 99}}},
    };
    const QImage green = ImageProbe::solid({64, 48}, compositorGreen);
    QImage greenAtTwo = green;   // a shot's own pixel ratio plays no part
    greenAtTwo.setDevicePixelRatio(2);
    for (const Case& c : cases) {
        const QImage image = composed(compositorDesign(600, 400, {c.slot}), {green});
        EXPECT_EQ(composed(compositorDesign(600, 400, {c.slot}), {greenAtTwo}), image) << c.name;
        for (QPoint p : c.shot)
            EXPECT_TRUE(ImageProbe::near(image.pixel(p), compositorGreen.rgb())) << c.name << " at " << p.x() << "," << p.y();
        for (QPoint p : c.background)
            EXPECT_EQ(image.pixel(p), compositorWhite) << c.name << " at " << p.x() << "," << p.y();
    }
    // A landscape shot in a square slot is cut at the left and right: only
    // its middle band shows, across the whole slot.
    const QImage cut = composed(compositorDesign(600, 400, {square}), {landscape});
    // Green is the background here, so an empty result means nothing but green in the slot.
    // Covering 200 x 200 doubles the shot to 600 x 200 and cuts 200 from each side, which leaves
    // exactly the middle band.
    EXPECT_EQ(ImageProbe::inkBounds(cut.copy(100, 100, 200, 200), compositorGreen.rgb()), QRect());
    EXPECT_EQ(cut.pixel(99, 200), compositorWhite);
}

TEST(TemplateCompositor, ImagesOpacityAndWhatDrawsNothing) {
    RemoteTemplateElement image;
    image.kind = QStringLiteral("image");
    image.src = QStringLiteral("https://example.test/logo.png");
    image.x = 0;
    image.y = 0;
    image.w = 50;
    image.h = 50;
    // If it were honoured, "contain" would draw the 100 x 50 picture 25 high in the middle of the
    // box and leave (1, 1) white.
    image.fit = QStringLiteral("contain");   // every picture covers its box
    RemoteTemplateElement faint = image;
    faint.x = 50;
    faint.opacity = 50;
    const QHash<QString, QImage> images{{*image.src, ImageProbe::bands(QSize(100, 50), {compositorRed, compositorRed})}};
    const QImage drawn = composed(compositorDesign(100, 50, {image, faint}), {}, images);
    EXPECT_TRUE(ImageProbe::near(drawn.pixel(1, 1), compositorRed.rgb()));
    // Opacity runs to 100, so 50 is an even mix with white: (220 + 255) / 2 = 237.5 and (30 + 255)
    // / 2 = 142.5, with 3 to spare for rounding.
    EXPECT_TRUE(ImageProbe::near(drawn.pixel(75, 25), qRgb(237, 142, 142), 3));

    RemoteTemplateElement notANumber = compositorSlot(std::nan(""), 0, 50, 50, 0);
    RemoteTemplateElement noWidth = compositorSlot(0, 0, 0, 50, 0);
    RemoteTemplateElement qr;
    qr.kind = QStringLiteral("qr");
    RemoteTemplateElement unknown;
    unknown.kind = QStringLiteral("sparkle");
    RemoteTemplateElement missingPicture = image;
    missingPicture.src = QStringLiteral("https://example.test/not-loaded.png");
    RemoteTemplateElement nanOpacity = compositorSlot(0, 0, 50, 50, 0);
    nanOpacity.opacity = std::nan("");
    // This box covers the whole canvas, so it would turn everything blue if it were drawn; a blank
    // result means it is skipped, not merely out of sight.
    RemoteTemplateElement vast = compositorSlot(-1e12, -1e12, 3e12, 3e12, 0);
    vast.radius = 1e12;
    RemoteTemplateElement vastText = compositorText(QStringLiteral("H"), 1e15, 0, 1e16, 50);
    for (const RemoteTemplateElement& element :
         {notANumber, noWidth, qr, unknown, missingPicture, nanOpacity, vast, vastText}) {
        const QImage blank =
            composed(compositorDesign(100, 50, {element}), {ImageProbe::solid({10, 10}, compositorBlue)}, images);
        EXPECT_EQ(ImageProbe::inkBounds(blank, compositorWhite), QRect()) << element.kind.toStdString();
    }
}

TEST(TemplateCompositor, TextSizeAndPlacement) {
    struct Case {
        const char* name;
        double boxHeight;
        double scale;
        std::optional<double> fontSize;
        QString align, valign;
        // Without a size the text takes 0.7 of the box height: 100 x 2 x 0.7 = 140 pixels. A box
        // of 5 would give 3.5, which is raised to 8. A given size is only scaled, 30 x 2 = 60.
        int expectedPixels;
    };
    const Case cases[] = {
        {"no size, box 100 high at scale 2", 100, 2, std::nullopt, "", "", 140},
        {"no size, box 5 high at scale 1", 5, 1, std::nullopt, "", "", 8},
        {"size 30 at scale 2", 100, 2, 30, "left", "top", 60},
        {"right and bottom", 100, 1, 40, "right", "bottom", 40},
        {"unknown values centre", 100, 1, 40, "justify", "baseline", 40},
    };
    for (const Case& c : cases) {
        RemoteTemplateElement text = compositorText(QStringLiteral("H"), 50, 40, 300, c.boxHeight);
        text.fontSize = c.fontSize;
        // An empty string leaves the field unset, so the compositor's own default is tested;
        // expectedTextInk() centres on the empty string as well.
        if (!c.align.isEmpty()) text.align = c.align;
        if (!c.valign.isEmpty()) text.valign = c.valign;
        const QImage image = composed(compositorDesign(400, 200, {text}), {}, {}, c.scale);
        const QRectF rect(50 * c.scale, 40 * c.scale, 300 * c.scale, c.boxHeight * c.scale);
        const QRectF expected = expectedTextInk(QStringLiteral("H"), latoPixels(c.expectedPixels, true), rect,
                                                c.align, c.valign);
        expectNearRect(ImageProbe::inkBounds(image, compositorWhite, 100), expected, 2.0, c.name);
    }
}

TEST(TemplateCompositor, TextWeightFamilyAndColour) {
    // Returns the whole drawing, not a width, so callers can measure it or compare it pixel by
    // pixel.
    const auto inkWidth = [](std::optional<double> weight, const QString& family) {
        RemoteTemplateElement text = compositorText(QStringLiteral("H"), 0, 0, 400, 200);
        text.fontWeight = weight;
        text.fontFamily = family;
        return composed(compositorDesign(400, 200, {text})).copy();
    };
    const QImage absent = inkWidth(std::nullopt, QStringLiteral("Lato"));
    const QImage bold = inkWidth(700, QStringLiteral("Lato"));
    const QImage semibold = inkWidth(600, QStringLiteral("Lato"));
    const QImage regular = inkWidth(400, QStringLiteral("Lato"));
    // A text without a weight is bold. FontLibrary::weight() gives Normal for a missing value, as
    // the table further down shows, so the compositor has to bring its own default.
    EXPECT_EQ(absent, bold);
    EXPECT_GT(ImageProbe::inkBounds(bold, compositorWhite).width(),
              ImageProbe::inkBounds(regular, compositorWhite).width() + 3);
    // 600 is the family's semibold face, between the two.
    EXPECT_NE(semibold, bold);
    EXPECT_GT(ImageProbe::inkBounds(semibold, compositorWhite).width(),
              ImageProbe::inkBounds(regular, compositorWhite).width());
    EXPECT_LT(ImageProbe::inkBounds(semibold, compositorWhite).width(),
              ImageProbe::inkBounds(bold, compositorWhite).width());

    // Unknown families and "system" use the system font; a registered
    // template font is found under the name the library gave it.
    EXPECT_EQ(inkWidth(700, QStringLiteral("No Such Family 7")), inkWidth(700, QStringLiteral("system")));
    // Needed for the checks around it: if Lato were not installed, a fallback font would take its
    // place as well, and the comparisons could pass without testing a thing.
    EXPECT_NE(inkWidth(700, QStringLiteral("system")), bold);
    // Maps the template's name to an installed family, which is then found when a text is drawn.
    // Nothing in this test takes the entry out again, so later tests may meet it.
    FontLibrary::registerTemplateFamily(QStringLiteral("Brand Sans"), QStringLiteral("Lato"));
    EXPECT_EQ(inkWidth(700, QStringLiteral("Brand Sans")), bold);
    EXPECT_EQ(FontLibrary::templateFamily(QStringLiteral("Brand Sans")), QStringLiteral("Lato"));
    EXPECT_FALSE(FontLibrary::templateFamily(QStringLiteral("system")));
    EXPECT_FALSE(FontLibrary::templateFamily(QString()));
    EXPECT_FALSE(FontLibrary::templateFamily(std::nullopt));

    // A full block covers the middle of the box with solid colour, so one pixel is enough. #1E3CDC
    // is 30, 60, 220, the same as compositorBlue.
    RemoteTemplateElement coloured = compositorText(QStringLiteral("█"), 0, 0, 200, 200);
    coloured.fontFamily = QStringLiteral("DejaVu Sans");
    coloured.color = QStringLiteral("#1E3CDC");
    coloured.opacity = 100;
    const QImage blue = composed(compositorDesign(200, 200, {coloured}));
    EXPECT_TRUE(ImageProbe::near(blue.pixel(100, 100), compositorBlue.rgb(), 3));
    coloured.color = QStringLiteral("blue");   // no colour: black
    EXPECT_TRUE(ImageProbe::near(composed(compositorDesign(200, 200, {coloured})).pixel(100, 100), qRgb(0, 0, 0), 3));
}

TEST(FontLibrary, NumericWeights) {
    // Values fall into bands: 199 is still ExtraLight and 399 still Light. The light end does not
    // follow Qt's own numbers, as 100 gives ExtraLight and 200 gives Light. Above 900 the result
    // stays Black.
    const struct {
        std::optional<double> value;
        QFont::Weight weight;
    } cases[] = {
        {std::nullopt, QFont::Normal}, {100, QFont::ExtraLight}, {199, QFont::ExtraLight}, {200, QFont::Light},
        {399, QFont::Light},           {400, QFont::Normal},     {500, QFont::Medium},      {600, QFont::DemiBold},
        {700, QFont::Bold},            {800, QFont::ExtraBold},  {900, QFont::Black},       {1000, QFont::Black},
    };
    for (const auto& c : cases) EXPECT_EQ(FontLibrary::weight(c.value), c.weight) << c.value.value_or(-1);
}

TEST(TemplateCompositor, LineBreaking) {
    const QFont font = latoPixels(40, true);
    const double pitch = 48;
    struct Case {
        const char* name;
        QString text;
        double boxWidth;
        int bands;
    };
    const QFontMetricsF metrics(font);
    // The box widths come from the font itself, 4 pixels either side of what the text needs, so
    // the wrap does not hang on fixed numbers. With two spaces the text outgrows the 4 pixels to
    // spare; if the spaces were collapsed, it would fit on one line.
    const double twoWords = metrics.horizontalAdvance(QStringLiteral("HHH HHH"));
    const Case cases[] = {
        {"fits on one line", QStringLiteral("HHH HHH"), twoWords + 4, 1},
        {"wraps between words", QStringLiteral("HHH HHH"), twoWords - 4, 2},
        {"runs of spaces survive", QStringLiteral("HHH  HHH"), twoWords + 4, 2},
        {"three paragraphs", QStringLiteral("H\nH\nH"), 400, 3},
    };
    for (const Case& c : cases) {
        RemoteTemplateElement text = compositorText(c.text, 0, 0, c.boxWidth, 400);
        text.fontSize = 40;
        const QImage image = composed(compositorDesign(600, 400, {text}));
        // Each line of H leaves one run of inked rows with clear rows before the next, so counting
        // runs counts lines.
        EXPECT_EQ(ImageProbe::inkRows(image, compositorWhite, 100).size(), c.bands) << c.name;
    }

    // Two line feeds in a row leave an empty line: the second band starts two
    // pitches below the first.
    RemoteTemplateElement gap = compositorText(QStringLiteral("H\n\nH"), 0, 0, 400, 400);
    gap.fontSize = 40;
    const auto rows = ImageProbe::inkRows(composed(compositorDesign(400, 400, {gap})), compositorWhite, 100);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_NEAR(rows[1].first - rows[0].first, 2 * pitch, 1.5);

    // A word wider than the box keeps its own line and overflows it.
    RemoteTemplateElement wide = compositorText(QStringLiteral("HH WWWWWWWWWW HH"), 100, 0, 100, 400);
    wide.fontSize = 40;
    const QImage overflow = composed(compositorDesign(700, 400, {wide}));
    // The long word stands alone, so the words around it get the first and third lines. The box
    // runs from 100 to 200, and the centred word sticks out at both sides.
    EXPECT_EQ(ImageProbe::inkRows(overflow, compositorWhite, 100).size(), 3);
    const QRect ink = ImageProbe::inkBounds(overflow, compositorWhite, 100);
    EXPECT_LT(ink.left(), 100);
    EXPECT_GT(ink.right(), 200);
}

TEST(TemplateCompositor, TextTurnsClockwiseAboutItsBoxCentre) {
    RemoteTemplateElement text = compositorText(QStringLiteral("HHHHHH"), 100, 250, 400, 100);
    text.fontSize = 40;
    text.align = QStringLiteral("left");   // the ink starts at the box's left edge before turning
    const QRect flat = ImageProbe::inkBounds(composed(compositorDesign(600, 600, {text})), compositorWhite, 100);
    // The rotation is in degrees. The line's left end, near x = 100 when flat, must end up near y
    // = 100; an anticlockwise turn would put it near 500.
    text.rotation = 90;
    const QRect turned = ImageProbe::inkBounds(composed(compositorDesign(600, 600, {text})), compositorWhite, 100);
    EXPECT_GT(flat.width(), flat.height());
    EXPECT_GT(turned.height(), turned.width());
    EXPECT_NEAR(turned.height(), flat.width(), 2);
    // Clockwise about (300, 300): (x, y) goes to (300 - (y - 300), 300 + (x - 300)),
    // so the start of the line (its left end) goes to the top.
    EXPECT_NEAR(turned.top(), flat.left(), 3);
    EXPECT_NEAR(turned.center().x(), 300 - (flat.center().y() - 300), 3);
}

TEST(TemplateCompositor, EventTokens) {
    // The name holds "\1", "$0" and "&", which text replacement may treat as references to a
    // match. They must come out as plain characters.
    TemplateCompositor::setEventName(QStringLiteral("Gala \\1 $0 & Co"));
    TemplateCompositor::setEventDate(std::nullopt);
    const struct {
        const char* text;
        // A token may be in upper, lower or mixed case, with spaces inside the braces and a space
        // or "_" between its words; with a hyphen it is left as it stands. A date token without a
        // date gives an empty text.
        const char* resolved;
    } cases[] = {
        {"Welcome to {event_name}!", "Welcome to Gala \\1 $0 & Co!"},
        {"{ EVENT NAME }", "Gala \\1 $0 & Co"},
        {"{Event_Name}{event name}", "Gala \\1 $0 & CoGala \\1 $0 & Co"},
        {"{event-name}", "{event-name}"},
        {"{event_date}", ""},
        {"no tokens", "no tokens"},
        {"{ not a token }", "{ not a token }"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TemplateCompositor::resolveEventText(QString::fromUtf8(c.text)), QString::fromUtf8(c.resolved)) << c.text;

    // A default-built QLocale is the current default; it is kept to be put back below, since
    // setDefault() acts on the whole process.
    const QLocale previous;
    TemplateCompositor::setEventDate(QDateTime(QDate(2025, 6, 1), QTime(12, 0), Qt::LocalTime));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(TemplateCompositor::resolveEventText(QStringLiteral("{event date}")), QStringLiteral("June 1, 2025"));
    // The date is not set again, so its wording is chosen when a text is resolved, not when the
    // date is stored.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(TemplateCompositor::resolveEventText(QStringLiteral("am {Event_Date}")), QStringLiteral("am 1. Juni 2025"));
    QLocale::setDefault(previous);

    // Only texts holding "{" change in a resolved copy.
    RemoteTemplateElement heading = compositorText(QStringLiteral("{event_name}"), 0, 0, 10, 10);
    RemoteTemplateElement image;
    image.kind = QStringLiteral("image");
    image.text = QStringLiteral("{event_name}");
    // The second element holds a token as well, but its kind is "image", so its text is left
    // alone.
    const RemoteTemplate resolved = resolvingEventText(compositorDesign(10, 10, {heading, image}));
    EXPECT_EQ(resolved.elements[0].text, QStringLiteral("Gala \\1 $0 & Co"));
    EXPECT_EQ(resolved.elements[1].text, QStringLiteral("{event_name}"));

    // A text of only the date token, without a date, draws nothing.
    TemplateCompositor::setEventDate(std::nullopt);
    const QImage blank = composed(compositorDesign(200, 100, {compositorText(QStringLiteral("{event_date}"), 0, 0, 200, 100)}));
    EXPECT_EQ(ImageProbe::inkBounds(blank, compositorWhite), QRect());
    // Clears the shared name, as the date was cleared above, so that later tests start without an
    // event.
    TemplateCompositor::setEventName(QString());
}

TEST(TemplateCompositor, TwoUpDesignsKeepTheLeftStrip) {
    QList<RemoteTemplateElement> elements;
    // Four rows of two slots, 600 units apart, which is half the page. Both slots in a row have
    // the same number, and such a design counts as two-up.
    for (int row = 0; row < 4; ++row) {
        elements.append(compositorSlot(50, 50 + 420.0 * row, 500, 400, row));
        elements.append(compositorSlot(650, 50 + 420.0 * row, 500, 400, row));
    }
    const RemoteTemplate twoUp = compositorDesign(1200, 1800, elements);
    ASSERT_TRUE(twoUp.isTwoUpDesign());
    const QList<QImage> shots{ImageProbe::solid({40, 30}, compositorRed), ImageProbe::solid({40, 30}, compositorGreen),
                              ImageProbe::solid({40, 30}, compositorBlue), ImageProbe::solid({40, 30}, Qt::yellow)};
    const QImage strip = composed(twoUp, shots, {}, 2);
    EXPECT_EQ(strip.size(), QSize(1200, 3600));
    EXPECT_EQ(strip.deviceIndependentSize(), QSizeF(600, 1800));

    // The strip is the left half of the whole page.
    RemoteTemplate single = twoUp;
    // Elements were added in pairs, so this is the right-hand slot of the first row. The numbers
    // are now 0, 1, 2, 3 and 7, so the left slots keep shots 0 to 3 and the left half must look
    // the same; 7 comes fifth and has no shot.
    single.elements[1].slotIndex = 7;   // no longer a two-up design
    const QImage page = composed(single, shots, {}, 2);
    ASSERT_EQ(page.size(), QSize(2400, 3600));
    // Both sides are converted to one format, as QImage's == treats images of different formats as
    // different.
    EXPECT_EQ(strip.convertToFormat(QImage::Format_ARGB32), page.copy(0, 0, 1200, 3600).convertToFormat(QImage::Format_ARGB32));
}

TEST(TemplateCompositor, ComposesOnWorkerThreadsAndReusesCanvases) {
    const RemoteTemplate design = compositorDesign(600, 900, {compositorSlot(20, 20, 560, 400, 0),
                                                             compositorText(QStringLiteral("Hello"), 20, 500, 560, 200)});
    const QList<QImage> shots{ImageProbe::bands(QSize(160, 90), {compositorRed, compositorGreen})};
    const QImage reference = composed(design, shots, {}, 2).copy();
    QList<QFuture<std::optional<QImage>>> runs;
    // The lambdas use the design and the shots by reference, so both have to outlive the runs;
    // result() below waits for its run to finish.
    for (int i = 0; i < 4; ++i)
        runs.append(QtConcurrent::run([&] { return TemplateCompositor::compose(design, shots, {}, 2); }));
    for (auto& run : runs) {
        const std::optional<QImage> image = run.result();
        ASSERT_TRUE(image);
        EXPECT_EQ(*image, reference);
    }
    // The futures still hold the four results and with them their canvases. Letting go of them is
    // what frees the canvases for the next compositions.
    runs.clear();
    // Once its canvases are back in the pool, composing again takes no new memory.
    const std::size_t fresh = ImageBufferPool::freshAllocations();
    // Each result is dropped at once, so the three rounds can use one canvas in turn; keeping the
    // results would tie up three.
    for (int i = 0; i < 3; ++i) composed(design, shots, {}, 2);
    EXPECT_EQ(ImageBufferPool::freshAllocations(), fresh);
}
