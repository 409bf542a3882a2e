// Whole-degree turns of DSLR frames and photos.

#include "Media/ImageRotation.h"

#include <gtest/gtest.h>

namespace {

// qRgb sets alpha to 255, so comparing a pixel with these constants also checks that it is opaque.
const QRgb red = qRgb(255, 0, 0);
const QRgb blue = qRgb(0, 0, 255);

// A blue picture whose rightmost column is red, so a turn shows where the
// right edge went.
QImage redRightEdge(int width, int height, QImage::Format format = QImage::Format_RGB32) {
    QImage image(width, height, format);
    image.fill(blue);
    for (int y = 0; y < height; ++y) image.setPixel(width - 1, y, red);
    return image;
}

// Every pixel a different colour, so an exact turn can be checked pixel by pixel.
QRgb code(int x, int y) { return qRgb(x & 0xff, y & 0xff, ((x >> 8) << 4 | (y >> 8)) & 0xff); }

// Coordinates above 255 spill into blue: column 300 gives red 44 and blue 0x10. The colours are
// opaque, so premultiplied storage leaves them unchanged and pixel() returns exactly what code()
// made.
QImage coded(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.setPixel(x, y, code(x, y));
    return image;
}

// Any alpha above 0 counts as a whole pixel, so half-covered pixels along a slanted edge are
// included. Counts for slanted turns therefore need a tolerance.
int coveredPixels(const QImage& image) {
    int covered = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) covered += qAlpha(image.pixel(x, y)) > 0;
    return covered;
}

// True for an image of zero width, so the size has to be checked separately.
bool rowIs(const QImage& image, int y, QRgb colour) {
    for (int x = 0; x < image.width(); ++x)
        if (image.pixel(x, y) != colour) return false;
    return true;
}

bool columnIs(const QImage& image, int x, QRgb colour) {
    for (int y = 0; y < image.height(); ++y)
        if (image.pixel(x, y) != colour) return false;
    return true;
}

}  // namespace

// Equal cache keys mean the result shares the source's pixel data: no canvas is made and the
// format is not converted, unlike in the quarter turns below.
TEST(ImageRotation, ZeroDegreesGivesTheSameImageBack) {
    const QImage image = redRightEdge(60, 40);
    EXPECT_EQ(ImageRotation::rotated(image, 0).cacheKey(), image.cacheKey());
}

TEST(ImageRotation, QuarterTurnsMoveTheRightEdgeWhereACounterclockwiseTurnPutsIt) {
    struct Case {
        int degrees;
        QSize size;
        bool redTopRow, redBottomRow, redLeftColumn;
    };
    // The source's right edge is x = 599. A quarter turn counterclockwise sends (599, y) to (y,
    // 0), the top row; 270 sends it to the bottom row 599, and 180 to column 0.
    const Case cases[] = {
        {90, {400, 600}, true, false, false},
        {270, {400, 600}, false, true, false},
        {180, {600, 400}, false, false, true},
    };
    for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32, QImage::Format_RGB888}) {
        const QImage source = redRightEdge(600, 400, format);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.degrees << " degrees, format " << int(format));
            const QImage turned = ImageRotation::rotated(source, c.degrees);
            EXPECT_EQ(turned.size(), c.size);
            EXPECT_EQ(turned.format(), QImage::Format_ARGB32_Premultiplied);
            EXPECT_EQ(rowIs(turned, 0, red), c.redTopRow);
            EXPECT_EQ(rowIs(turned, turned.height() - 1, red), c.redBottomRow);
            EXPECT_EQ(columnIs(turned, 0, red), c.redLeftColumn);
            // The canvas swaps its sides with the picture, so all 240,000 pixels must be covered
            // whatever the turn.
            EXPECT_EQ(coveredPixels(turned), 600 * 400);
        }
    }
}

TEST(ImageRotation, QuarterTurnsMoveEveryPixelExactly) {
    // Sizes that are and are not multiples of the copy's strips and squares,
    // and ones too small to fill any.
    for (const QSize size : {QSize(301, 97), QSize(64, 48), QSize(5, 16), QSize(16, 15), QSize(3, 2)}) {
        const int w = size.width();
        const int h = size.height();
        const QImage source = coded(w, h);
        const QImage turned90 = ImageRotation::rotated(source, 90);
        const QImage turned180 = ImageRotation::rotated(source, 180);
        const QImage turned270 = ImageRotation::rotated(source, 270);
        ASSERT_EQ(turned90.size(), size.transposed());
        ASSERT_EQ(turned270.size(), size.transposed());
        ASSERT_EQ(turned180.size(), size);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // In the 3 x 2 picture the source pixel (2, 0) lands at (0, 0) after 90 degrees,
                // at (1, 2) after 270 and at (0, 1) after 180. ASSERT stops at the first wrong
                // pixel, whose coordinates the message gives.
                ASSERT_EQ(turned90.pixel(y, w - 1 - x), code(x, y)) << size.width() << "x" << size.height() << " " << x << "," << y;
                ASSERT_EQ(turned270.pixel(h - 1 - y, x), code(x, y)) << size.width() << "x" << size.height() << " " << x << "," << y;
                ASSERT_EQ(turned180.pixel(w - 1 - x, h - 1 - y), code(x, y)) << size.width() << "x" << size.height() << " " << x << "," << y;
            }
    }
}

TEST(ImageRotation, OtherAnglesKeepTheCanvasAndClipThePicture) {
    const QImage source = redRightEdge(600, 400);
    // Angles are not reduced modulo 360: 450 and -90 keep the 600 x 400 canvas although 90 and 270
    // swap its sides, and 360 is drawn like any other angle.
    for (int degrees : {-90, 450, 45, 360, -180}) {
        SCOPED_TRACE(degrees);
        const QImage turned = ImageRotation::rotated(source, degrees);
        EXPECT_EQ(turned.size(), QSize(600, 400));
        EXPECT_EQ(turned.devicePixelRatio(), 1);
        EXPECT_GT(qAlpha(turned.pixel(300, 200)), 250);  // the centre stays covered
    }
    // −90 turns clockwise on the 600 × 400 canvas: a 400-wide picture between
    // x = 100 and 500, its former right edge along the bottom, cut off.
    const QImage clockwise = ImageRotation::rotated(source, -90);
    // Centred on (300, 200), the turned picture reaches from y = -100 to 500. The red edge near y
    // = 499 falls off the canvas, so rows 0 and 399 are both blue and 400 x 400 pixels remain
    // covered.
    EXPECT_EQ(qAlpha(clockwise.pixel(50, 200)), 0);
    EXPECT_EQ(qAlpha(clockwise.pixel(550, 200)), 0);
    EXPECT_EQ(clockwise.pixel(300, 0), blue);
    EXPECT_EQ(clockwise.pixel(300, 399), blue);
    EXPECT_EQ(coveredPixels(clockwise), 400 * 400);
    // 45 leaves the corners uncovered.
    const QImage diagonal = ImageRotation::rotated(source, 45);
    // A corner lies 500 / √2, about 354 pixels, from the centre along one of the picture's turned
    // axes, beyond both its half width of 300 and its half height of 200.
    EXPECT_EQ(qAlpha(diagonal.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(diagonal.pixel(599, 399)), 0);
}

TEST(ImageRotation, AHighDensityInputIsTurnedAtItsPixelSize) {
    QImage source = redRightEdge(600, 400);
    // The ratio changes only the logical size, to 300 x 200; the 600 x 400 pixels stay. The result
    // must be measured in pixels and carry ratio 1.
    source.setDevicePixelRatio(2);
    const QImage quarter = ImageRotation::rotated(source, 90);
    EXPECT_EQ(quarter.size(), QSize(400, 600));
    EXPECT_EQ(quarter.devicePixelRatio(), 1);
    EXPECT_TRUE(rowIs(quarter, 0, red));

    const QImage diagonal = ImageRotation::rotated(source, 45);
    EXPECT_EQ(diagonal.devicePixelRatio(), 1);
    QImage plain = redRightEdge(600, 400);
    // Drawn at full size, as a ratio-1 input is (at half size it would cover a quarter).
    EXPECT_NEAR(coveredPixels(diagonal), coveredPixels(ImageRotation::rotated(plain, 45)), 600);
    // Clipping a full-size picture at 45 degrees leaves about 187,000 covered pixels, while a
    // half-size one has only 60,000. This bound also catches both pictures above being drawn too
    // small.
    EXPECT_GT(coveredPixels(diagonal), 180000);
}

TEST(ImageRotation, NarrowFormatsAreTurnedAsTheirColours) {
    QImage grey(30, 20, QImage::Format_Grayscale8);
    grey.fill(0);
    // Grayscale8 holds one byte per pixel, so byte 29 is the last of the 30 columns.
    for (int y = 0; y < 20; ++y) grey.scanLine(y)[29] = 200;
    QImage indexed(30, 20, QImage::Format_Indexed8);
    indexed.setColorTable({blue, red});
    indexed.fill(0);
    // In an indexed image fill and setPixel take a position in the colour table, not a colour: 0
    // is blue and 1 is red. The table has to be set first.
    for (int y = 0; y < 20; ++y) indexed.setPixel(29, y, 1);

    const QImage greyTurned = ImageRotation::rotated(grey, 90);
    ASSERT_EQ(greyTurned.size(), QSize(20, 30));
    EXPECT_TRUE(rowIs(greyTurned, 0, qRgb(200, 200, 200)));
    EXPECT_TRUE(rowIs(greyTurned, 1, qRgb(0, 0, 0)));
    const QImage indexedTurned = ImageRotation::rotated(indexed, 270);
    ASSERT_EQ(indexedTurned.size(), QSize(20, 30));
    EXPECT_TRUE(rowIs(indexedTurned, 29, red));
    EXPECT_EQ(ImageRotation::rotated(indexed, 45).size(), QSize(30, 20));
}

TEST(ImageRotation, AnRgb32InputWithAStrayTopByteComesOutOpaque) {
    // Big enough for the vector copies as well as the pixel-by-pixel edges.
    constexpr int w = 37, h = 35;
    QImage source(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<quint32*>(source.scanLine(y));
        // Written through scanLine so that the top byte stays 0x12. Carried into the premultiplied
        // result it would be an alpha of 18; the turn has to replace it with 255.
        for (int x = 0; x < w; ++x) row[x] = 0x1200ff00u;  // green, top byte never set opaque
    }
    for (int degrees : {90, 180, 270}) {
        const QImage turned = ImageRotation::rotated(source, degrees);
        for (int y = 0; y < turned.height(); ++y)
            for (int x = 0; x < turned.width(); ++x) ASSERT_EQ(turned.pixel(x, y), qRgb(0, 255, 0)) << degrees << " " << x << "," << y;
    }
}

TEST(ImageRotation, WhatCannotBeTurnedComesBackAsItWas) {
    EXPECT_TRUE(ImageRotation::rotated(QImage(), 90).isNull());
    const QImage empty(0, 0, QImage::Format_RGB32);
    EXPECT_EQ(ImageRotation::rotated(empty, 45).cacheKey(), empty.cacheKey());

    const QImage source = redRightEdge(60, 40);
    int asked = 0;
    // Stands in for a canvas allocation that fails. Only 90 and 270 ask for the swapped size of 40
    // x 60; 180, 45 and -90 ask for 60 x 40.
    const auto noCanvas = [&asked](QSize size, QImage::Format) {
        EXPECT_TRUE(size == QSize(40, 60) || size == QSize(60, 40));
        ++asked;
        return QImage();
    };
    for (int degrees : {90, 180, 270, 45, -90}) {
        SCOPED_TRACE(degrees);
        EXPECT_EQ(ImageRotation::rotated(source, degrees, noCanvas).cacheKey(), source.cacheKey());
    }
    // One request for each of the five angles: a refused canvas is not asked for again, and the
    // source itself is handed back.
    EXPECT_EQ(asked, 5);
}
