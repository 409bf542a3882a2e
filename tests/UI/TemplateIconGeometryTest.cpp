/*
 * Tests how a template design becomes a small picture, from the layout arithmetic to the pixels on
 * screen. The first tests build designs by hand, run them through TemplateIconGeometry and compare
 * the resulting boxes, labels, colours and sizes, often for both the layout icon and the pack
 * photo style. The later ones go through TemplateIconCanvas, either by loading the two QML views
 * and sampling grabbed pixels or by painting straight into an image with draw(). The helpers live
 * in a namespace that is reopened between tests; the single using directive also covers what is
 * added to it later.
 */
#include "QmlViewLoader.h"
#include "TestClips.h"
#include "WaitUntil.h"
#include "UI/AppTheme.h"
#include "UI/TemplateIconCanvas.h"
#include "UI/TemplateIconGeometry.h"

#include <QBuffer>
#include <QPainter>
#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace template_icon_geometry_test {

using Style = TemplateIconGeometry::Style;
using Drawing = TemplateIconItem::Drawing;

// Sets only the kind and the box. Every other field keeps its default, so a test that needs an
// opacity, an index or a colour sets just that field and nothing else influences the result.
RemoteTemplateElement iconElement(const char* kind, double x, double y, double w, double h) {
    RemoteTemplateElement element;
    element.kind = QString::fromLatin1(kind);
    element.x = x;
    element.y = y;
    element.w = w;
    element.h = h;
    return element;
}

// Every design gets the same id, so two designs made here differ only in their content. A view
// that is handed a second one has to notice the change without help from the id.
RemoteTemplate iconDesign(qint64 width, qint64 height, QList<RemoteTemplateElement> elements) {
    RemoteTemplate design;
    design.id = QStringLiteral("icon");
    design.width = width;
    design.height = height;
    design.elements = std::move(elements);
    return design;
}

// The default design of 100 × 100 laid out on a canvas of 100 × 100 has a scale of 1, so most
// callers can read element units as points. An empty layout gives a default item through value(0)
// instead of an out-of-range access.
TemplateIconItem onlyItem(const RemoteTemplateElement& element, QSizeF canvas, Style style,
                          qint64 width = 100, qint64 height = 100) {
    const QList<TemplateIconItem> items = TemplateIconGeometry::layout(iconDesign(width, height, {element}), canvas, style);
    return items.value(0);
}

}  // namespace template_icon_geometry_test

using namespace template_icon_geometry_test;

TEST(TemplateIconGeometry, BoxesScaleEachAxisAndNeverShrinkBelowOnePoint) {
    // In the first case 1200 × 1800 goes into 120 × 90, so sx is 0.1 and sy is 0.05: x 120 becomes
    // 12, y 180 becomes 9, and 600 × 900 becomes 60 × 45. Zero and negative sides are raised to 1
    // after scaling, each axis on its own, as -50 × 20 giving 1 × 20 shows.
    const struct {
        qint64 width, height;
        RemoteTemplateElement element;
        QSizeF canvas;
        QRectF box;
    } cases[] = {
        {1200, 1800, iconElement("image", 120, 180, 600, 900), {120, 90}, {12, 9, 60, 45}},
        // A canvas of 0 × 0 (or below) counts as 1 × 1: sx = W, sy = H.
        {0, 0, iconElement("image", 0.5, 0.25, 0.1, 0.5), {200, 100}, {100, 25, 20, 50}},
        {-40, -1, iconElement("image", 1, 1, 1, 1), {10, 20}, {10, 20, 10, 20}},
        {100, 100, iconElement("image", 10, 10, 0, 0), {100, 100}, {10, 10, 1, 1}},
        {100, 100, iconElement("image", 10, 10, -50, 20), {100, 100}, {10, 10, 1, 20}},
        // A canvas far beyond the drawn size still draws at least 1 × 1.
        {qint64(1) << 62, qint64(1) << 62, iconElement("image", 0, 0, 1e6, 1e6), {100, 100}, {0, 0, 1, 1}},
    };
    for (const auto& c : cases) {
        for (Style style : {Style::LayoutIcon, Style::PackPhoto}) {
            const TemplateIconItem item = onlyItem(c.element, c.canvas, style, c.width, c.height);
            // The boxes are compared within a tiny tolerance because scales such as 0.1 have no
            // exact binary form.
            EXPECT_NEAR(item.box.x(), c.box.x(), 1e-9) << c.width << "x" << c.height;
            EXPECT_NEAR(item.box.y(), c.box.y(), 1e-9) << c.width << "x" << c.height;
            EXPECT_NEAR(item.box.width(), c.box.width(), 1e-9) << c.width << "x" << c.height;
            EXPECT_NEAR(item.box.height(), c.box.height(), 1e-9) << c.width << "x" << c.height;
        }
    }
}

TEST(TemplateIconGeometry, NonFiniteBoxesDrawNothing) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Three of the boxes hold a NaN or an infinity from the start. The QR box is finite but
    // overflows: a 1 × 1 design on a canvas of 1e10 scales by 1e10, and 1e308 times that is
    // infinite. The last check below scales the same width by 100 / 2^62 to about 2e291. That
    // works only if the scale is worked out first, since 1e308 × 100 would already overflow.
    for (const RemoteTemplateElement& element :
         {iconElement("photoSlot", nan, 0, 10, 10), iconElement("text", 0, inf, 10, 10),
          iconElement("qr", 0, 0, 1e308, 10), iconElement("image", 0, 0, 10, nan)}) {
        for (Style style : {Style::LayoutIcon, Style::PackPhoto})
            EXPECT_EQ(onlyItem(element, {1e10, 1e10}, style, 1, 1).drawing, Drawing::nothing);
    }
    // A huge element on a huge canvas still scales to a finite box.
    EXPECT_EQ(onlyItem(iconElement("qr", 0, 0, 1e308, 10), {100, 100}, Style::LayoutIcon, qint64(1) << 62, 1).drawing,
              Drawing::qr);
}

TEST(TemplateIconGeometry, KindsDrawByStyle) {
    // Kinds match with their exact case, so "Text" and "photoslot" are as unknown as "sticker" or
    // an empty kind. The icon shows an unknown kind as a filled box, while the pack view leaves it
    // out.
    const struct {
        const char* kind;
        Drawing icon;
        Drawing pack;
    } cases[] = {
        {"image", Drawing::image, Drawing::image},
        {"qr", Drawing::qr, Drawing::qr},
        {"text", Drawing::text, Drawing::text},
        {"photoSlot", Drawing::slotPlaceholder, Drawing::slotBadge},
        {"Text", Drawing::fill, Drawing::nothing},
        {"photoslot", Drawing::fill, Drawing::nothing},
        {"", Drawing::fill, Drawing::nothing},
        {"sticker", Drawing::fill, Drawing::nothing},
    };
    for (const auto& c : cases) {
        const RemoteTemplateElement element = iconElement(c.kind, 0, 0, 50, 50);
        EXPECT_EQ(onlyItem(element, {100, 100}, Style::LayoutIcon).drawing, c.icon) << c.kind;
        EXPECT_EQ(onlyItem(element, {100, 100}, Style::PackPhoto).drawing, c.pack) << c.kind;
    }
}

// Labels need both sides of the scaled box to be at least 26, so 25.9 × 80 has none while 80 × 26
// has them. The symbol is 0.35 of the shorter side and at least 5: 0.35 × 40.2 gives 14.07, and 10
// × 10 would give 3.5 and is raised to 5.
TEST(TemplateIconGeometry, PhotoSlotsShowTheirSizeAndNumberFromTwentySixPoints) {
    // 100 × 100 canvas in 100 × 100 points: a box of w × h points.
    const struct {
        double w, h;
        bool labels;
        double symbol;
    } cases[] = {
        {25.9, 80, false, 9.065},
        {26, 80, true, 9.1},
        {80, 26, true, 9.1},
        {10, 10, false, 5},
        {60.75, 40.2, true, 14.07},
    };
    for (const auto& c : cases) {
        RemoteTemplateElement slot = iconElement("photoSlot", 0, 0, c.w, c.h);
        const TemplateIconItem item = onlyItem(slot, {100, 100}, Style::LayoutIcon);
        EXPECT_EQ(item.showLabels, c.labels) << c.w << "x" << c.h;
        EXPECT_NEAR(item.symbolSide, c.symbol, 1e-9) << c.w << "x" << c.h;
    }
    // The size label shows the element's own units with the fraction dropped, not the scaled
    // points: on this canvas the box itself is only about 50 × 22.
    RemoteTemplateElement odd = iconElement("photoSlot", 0, 0, 600.9, 400.2);
    EXPECT_EQ(onlyItem(odd, {100, 100}, Style::LayoutIcon, 1200, 1800).sizeLabel, "600x400");
    // Dropping the fraction of -0.5 must give a plain 0 without a minus sign. The height of 1e20
    // is beyond the range of a 64-bit integer, so a label made through such a conversion could not
    // show it.
    RemoteTemplateElement negative = iconElement("photoSlot", 0, 0, -0.5, 1e20);
    EXPECT_EQ(onlyItem(negative, {100, 100}, Style::LayoutIcon).sizeLabel, "0x100000000000000000000");
}

TEST(TemplateIconGeometry, SlotsAreNumberedByIndexElseByPosition) {
    RemoteTemplateElement zero = iconElement("photoSlot", 0, 0, 50, 50);
    zero.slotIndex = 0;
    RemoteTemplateElement minus = iconElement("photoSlot", 0, 0, 50, 50);
    minus.slotIndex = -1;
    // The slot without an index is third in the list, so it becomes number 3: positions start at 1
    // and count every element, the text included, not just the slots.
    const RemoteTemplate design = iconDesign(100, 100,
        {iconElement("text", 0, 0, 10, 10), zero, iconElement("photoSlot", 0, 0, 50, 50), minus});
    const QList<TemplateIconItem> icon = TemplateIconGeometry::layout(design, {100, 100}, Style::LayoutIcon);
    const QList<TemplateIconItem> pack = TemplateIconGeometry::layout(design, {100, 100}, Style::PackPhoto);
    ASSERT_EQ(icon.size(), 4);
    ASSERT_EQ(pack.size(), 4);
    // An index of 0 counts as set. Treating it as missing would number this slot by its position
    // and give #2; in the same way -1 is shown as it is.
    EXPECT_EQ(icon[1].numberLabel, "#0");
    EXPECT_EQ(icon[2].numberLabel, "#3");
    EXPECT_EQ(icon[3].numberLabel, "#-1");
    // The pack view takes its numbers by the same rule but shows them without the leading #.
    EXPECT_EQ(pack[1].numberLabel, "0");
    EXPECT_EQ(pack[2].numberLabel, "3");
}

TEST(TemplateIconGeometry, TextSizeAlignmentColourAndCropByStyle) {
    RemoteTemplateElement text = iconElement("text", 0, 0, 80, 20);
    text.fontSize = 300;  // never read
    // Alignment names match with their exact case, so "LEFT" is centred like "justify" or no
    // value. A missing colour is black and "transparent" is drawn white. In "#12GG56" only the
    // digits before the first G count, and 12 read as a whole hexadecimal number lands in the blue
    // part.
    const struct {
        std::optional<QString> align;
        std::optional<QString> color;
        int alignment;
        QColor drawn;
    } cases[] = {
        {std::nullopt, std::nullopt, Qt::AlignHCenter, QColor(0, 0, 0)},
        {QStringLiteral("left"), QStringLiteral("#FF0000"), Qt::AlignLeft, QColor(255, 0, 0)},
        {QStringLiteral("right"), QStringLiteral("#12GG56"), Qt::AlignRight, QColor(0, 0, 0x12)},
        {QStringLiteral("LEFT"), QStringLiteral("transparent"), Qt::AlignHCenter, QColor(255, 255, 255)},
        {QStringLiteral("justify"), std::nullopt, Qt::AlignHCenter, QColor(0, 0, 0)},
    };
    // One element is reused for all cases and for the size checks after the loop; those depend on
    // its box and the style, not on the alignment or colour left over from the last case.
    for (const auto& c : cases) {
        text.align = c.align;
        text.color = c.color;
        const TemplateIconItem icon = onlyItem(text, {100, 100}, Style::LayoutIcon);
        EXPECT_EQ(icon.horizontalAlignment, c.alignment) << c.align.value_or("none").toStdString();
        EXPECT_EQ(icon.color, c.drawn) << c.color.value_or("none").toStdString();
        EXPECT_EQ(onlyItem(text, {100, 100}, Style::PackPhoto).horizontalAlignment, c.alignment);
    }
    // 80 × 20 points: 0.3 × 20 in the icon, 0.6 × 20 in the pack view.
    EXPECT_DOUBLE_EQ(onlyItem(text, {100, 100}, Style::LayoutIcon).textSize, 6);
    EXPECT_DOUBLE_EQ(onlyItem(text, {100, 100}, Style::PackPhoto).textSize, 12);
    EXPECT_TRUE(onlyItem(text, {100, 100}, Style::LayoutIcon).clipText);
    EXPECT_FALSE(onlyItem(text, {100, 100}, Style::PackPhoto).clipText);
    // Tiny boxes keep a 4-point text.
    EXPECT_DOUBLE_EQ(onlyItem(text, {10, 10}, Style::LayoutIcon).textSize, 4);
    // On a 10 × 10 canvas the box is 8 × 2 points, so the factors would give 0.6 in the icon and
    // 1.2 in the pack view; both are raised to 4.
    EXPECT_DOUBLE_EQ(onlyItem(text, {10, 10}, Style::PackPhoto).textSize, 4);
}

TEST(TemplateIconGeometry, OpacityRotationQrInsetAndBadgeShapeDifferByStyle) {
    // The slot sets opacity, rotation and radius together so that one element shows the split: the
    // icon ignores opacity and rotation, while the pack view applies both. Opacity is a
    // percentage, so 50 becomes 0.5.
    RemoteTemplateElement slot = iconElement("photoSlot", 0, 0, 40, 80);
    slot.opacity = 50;
    slot.rotation = 90;
    slot.radius = 25;
    const TemplateIconItem icon = onlyItem(slot, {100, 100}, Style::LayoutIcon);
    const TemplateIconItem pack = onlyItem(slot, {100, 100}, Style::PackPhoto);
    EXPECT_EQ(icon.opacity, 1);
    EXPECT_EQ(icon.rotation, 0);
    EXPECT_EQ(pack.opacity, 0.5);
    EXPECT_EQ(pack.rotation, 90);
    EXPECT_DOUBLE_EQ(pack.cornerRadius, 2.5);
    // A radius of 25 gave 2.5, so in proportion 90 would give 9; for this 40 × 80 box the corner
    // is held at 4. Without a radius the corners are square.
    slot.radius = 90;
    EXPECT_DOUBLE_EQ(onlyItem(slot, {100, 100}, Style::PackPhoto).cornerRadius, 4);
    slot.radius.reset();
    EXPECT_DOUBLE_EQ(onlyItem(slot, {100, 100}, Style::PackPhoto).cornerRadius, 0);
    slot.shape = QStringLiteral("circle");
    EXPECT_TRUE(onlyItem(slot, {100, 100}, Style::PackPhoto).circle);

    // The QR inset comes from the width on all four sides.
    const RemoteTemplateElement qr = iconElement("qr", 0, 0, 40, 30);
    EXPECT_DOUBLE_EQ(onlyItem(qr, {100, 100}, Style::LayoutIcon).symbolSide, 18);  // min(40 - 12, 30 - 12)
    EXPECT_DOUBLE_EQ(onlyItem(qr, {100, 100}, Style::PackPhoto).symbolSide, 22);   // min(40 - 8, 30 - 8)
    // Here the height less the inset, 5 - 12, is negative, so the symbol's side is held at 0 and
    // never reaches the drawing as a negative size.
    EXPECT_DOUBLE_EQ(onlyItem(iconElement("qr", 0, 0, 40, 5), {100, 100}, Style::LayoutIcon).symbolSide, 0);
}

TEST(TemplateIconGeometry, PicturesLoadOverHttpOnlyAndThePackViewKeepsProportions) {
    // A file address, an inline picture, a text that is no address and a missing source all have
    // to give an empty URL, so that no load is started for them.
    const struct {
        std::optional<QString> src;
        QUrl url;
    } cases[] = {
        {QStringLiteral("https://cdn.test/a.png"), QUrl(QStringLiteral("https://cdn.test/a.png"))},
        {QStringLiteral("file:///etc/passwd"), QUrl()},
        {QStringLiteral("data:image/png;base64,AAAA"), QUrl()},
        {QStringLiteral("not a url"), QUrl()},
        {std::nullopt, QUrl()},
    };
    for (const auto& c : cases) {
        RemoteTemplateElement image = iconElement("image", 0, 0, 10, 10);
        image.src = c.src;
        EXPECT_EQ(onlyItem(image, {100, 100}, Style::LayoutIcon).imageUrl, c.url);
    }

    // The icon takes the whole space and lets the design stretch. The pack view fits the design
    // in: the smaller of 300 / 1200 and 300 / 1800 is 1/6, and 1200 × 1800 becomes 200 × 300.
    const RemoteTemplate tall = iconDesign(1200, 1800, {});
    EXPECT_EQ(TemplateIconGeometry::canvasSize(tall, {300, 300}, Style::LayoutIcon), QSizeF(300, 300));
    EXPECT_EQ(TemplateIconGeometry::canvasSize(tall, {300, 300}, Style::PackPhoto), QSizeF(200, 300));
    // A height of 0 counts as 1, so the design is 1800 to 1: the full width of 300 is used and the
    // height is 300 / 1800.
    EXPECT_EQ(TemplateIconGeometry::canvasSize(iconDesign(1800, 0, {}), {300, 300}, Style::PackPhoto),
              QSizeF(300, 300.0 / 1800));
    // The width is not raised in the same way. With 0 to 1 the full height remains and the canvas
    // has no width.
    EXPECT_EQ(TemplateIconGeometry::canvasSize(iconDesign(0, 0, {}), {300, 300}, Style::PackPhoto), QSizeF(0, 300));
}

TEST(TemplateIconGeometry, ThousandsOfElementsLayOutWithoutTrouble) {
    QList<RemoteTemplateElement> many;
    // Odd positions are slots, so the last element, at position 4999 counted from 0, is a slot. It
    // has no index of its own and is numbered 5000, which shows that the texts before it were
    // counted too.
    for (int i = 0; i < 5000; ++i) many.append(iconElement(i % 2 ? "photoSlot" : "text", i, i, 10, 10));
    const QList<TemplateIconItem> items =
        TemplateIconGeometry::layout(iconDesign(5000, 5000, many), {120, 120}, Style::LayoutIcon);
    EXPECT_EQ(items.size(), 5000);
    EXPECT_EQ(items.last().numberLabel, "#5000");
}

namespace template_icon_geometry_test {

// A 100 × 40 slot at the top-left corner, half opaque and turned a quarter
// turn (upright it covers (0…100, 0…40); turned about its centre (50, 20) it
// covers (30…70, -30…70)), and an unknown kind reaching beyond the canvas.
QVariantMap iconViewProperties() {
    RemoteTemplateElement slot = iconElement("photoSlot", 0, 0, 100, 40);
    slot.opacity = 50;
    slot.rotation = 90;
    // The capital T makes this an unknown kind, which the two views treat differently. Its box
    // runs from 150 to 350 in a design of 200, so only the corner inside the canvas may show.
    RemoteTemplateElement beyond = iconElement("Text", 150, 150, 200, 200);
    RemoteTemplate design = iconDesign(200, 200, {slot, beyond});
    design.backgroundColor = QStringLiteral("transparent");
    // The design is 200 × 200 and so are the views that show it, so element units are also points
    // on screen, and the tests only multiply by the device pixel ratio to find a pixel.
    return {{QStringLiteral("templateValue"), QVariant::fromValue(design)}};
}

}  // namespace template_icon_geometry_test

TEST(TemplateIconGeometry, TheViewsDrawTransparentAsWhiteCutAtTheEdgeAndTurnOnlyInThePackView) {
    const QColor textSecondary = AppTheme::textSecondary();
    {
        QmlViewLoader loader;
        QString error;
        ASSERT_TRUE(loader.load(QStringLiteral("TemplateLayoutIconView"), iconViewProperties(), 200, 200, &error))
            << error.toStdString();
        const QImage shot = loader.grab();
        ASSERT_FALSE(shot.isNull());
        const qreal dpr = shot.devicePixelRatio();
        // Background: "transparent" is white; the unknown kind is a grey box cut
        // at the canvas edge; the border lies inside the edge.
        EXPECT_EQ(shot.pixelColor(int(120 * dpr), int(20 * dpr)), QColor(Qt::white));
        // This point lies in the part of the unknown box that is inside the canvas. The colour
        // must match exactly, so the fill has to be fully opaque.
        EXPECT_EQ(shot.pixelColor(int(190 * dpr), int(190 * dpr)), textSecondary);
        // The border is sampled where the grey box also reaches the edge, so it has to be drawn
        // over the elements and not under them.
        EXPECT_EQ(shot.pixelColor(int(199 * dpr), int(180 * dpr)), AppTheme::border());
        // One point in from the left edge the canvas is white again, so the border is no wider
        // than one point.
        EXPECT_EQ(shot.pixelColor(int(1 * dpr), int(180 * dpr)), QColor(Qt::white));
        // The slot is drawn upright and wholly opaque: muted along its length,
        // nothing where the turned box would reach.
        EXPECT_EQ(shot.pixelColor(int(90 * dpr), int(20 * dpr)), AppTheme::muted());
        // The point (10, 30) is inside the upright slot but left of the turned one, which starts
        // at x 30. The point (50, 60) below is the reverse: only the turned box would cover it.
        EXPECT_EQ(shot.pixelColor(int(10 * dpr), int(30 * dpr)), AppTheme::muted());
        EXPECT_EQ(shot.pixelColor(int(50 * dpr), int(60 * dpr)), QColor(Qt::white));
    }
    {
        QmlViewLoader loader;
        QString error;
        ASSERT_TRUE(loader.load(QStringLiteral("PackPhotoThumbnailView"), iconViewProperties(), 200, 200, &error))
            << error.toStdString();
        const QImage shot = loader.grab();
        const qreal dpr = shot.devicePixelRatio();
        // The unknown kind draws nothing in the pack view: white canvas there,
        // and no border along the edge.
        EXPECT_EQ(shot.pixelColor(int(190 * dpr), int(190 * dpr)), QColor(Qt::white));
        // At this place the layout icon shows its border; the pack view must stay white up to the
        // edge.
        EXPECT_EQ(shot.pixelColor(int(199 * dpr), int(180 * dpr)), QColor(Qt::white));
        // The badge is turned a quarter turn clockwise: nothing at the ends of
        // the upright box, the badge where the turned box reaches.
        EXPECT_EQ(shot.pixelColor(int(90 * dpr), int(20 * dpr)), QColor(Qt::white));
        EXPECT_EQ(shot.pixelColor(int(10 * dpr), int(30 * dpr)), QColor(Qt::white));
        // The badge at half opacity over white.
        const QColor badge = shot.pixelColor(int(50 * dpr), int(62 * dpr));
        // The expected values are the mean of the badge colour and white: red (41 + 255) / 2 is
        // 148, green 227 and blue 247. The tolerance of 3 allows for rounding while blending. The
        // point is inside the turned box, which reaches down to y 70, and well away from its
        // centre at y 20.
        EXPECT_NEAR(badge.red(), (0x29 + 255) / 2, 3);
        EXPECT_NEAR(badge.green(), (0xC7 + 255) / 2, 3);
        EXPECT_NEAR(badge.blue(), (0xEF + 255) / 2, 3);
    }
}

namespace template_icon_geometry_test {

// The picture is encoded in memory: the buffer writes into the byte array that is returned, so the
// tests need no picture files on disk.
QByteArray iconEncoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// 400 × 200 in four upright bands: green, red, blue, green. Covering a
// square box shows only the red and blue middle; stretching would show green.
QImage iconBands() {
    QImage image(400, 200, QImage::Format_RGB32);
    QPainter painter(&image);
    const QColor bands[] = {Qt::green, Qt::red, Qt::blue, Qt::green};
    for (int i = 0; i < 4; ++i) painter.fillRect(QRect(i * 100, 0, 100, 200), bands[i]);
    return image;
}

}  // namespace template_icon_geometry_test

TEST(TemplateIconCanvas, PicturesCoverTheirBoxOverHttpOnlyAndNothingShowsBeforeThey) {
    ClipServer clips;
    clips.add(QStringLiteral("bands.png"), iconEncoded(iconBands(), "PNG"), "image/png");
    QImage yellow(300, 300, QImage::Format_RGB32);
    yellow.fill(QColor(255, 255, 0));
    clips.add(QStringLiteral("yellow.png"), iconEncoded(yellow, "PNG"), "image/png");
    // The body is HTML although it is served as image/png, so the declared type alone must not
    // make it count as a picture; decoding has to fail.
    clips.add(QStringLiteral("broken.png"), QByteArray("<html>not a picture</html>"), "image/png");

    // Covering scales the 400 × 200 bands to 200 × 100 and cuts 50 off each side, which leaves red
    // for x 0 to 50 and blue for x 50 to 100.
    RemoteTemplateElement bands = iconElement("image", 0, 0, 100, 100);
    bands.src = clips.url(QStringLiteral("bands.png"));
    RemoteTemplateElement local = iconElement("image", 100, 0, 100, 100);
    local.src = QStringLiteral("file:///usr/share/pixmaps/debian-logo.png");
    RemoteTemplateElement inline_ = iconElement("image", 0, 100, 50, 50);
    inline_.src = QStringLiteral("data:image/png;base64,") + QString::fromLatin1(iconEncoded(yellow, "PNG").toBase64());
    RemoteTemplateElement missing = iconElement("image", 100, 100, 50, 50);
    missing.src = clips.url(QStringLiteral("nothing-here.png"));
    RemoteTemplateElement broken = iconElement("image", 150, 150, 50, 50);
    broken.src = clips.url(QStringLiteral("broken.png"));
    RemoteTemplate design = iconDesign(200, 200, {bands, local, inline_, missing, broken});
    design.backgroundColor = QStringLiteral("#FFFFFF");
    design.backgroundImageUrl = clips.url(QStringLiteral("yellow.png"));

    // Both views are loaded at the same size and in this order, and the request count after the
    // loop depends on that: the second one reuses pictures the first one decoded.
    for (const char* view : {"TemplateLayoutIconView", "PackPhotoThumbnailView"}) {
        QmlViewLoader loader;
        QString error;
        ASSERT_TRUE(loader.load(QString::fromLatin1(view), {{QStringLiteral("templateValue"), QVariant::fromValue(design)}},
                                200, 200, &error))
            << error.toStdString();
        auto* canvas = qobject_cast<TemplateIconCanvas*>(loader.item(QStringLiteral("iconCanvas")));
        ASSERT_TRUE(canvas) << view;
        // Waiting ends as soon as two pictures are there. The extra time that follows gives a
        // third one the chance to turn up, so the exact comparison after it means something.
        ASSERT_TRUE(waitUntil([&] { return canvas->picturesShown() >= 2; })) << view;
        runEventLoopFor(100);  // the failed loads end too
        // The two are the bands and the yellow background. The inline picture is yellow as well,
        // so if it were drawn its pixels would look like the background, but this count would be
        // 3.
        EXPECT_EQ(canvas->picturesShown(), 2) << view;
        const QImage shot = loader.grab();
        const qreal dpr = shot.devicePixelRatio();
        auto at = [&](int x, int y) { return shot.pixelColor(int(x * dpr), int(y * dpr)); };
        // Covered and cut: the red and blue middle fill the box.
        EXPECT_EQ(at(5, 50), QColor(Qt::red)) << view;
        EXPECT_EQ(at(45, 50), QColor(Qt::red)) << view;
        EXPECT_EQ(at(55, 50), QColor(Qt::blue)) << view;
        // The outer points at 5 and 95 tell covering from stretching: squeezed to 100 wide, each
        // band would take 25 and both points would be green. The points at 45 and 55 place the
        // change from red to blue near the middle.
        EXPECT_EQ(at(95, 50), QColor(Qt::blue)) << view;
        // The background picture shows wherever no picture was drawn over it:
        // a file, an inline picture, a 404 and a body that is no picture.
        for (const QPoint point : {QPoint(150, 50), QPoint(25, 125), QPoint(125, 125), QPoint(175, 175)})
            EXPECT_EQ(at(point.x(), point.y()), QColor(255, 255, 0)) << view << " " << point.x() << "," << point.y();
    }
    // Only the http addresses were asked for: the first view asked for each
    // once; the second found the two pictures decoded at its size in the
    // shared cache and asked again only for the two that failed.
    EXPECT_EQ(clips.requestCount(), 4 + 2);
}

TEST(TemplateIconCanvas, PicturesDecodeJustCoveringTheirBox) {
    // Only the decoded sizes are compared, so the pixels of both pictures are never set.
    const QByteArray photo = iconEncoded(QImage(1200, 900, QImage::Format_RGB32), "JPEG");
    const QByteArray small = iconEncoded(QImage(40, 30, QImage::Format_RGB32), "PNG");
    // The larger of the two side ratios decides. For 1200 × 900 and 60 × 100 it is 100 / 900,
    // which gives 133.3 × 100 and is rounded up so that the box stays covered. For 40 × 30 and 20
    // × 20 it is 20 / 30, giving 27 × 20. Ratios above 1 leave the picture at its own size.
    const struct {
        const QByteArray* bytes;
        QSize pixels;
        QSize decoded;
    } cases[] = {
        {&photo, {60, 45}, {60, 45}},
        {&photo, {60, 100}, {134, 100}},  // 1200 × 100 / 900, rounded up
        {&photo, {300, 10}, {300, 225}},
        {&photo, {2400, 1800}, {1200, 900}},  // never enlarged
        {&small, {20, 20}, {27, 20}},
        {&small, {400, 400}, {40, 30}},
    };
    for (const auto& c : cases) {
        const std::optional<QImage> image = TemplateIconCanvas::decodeCovering(*c.bytes, c.pixels);
        ASSERT_TRUE(image) << c.pixels.width() << "x" << c.pixels.height();
        EXPECT_EQ(image->size(), c.decoded) << c.pixels.width() << "x" << c.pixels.height();
    }
    EXPECT_FALSE(TemplateIconCanvas::decodeCovering(QByteArray("<html></html>"), {10, 10}));
    // A box with an empty side gives no picture, even though these bytes can be decoded.
    EXPECT_FALSE(TemplateIconCanvas::decodeCovering(photo, {0, 10}));
}

// Each element is drawn from the canvas's own state: what one element turns,
// fades, clips or picks as its font does not reach the next. Drawn among the
// others, every element gives the same pixels around its box as drawn alone.
TEST(TemplateIconCanvas, EveryElementDrawsAsItWouldAlone) {
    RemoteTemplateElement turnedSlot = iconElement("photoSlot", 20, 20, 60, 60);
    turnedSlot.rotation = 30;
    turnedSlot.opacity = 50;
    RemoteTemplateElement boldText = iconElement("text", 130, 20, 100, 40);
    boldText.text = QStringLiteral("Bold words");
    boldText.fontWeight = 700;
    boldText.color = QStringLiteral("#AA2200");
    RemoteTemplateElement smallText = iconElement("text", 260, 30, 100, 30);
    smallText.text = QStringLiteral("Small text here");
    smallText.align = QStringLiteral("left");
    RemoteTemplateElement largeText = iconElement("text", 20, 140, 110, 90);
    largeText.text = QStringLiteral("Big");
    RemoteTemplateElement turnedQr = iconElement("qr", 160, 150, 60, 60);
    turnedQr.rotation = -20;
    RemoteTemplateElement wideSlot = iconElement("photoSlot", 250, 140, 120, 80);
    RemoteTemplateElement box = iconElement("shape", 20, 280, 80, 60);
    // The turned and faded slot comes first and the bold text precedes plain ones, so leftover
    // state would reach a later element. The boxes are also spaced so that none enters the area
    // compared for another: the QR box turned by 20 degrees reaches left to about x 151, while the
    // area of the large text ends at 148.
    const QList<RemoteTemplateElement> elements = {turnedSlot, boldText, smallText, largeText, turnedQr, wideSlot, box};

    // Design and image are both 400 × 400, so the scale is 1 and element boxes are pixel
    // positions. The transparent ground keeps the alpha in the comparison, so a wrong opacity
    // shows too. No pictures are passed, as no element needs one.
    auto drawn = [](const QList<RemoteTemplateElement>& shown, Style style) {
        QImage image(400, 400, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        TemplateIconCanvas::draw(painter, iconDesign(400, 400, shown), QSizeF(400, 400), style, {}, 1.0);
        // The painter has to finish before the image is handed out, as an image should not be
        // copied or passed on while it is being painted.
        painter.end();
        return image;
    };
    for (const Style style : {Style::LayoutIcon, Style::PackPhoto}) {
        const QImage together = drawn(elements, style);
        for (qsizetype index = 0; index < elements.size(); ++index) {
            const RemoteTemplateElement& element = elements.at(index);
            // Drawn alone, each slot would be first in its list and show 1, while the wide slot,
            // for instance, shows 6 among the others. The index goes on a copy, so the shared list
            // keeps its numbering by position.
            RemoteTemplateElement numbered = element;
            numbered.slotIndex = index + 1;   // the number it has among the others
            const QImage alone = drawn({numbered}, style);
            // The box with the turned corners' reach, short of the 1-point border.
            const QRect around = QRectF(element.x, element.y, element.w, element.h)
                                     .adjusted(-18, -18, 18, 18)
                                     .toAlignedRect()
                                     .intersected(QRect(1, 1, 398, 398));
            // The margin of 18 is enough for the turned slot: a 60 × 60 box turned by 30 degrees
            // reaches about 11 beyond each side.
            EXPECT_EQ(together.copy(around), alone.copy(around))
                << int(style) << " " << element.kind.toStdString() << " at " << element.x << "," << element.y;
        }
    }
}

namespace template_icon_geometry_test {

// Every kind the views draw, turned and faded where the pack view shows it.
RemoteTemplate iconEveryKind(const QString& words) {
    // Only the words differ between two designs made here; boxes, colours and id stay the same. A
    // view that misses the change therefore still shows the old words and fails the comparison.
    RemoteTemplateElement turnedSlot = iconElement("photoSlot", 20, 20, 160, 110);
    turnedSlot.rotation = 30;
    turnedSlot.opacity = 50;
    RemoteTemplateElement text = iconElement("text", 200, 30, 180, 60);
    text.text = words;
    text.color = QStringLiteral("#AA2200");
    RemoteTemplateElement qr = iconElement("qr", 40, 200, 90, 90);
    RemoteTemplateElement box = iconElement("shape", 250, 220, 100, 60);
    // The proportions of 4 to 3 match the sizes used in the test, 200 × 150 and 160 × 120, so the
    // pack view fills its space just as the icon does and no empty strip has to be allowed for.
    RemoteTemplate design = iconDesign(400, 300, {turnedSlot, text, qr, box});
    design.backgroundColor = QStringLiteral("#F4E8D0");
    return design;
}

// What TemplateIconCanvas::draw paints for `design` in `space` at `ratio`,
// over the window's white.
QImage iconDrawnDirectly(const RemoteTemplate& design, QSizeF space, Style style, qreal ratio) {
    QImage image((space * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    // The ratio is set before the painter starts, so that draw() can work in points while the
    // image holds space × ratio pixels. At a ratio of 2, 200 × 150 points become 400 × 300 pixels.
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    QPainter painter(&image);
    TemplateIconCanvas::draw(painter, design, space, style, {}, ratio);
    painter.end();
    // Both sides of the comparison are brought to the same format, since images in different
    // formats do not compare as equal.
    return image.convertToFormat(QImage::Format_RGB32);
}

}  // namespace template_icon_geometry_test

// The view shows, pixel for pixel, what draw() paints, and follows each
// change of template and size rather than showing a drawing made before it.
TEST(TemplateIconCanvas, TheViewShowsWhatDrawPaintsAfterEachChange) {
    for (const char* view : {"TemplateLayoutIconView", "PackPhotoThumbnailView"}) {
        SCOPED_TRACE(view);
        // The style has to be the one the loaded view draws with; otherwise the direct drawing
        // would differ in number labels, turning and unknown kinds.
        const Style style = QLatin1String(view) == QLatin1String("TemplateLayoutIconView") ? Style::LayoutIcon
                                                                                            : Style::PackPhoto;
        QmlViewLoader loader;
        QString error;
        const RemoteTemplate first = iconEveryKind(QStringLiteral("First words"));
        ASSERT_TRUE(loader.load(QString::fromLatin1(view), {{QStringLiteral("templateValue"), QVariant::fromValue(first)}},
                                200, 150, &error))
            << error.toStdString();
        QQuickItem* canvas = loader.item(QStringLiteral("iconCanvas"));
        ASSERT_NE(canvas, nullptr);
        canvas->setSize(QSizeF(200, 150));
        // Each call grabs a new frame and cuts out the canvas at its current size, so the same
        // helper serves after a resize. The cut starts at the window's top left corner, which is
        // where the canvas has to lie.
        auto shown = [&] {
            const QImage shot = loader.grab();
            return shot.copy(QRect(QPoint(0, 0), (canvas->size() * shot.devicePixelRatio()).toSize()))
                .convertToFormat(QImage::Format_RGB32);
        };
        const qreal ratio = loader.window()->effectiveDevicePixelRatio();
        EXPECT_EQ(shown(), iconDrawnDirectly(first, QSizeF(200, 150), style, ratio)) << "first drawing";

        const RemoteTemplate second = iconEveryKind(QStringLiteral("Other words here"));
        // The size stays the same here, so the new template alone must cause the new drawing.
        canvas->setProperty("templateValue", QVariant::fromValue(second));
        EXPECT_EQ(shown(), iconDrawnDirectly(second, QSizeF(200, 150), style, ratio)) << "new template";

        // Now only the size changes. A kept drawing that was merely scaled down would not match a
        // fresh one pixel for pixel, so the canvas has to paint again.
        canvas->setSize(QSizeF(160, 120));
        EXPECT_EQ(shown(), iconDrawnDirectly(second, QSizeF(160, 120), style, ratio)) << "new size";
    }
}
