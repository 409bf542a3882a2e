// Stickers burnt into a photo, emoji stickers (fonts-noto-color-emoji) and
// the built-in photo layouts.

#include "ImageProbe.h"

#include "Media/PhotoLayoutRenderer.h"
#include "Media/StickerCompositor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// Draws stickers, an emoji and photo pages for real and checks them by reading pixels back. Inputs
// are plain colours or simple bands, so the place of a colour shows how a picture was placed,
// turned or cut. Ink is whatever differs from the background colour handed to the probe; with the
// picture's own colour as background, finding no ink means the picture fills its place.
const QColor stickerRed(220, 30, 30);
const QColor stickerBlue(30, 60, 220);
const QRgb layoutWhite = qRgb(255, 255, 255);

// A square sticker: the top half red, the bottom half blue.
QImage twoToneSticker() {
    // Filled blue first, then rows 0 to 49 are overwritten. rgb() gives an opaque value, which is
    // the same premultiplied or not, so setPixel can take it as it is.
    QImage sticker(100, 100, QImage::Format_ARGB32_Premultiplied);
    sticker.fill(stickerBlue);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 100; ++x) sticker.setPixel(x, y, stickerRed.rgb());
    return sticker;
}

// The position is the sticker's centre as a fraction of the photo's size, and the rotation is in
// radians.
StickerCompositor::Instance placed(const QImage& image, QPointF position, double scale = 1, double rotation = 0) {
    return {image, position, scale, rotation};
}

}  // namespace

TEST(StickerCompositor, NoStickersGiveTheVeryPhoto) {
    const QImage photo = ImageProbe::solid({40, 30}, Qt::white);
    // Copies of a QImage that still share their pixels have the same cache key. Comparing keys
    // proves that the photo came back untouched, while comparing pixels would also accept a
    // redrawn copy.
    EXPECT_EQ(StickerCompositor::apply({}, photo).cacheKey(), photo.cacheKey());
}

TEST(StickerCompositor, PlacementSizeAndCutEdges) {
    const QImage photo = ImageProbe::solid({2000, 1500}, Qt::white);
    const QImage red = ImageProbe::solid({100, 100}, stickerRed);
    // ink is the visible part only. At position (0, 0) the 525-pixel square runs from -262.5 to
    // 262.5 both ways, and the photo keeps the part from 0. At scale 0.5 the side is 262.5, so it
    // starts 131.25 before its centre at (500, 1125).
    const struct {
        const char* name;
        StickerCompositor::Instance sticker;
        QRectF ink;
    } cases[] = {
        // 0.35 x 1500 = 525 pixels, centred at (1000, 750).
        {"centre, scale 1", placed(red, {0.5, 0.5}), QRectF(737.5, 487.5, 525, 525)},
        {"top-left corner: a quarter shows", placed(red, {0, 0}), QRectF(0, 0, 262.5, 262.5)},
        {"scale 0.5", placed(red, {0.25, 0.75}, 0.5), QRectF(500 - 131.25, 1125 - 131.25, 262.5, 262.5)},
    };
    for (const auto& c : cases) {
        const QImage out = StickerCompositor::apply({c.sticker}, photo);
        const QRect ink = ImageProbe::inkBounds(out, layoutWhite, 100);
        EXPECT_NEAR(ink.left(), c.ink.left(), 1.5) << c.name;
        EXPECT_NEAR(ink.top(), c.ink.top(), 1.5) << c.name;
        // QRect::right() is the last pixel inside, QRectF::right() the edge after it, hence the +
        // 1. The 1.5 leaves room for edges that fall within a pixel, such as 737.5.
        EXPECT_NEAR(ink.right() + 1, c.ink.right(), 1.5) << c.name;
        EXPECT_NEAR(ink.bottom() + 1, c.ink.bottom(), 1.5) << c.name;
    }

    // A 300 x 100 sticker is stretched to its 350 x 350 square.
    const QImage wide = StickerCompositor::apply({placed(ImageProbe::solid({300, 100}, stickerRed), {0.5, 0.5})},
                                                 ImageProbe::solid({1000, 1000}, Qt::white));
    const QRect stretched = ImageProbe::inkBounds(wide, layoutWhite, 100);
    EXPECT_NEAR(stretched.width(), 350, 2);
    EXPECT_NEAR(stretched.height(), 350, 2);
}

TEST(StickerCompositor, RotationTurnsClockwise) {
    const QImage photo = ImageProbe::solid({1000, 1000}, Qt::white);
    const QImage sticker = twoToneSticker();
    // Unturned: red above blue. A quarter turn clockwise puts the red half
    // on the right; anticlockwise on the left.
    const QImage upright = StickerCompositor::apply({placed(sticker, {0.5, 0.5})}, photo);
    // The sticker spans 325 to 675 both ways, so points 100 pixels from the centre lie well inside
    // one colour.
    EXPECT_TRUE(ImageProbe::near(upright.pixel(500, 400), stickerRed.rgb()));
    EXPECT_TRUE(ImageProbe::near(upright.pixel(500, 600), stickerBlue.rgb()));
    const QImage clockwise = StickerCompositor::apply({placed(sticker, {0.5, 0.5}, 1, std::numbers::pi / 2)}, photo);
    EXPECT_TRUE(ImageProbe::near(clockwise.pixel(600, 500), stickerRed.rgb()));
    EXPECT_TRUE(ImageProbe::near(clockwise.pixel(400, 500), stickerBlue.rgb()));
    const QImage anticlockwise =
        StickerCompositor::apply({placed(sticker, {0.5, 0.5}, 1, -std::numbers::pi / 2)}, photo);
    EXPECT_TRUE(ImageProbe::near(anticlockwise.pixel(400, 500), stickerRed.rgb()));
}

TEST(StickerCompositor, KeepsThePhotosSizesAndSkipsBadStickers) {
    QImage photo = ImageProbe::solid({2000, 1500}, Qt::white);
    photo.setDevicePixelRatio(2);
    const QImage red = ImageProbe::solid({10, 10}, stickerRed);
    // The sticker at scale 1e12 would paint the whole photo red if it were drawn, so finding no
    // ink proves that it was skipped.
    const QImage out = StickerCompositor::apply(
        {placed(red, {0.5, 0.5}, std::nan("")), placed(QImage(), {0.5, 0.5}), placed(red, {std::nan(""), 0.5}),
         placed(red, {0.5, 0.5}, 1, std::numeric_limits<double>::infinity()), placed(red, {0.5, 0.5}, 1e12),
         placed(red, {-1e12, 0.5})},
        photo);
    EXPECT_EQ(out.size(), QSize(2000, 1500));
    EXPECT_EQ(out.deviceIndependentSize(), QSizeF(1000, 750));
    EXPECT_EQ(ImageProbe::inkBounds(out, layoutWhite), QRect());
}

TEST(StickerCompositor, EmojiStickersAreColourGlyphsCentredInTheirSquare) {
    const std::optional<QImage> emoji = StickerCompositor::renderEmoji(QStringLiteral("😀"), 240);
    ASSERT_TRUE(emoji);
    EXPECT_EQ(emoji->size(), QSize(480, 480));
    EXPECT_EQ(emoji->deviceIndependentSize(), QSizeF(240, 240));
    const QRect ink = ImageProbe::inkBounds(*emoji, qRgba(0, 0, 0, 0), 20);
    ASSERT_FALSE(ink.isEmpty());
    // The glyph fills most of its 384-pixel em and sits about the middle.
    EXPECT_GT(ink.width(), 250);
    EXPECT_NEAR(ink.center().x(), 240, 24);
    EXPECT_NEAR(ink.center().y(), 240, 40);
    // A colour glyph, not a monochrome outline: the face is yellow.
    const QColor centre = QColor::fromRgba(emoji->pixel(ink.center()));
    // Grey and black have saturation 0 and hue -1 in QColor, so a monochrome glyph fails both
    // checks.
    EXPECT_GT(centre.hsvSaturation(), 120);
    EXPECT_NEAR(centre.hsvHue(), 45, 20);
    EXPECT_FALSE(StickerCompositor::renderEmoji(QStringLiteral("😀"), std::nan("")));
}

TEST(PhotoLayoutRenderer, PagesAndCells) {
    const QImage shot = ImageProbe::solid({320, 240}, stickerBlue);
    const struct {
        const char* name;
        PhotoLayoutID layout;
        QString orientation;
        int shots;
        QSize pixels;
        // Canvas units are doubled to pixels, and a cell in the grid or strip is inset by 8 pixels
        // on every side. Grid: 3200 / 2 = 1600, less 16 is 1584, and the second cell starts at
        // 1600 + 8 = 1608. Strip: 3600 / 4 = 900, less 16 is 884.
        QList<QRect> photos;   // pixel rectangles that hold a photo
    } cases[] = {
        {"single, landscape", PhotoLayoutID::single, "landscape", 1, {3200, 2400}, {QRect(0, 0, 3200, 2400)}},
        {"single, portrait", PhotoLayoutID::single, "portrait", 1, {2400, 3200}, {QRect(0, 0, 2400, 3200)}},
        {"single, no orientation", PhotoLayoutID::single, "", 1, {2400, 3200}, {QRect(0, 0, 2400, 3200)}},
        {"grid, four shots", PhotoLayoutID::grid2x2, "landscape", 4, {3200, 3200},
         {QRect(8, 8, 1584, 1584), QRect(1608, 8, 1584, 1584), QRect(8, 1608, 1584, 1584), QRect(1608, 1608, 1584, 1584)}},
        {"grid, two shots", PhotoLayoutID::grid2x2, "", 2, {3200, 3200}, {QRect(8, 8, 1584, 1584), QRect(1608, 8, 1584, 1584)}},
        {"strip, four shots", PhotoLayoutID::strip2x6, "", 4, {1200, 3600},
         {QRect(8, 8, 1184, 884), QRect(8, 908, 1184, 884), QRect(8, 1808, 1184, 884), QRect(8, 2708, 1184, 884)}},
        {"strip, no shots", PhotoLayoutID::strip2x6, "", 0, {1200, 3600}, {}},
    };
    for (const auto& c : cases) {
        const std::optional<QImage> page =
            PhotoLayoutRenderer::compose(QList<QImage>(c.shots, shot), c.layout, c.orientation);
        ASSERT_TRUE(page) << c.name;
        EXPECT_EQ(page->size(), c.pixels) << c.name;
        EXPECT_EQ(page->deviceIndependentSize(), QSizeF(c.pixels) / 2) << c.name;
        // Ink (anything not white) lies exactly in the photo rectangles.
        QImage rest = page->convertToFormat(QImage::Format_RGB32);
        // Checked both ways: against blue, no ink means the photo fills its rectangle to the
        // corners; the rectangle is then painted white, so any blue left at the end lies outside
        // the cells.
        for (const QRect& photo : c.photos) {
            EXPECT_EQ(ImageProbe::inkBounds(rest.copy(photo), stickerBlue.rgb(), 8), QRect()) << c.name;
            for (int y = photo.top(); y <= photo.bottom(); ++y)
                for (int x = photo.left(); x <= photo.right(); ++x) rest.setPixel(x, y, layoutWhite);
        }
        EXPECT_EQ(ImageProbe::inkBounds(rest, layoutWhite, 0), QRect()) << c.name;
    }
}

TEST(PhotoLayoutRenderer, ShotsCoverTheirCellsCutAtTheSides) {
    // 16:9 shots in the strip's wider cells... of 1184 x 884: cut at left and right.
    const QImage wide = ImageProbe::bands(QSize(1600, 900), {Qt::red, Qt::green, Qt::green, Qt::green, Qt::green,
                                                              Qt::green, Qt::green, Qt::green, Qt::green, Qt::red});
    // Covering 1184 x 884 scales the shot by 884 / 900 to about 1572 wide, so about 194 pixels go
    // at each side. The red end bands are then about 157 wide and vanish entirely.
    const std::optional<QImage> page = PhotoLayoutRenderer::compose({wide, wide, wide, wide}, PhotoLayoutID::strip2x6, "");
    ASSERT_TRUE(page);
    EXPECT_EQ(ImageProbe::inkBounds(page->copy(8, 8, 1184, 884), QColor(Qt::green).rgb(), 8), QRect());
    // More shots than cells: the rest are not used; a shot without pixels
    // leaves its cell white.
    const std::optional<QImage> single =
        PhotoLayoutRenderer::compose({QImage(), wide}, PhotoLayoutID::single, QStringLiteral("landscape"));
    ASSERT_TRUE(single);
    // All white also shows that the second shot does not move up into the cell of the empty first
    // one.
    EXPECT_EQ(ImageProbe::inkBounds(*single, layoutWhite, 0), QRect());
}

TEST(PhotoLayoutID, Geometry) {
    EXPECT_EQ(shotCount(PhotoLayoutID::single), 1);
    EXPECT_EQ(shotCount(PhotoLayoutID::grid2x2), 4);
    EXPECT_EQ(shotCount(PhotoLayoutID::strip2x6), 4);
    EXPECT_EQ(canvasSize(PhotoLayoutID::single), QSizeF(1600, 1200));
    EXPECT_EQ(canvasSize(PhotoLayoutID::grid2x2), QSizeF(1600, 1600));
    EXPECT_EQ(canvasSize(PhotoLayoutID::strip2x6), QSizeF(600, 1800));
    EXPECT_EQ(cellSpacing(PhotoLayoutID::single), 0);
    EXPECT_EQ(cellSpacing(PhotoLayoutID::grid2x2), 8);
    // Cells are fractions of the canvas, in reading order, so index 3 is the bottom right one.
    EXPECT_EQ(cells(PhotoLayoutID::grid2x2)[3], QRectF(0.5, 0.5, 0.5, 0.5));
    EXPECT_EQ(cells(PhotoLayoutID::strip2x6)[2], QRectF(0, 0.5, 1, 0.25));
    // Keeps the number of cells and the number of shots in step for every listed layout.
    for (PhotoLayoutID layout : allCases<PhotoLayoutID>()) EXPECT_EQ(cells(layout).size(), shotCount(layout));
    EXPECT_EQ(fromRaw<PhotoLayoutID>(u"grid2x2"), PhotoLayoutID::grid2x2);
    EXPECT_FALSE(fromRaw<PhotoLayoutID>(u"Grid2x2"));
}
