// Calibration and the image steps of the print path on generated pictures,
// read back pixel by pixel (and the QR code with zxing-cpp).

#include "Media/EffectPixels.h"
#include "Printing/PrintRouting.h"
#include "Printing/PrintService.h"
#include "Printing/PrinterCalibration.h"
#include "Printing/PrinterStore.h"

#include <QPainter>
#include <ZXing/ReadBarcode.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// A picture of one colour at 300 pixels to the inch.
PrintPicture solidPicture(int width, int height, QColor colour = QColor(200, 40, 90)) {
    // RGB32 has no transparency. At 300 pixels to the inch one pixel is 72 / 300 = 0.24 points, so
    // 1200 × 1800 pixels give 288 × 432 points.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return PrintPicture::fromImage(image);
}

// Black left half, white right half: an edge for sharpening.
PrintPicture edgePicture() {
    QImage image(64, 32, QImage::Format_RGB32);
    image.fill(Qt::white);
    // The painter is a temporary that ends with this statement, so the drawing is finished before
    // the image is handed on. Black covers x = 0 to 31 and white starts at x = 32.
    QPainter(&image).fillRect(0, 0, 32, 32, Qt::black);
    return PrintPicture::fromImage(image);
}

bool isWhite(QRgb pixel) { return qRed(pixel) == 255 && qGreen(pixel) == 255 && qBlue(pixel) == 255; }

std::string decodedQr(const QImage& image) {
    // One byte per pixel is what the Lum format below expects. The view only points into these
    // bytes, so the grey copy has to live until the barcode is read.
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    // The line length is passed on because QImage pads its rows to a multiple of four bytes;
    // without it a width such as 210 would be read skewed.
    const ZXing::ImageView view(gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum,
                                int(gray.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    // A code that cannot be read gives an empty string, so a comparison with the expected link
    // simply fails.
    return result.isValid() ? result.text() : std::string();
}

// Bytes are brought to the range 0 to 1 first, so that colour factors can be compared in linear
// light.
float linearOf(int byte) { return EffectPixels::srgbToLinear(byte / 255.0f); }

class PrintPreparationTest : public ::testing::Test {
protected:
    // The store is shared by the whole process, so options and capabilities set by one test would
    // otherwise reach the next. This runs after a failed assertion too.
    void TearDown() override {
        for (PrinterRole role : allCases<PrinterRole>()) {
            PrinterStore::shared().resetPrintOptions(role);
            PrinterStore::shared().setCapabilities(PrinterCapabilities::none(), role);
        }
    }
};

}  // namespace

TEST_F(PrintPreparationTest, TheIdentityHandsBackTheSamePixels) {
    const PrintPicture picture = solidPicture(300, 200);
    const PrintPicture result = PrinterCalibration::identity().apply(picture);
    // constBits() gives an address, so this compares the buffers and not the colours: the identity
    // must hand back the shared image without a copy.
    EXPECT_EQ(result.image.constBits(), picture.image.constBits());
    EXPECT_EQ(result.points, picture.points);
}

TEST_F(PrintPreparationTest, ScaleAndOffsetsPlaceThePictureOnAWhitePage) {
    // The points are set by hand to 100 × 50, not the 48 × 24 that fromImage would give, so the
    // check on points below shows that they are carried over and not worked out again.
    const PrintPicture picture{solidPicture(200, 100, Qt::red).image, QSizeF(100, 50)};
    PrinterCalibration half;
    half.scale = 50;
    const PrintPicture halved = half.apply(picture);
    EXPECT_EQ(halved.image.size(), QSize(200, 100));
    EXPECT_EQ(halved.points, QSizeF(100, 50));
    // At 50 % the picture covers 100 × 50 pixels in the middle of the page: x from 50 to 149 and y
    // from 25 to 74. The probes stay a pixel or more off those borders, where smoothing could
    // blend the colours.
    EXPECT_EQ(halved.image.pixel(100, 50), qRgb(255, 0, 0));
    EXPECT_TRUE(isWhite(halved.image.pixel(48, 50)));
    EXPECT_EQ(halved.image.pixel(51, 26), qRgb(255, 0, 0));
    EXPECT_TRUE(isWhite(halved.image.pixel(151, 50)));
    EXPECT_TRUE(isWhite(halved.image.pixel(100, 23)));

    PrinterCalibration right;
    right.horizontalOffset = 10;   // a tenth of the width to the right
    const QImage moved = right.apply(picture).image;
    // 10 % of 200 is 20 pixels, so columns 0 to 19 are bare. The picture still reaches column 199,
    // because the part pushed past the right edge is cut off.
    EXPECT_TRUE(isWhite(moved.pixel(19, 50)));
    EXPECT_EQ(moved.pixel(21, 50), qRgb(255, 0, 0));
    EXPECT_EQ(moved.pixel(199, 50), qRgb(255, 0, 0));

    PrinterCalibration up;
    up.verticalOffset = 10;   // up, leaving white at the bottom
    const QImage raised = up.apply(picture).image;
    // 10 % of 100 is 10 rows. A positive offset moves the picture up, against the direction of y
    // in an image, so the white strip is at rows 90 to 99.
    EXPECT_TRUE(isWhite(raised.pixel(100, 91)));
    EXPECT_EQ(raised.pixel(100, 88), qRgb(255, 0, 0));
    EXPECT_EQ(raised.pixel(100, 0), qRgb(255, 0, 0));
}

TEST_F(PrintPreparationTest, AbsurdScalesNeverCrash) {
    const PrintPicture picture = solidPicture(120, 80, Qt::blue);
    // A scale of zero or below leaves a blank page. 1e6 % would make the picture 1,200,000 pixels
    // wide, yet the page keeps its size and is covered. -1e300 is far outside the range of an
    // integer.
    const struct {
        double scale;
        bool allWhite;
    } cases[] = {{0, true}, {-50, true}, {1e6, false}, {-1e300, true}};
    for (const auto& c : cases) {
        PrinterCalibration calibration;
        calibration.scale = c.scale;
        const QImage page = calibration.apply(picture).image;
        ASSERT_EQ(page.size(), QSize(120, 80)) << c.scale;
        EXPECT_EQ(isWhite(page.pixel(60, 40)), c.allWhite) << c.scale;
        // The corner must agree with the centre, so the page is either wholly blank or covered
        // right up to its edge.
        EXPECT_TRUE(isWhite(page.pixel(0, 0)) == c.allWhite) << c.scale;
    }
}

TEST_F(PrintPreparationTest, ColourWorksInLinearLight) {
    // The three channels differ, so a factor applied to the wrong one would show. They are also
    // dark enough that doubling their light does not reach white.
    const QColor grey(128, 100, 60);
    const PrintPicture picture = solidPicture(40, 40, grey);
    // The fourth value is the warmth: 50 multiplies red by 1.15 and blue by 0.85, while green gets
    // a quarter of red's change, 1.0375. In the fifth, 50 doubles the light and -50 halves it. The
    // sixth is the sharpness.
    const struct {
        PrinterCalibration calibration;
        float red, green, blue;   // linear factors
    } cases[] = {
        {{100, 0, 0, 50, 0, 0, false}, 1.15f, 1.0375f, 0.85f},
        {{100, 0, 0, -50, 0, 0, false}, 0.85f, 0.9625f, 1.15f},
        {{100, 0, 0, 0, 50, 0, false}, 2.0f, 2.0f, 2.0f},
        {{100, 0, 0, 0, -50, 0, false}, 0.5f, 0.5f, 0.5f},
        // Negative sharpness goes through the colour path but changes nothing.
        {{100, 0, 0, 0, 0, -20, false}, 1.0f, 1.0f, 1.0f},
    };
    for (const auto& c : cases) {
        const PrintPicture result = c.calibration.apply(picture);
        // A different address proves that the picture was redrawn. For the case with negative
        // sharpness this is the one sign of it, as the colours stay the same.
        ASSERT_NE(result.image.constBits(), picture.image.constBits());
        const QRgb pixel = result.image.pixel(20, 20);
        // The tolerance covers rounding to whole bytes: near 176, where the doubled red lands, one
        // byte step is about 0.0055 in linear light.
        EXPECT_NEAR(linearOf(qRed(pixel)), linearOf(grey.red()) * c.red, 0.006) << c.calibration.warmth;
        EXPECT_NEAR(linearOf(qGreen(pixel)), linearOf(grey.green()) * c.green, 0.006);
        EXPECT_NEAR(linearOf(qBlue(pixel)), linearOf(grey.blue()) * c.blue, 0.006);
        EXPECT_EQ(result.points, picture.points);
    }
}

TEST_F(PrintPreparationTest, SharpnessRaisesEdgeContrastOnly) {
    const PrintPicture edge = edgePicture();
    PrinterCalibration sharp;
    sharp.sharpness = 100;
    const QImage result = sharp.apply(edge).image;
    // Overshoot on both sides of the edge, flat areas untouched.
    EXPECT_LT(qRed(result.pixel(31, 16)), 1);
    // Next to pure black and white the overshoot is cut off at 0 and 255, so this edge can only
    // show that nothing bleeds across. The ramp further down leaves room to see it.
    EXPECT_EQ(qRed(result.pixel(33, 16)), 255);
    EXPECT_EQ(qRed(result.pixel(5, 16)), 0);
    EXPECT_EQ(qRed(result.pixel(60, 16)), 255);
    // A flat area has no local contrast to raise, so even full sharpness must return exactly 90
    // and not a rounded neighbour.
    const QImage grey = PrinterCalibration{100, 0, 0, 0, 0, 100, false}
                            .apply(solidPicture(32, 32, QColor(90, 90, 90)))
                            .image;
    EXPECT_EQ(grey.pixel(16, 16), qRgb(90, 90, 90));

    // On a soft edge the overshoot shows: darker below, lighter above.
    QImage ramp(64, 8, QImage::Format_RGB32);
    for (int x = 0; x < 64; ++x) {
        // The ramp climbs by 16 a pixel: x = 28 is the last at 60, x = 35 has 172, and x = 36
        // would have 188 but is held at 180. The checks below probe 28 and 36, the two flat ends
        // that touch the slope.
        const int value = std::clamp(60 + (x - 28) * 16, 60, 180);
        for (int y = 0; y < 8; ++y) ramp.setPixel(x, y, qRgb(value, value, value));
    }
    const QImage sharpened = sharp.apply(PrintPicture::fromImage(ramp)).image;
    EXPECT_LT(qRed(sharpened.pixel(28, 4)), 60);
    EXPECT_GT(qRed(sharpened.pixel(36, 4)), 180);
}

TEST_F(PrintPreparationTest, AutoCorrectStretchesAFlatPicture) {
    QImage flat(100, 100, QImage::Format_RGB32);
    for (int y = 0; y < 100; ++y) {
        // x / 2 is a whole-number division, so green runs from 90 to just 139 across the picture.
        // After the correction the same two ends must lie below 40 and above 230.
        for (int x = 0; x < 100; ++x) flat.setPixel(x, y, qRgb(90 + x / 2, 90 + x / 2, 100 + x / 2));
    }
    PrinterCalibration automatic;
    automatic.autoCorrect = true;
    const QImage corrected = automatic.apply(PrintPicture::fromImage(flat)).image;
    EXPECT_LT(qGreen(corrected.pixel(0, 50)), 40);
    EXPECT_GT(qGreen(corrected.pixel(99, 50)), 230);
    // A picture that already spans the range only gains vibrance.
    QImage full(2, 1, QImage::Format_RGB32);
    full.setPixel(0, 0, qRgb(0, 0, 0));
    full.setPixel(1, 0, qRgb(255, 255, 255));
    // White has no saturation for the vibrance to raise, so it must come back exactly.
    EXPECT_EQ(automatic.apply(PrintPicture::fromImage(full)).image.pixel(1, 0), qRgb(255, 255, 255));
}

TEST_F(PrintPreparationTest, TheQrCodeSitsInAWhiteSquareAtTheChosenCorner) {
    const PrintPicture picture = solidPicture(1200, 1800, QColor(30, 60, 200));
    const QUrl gallery(QStringLiteral("https://app.vorquillane.com/gallery/gala"));
    // The position has to match exactly: "Left" with a capital is treated like "off". Equal
    // addresses mean that the picture was not even copied.
    for (const char* position : {"off", "", "Left", "top"}) {
        EXPECT_EQ(PrintService::imageForPrinting(picture, gallery, QString::fromLatin1(position)).image.constBits(),
                  picture.image.constBits())
            << position;
    }
    // Without a gallery link there is nothing to encode, so a valid position alone changes
    // nothing.
    EXPECT_EQ(PrintService::imageForPrinting(picture, std::nullopt, QStringLiteral("left")).image.constBits(),
              picture.image.constBits());

    // Side 0.16 × 1200 + 16 = 208, margin 48: "right" starts at x = 944.
    const struct {
        const char* position;
        int x;
    } cases[] = {{"left", 48}, {"right", 944}};
    for (const auto& c : cases) {
        const PrintPicture result = PrintService::imageForPrinting(picture, gallery, QString::fromLatin1(c.position));
        ASSERT_EQ(result.image.size(), QSize(1200, 1800));
        EXPECT_EQ(result.points, QSizeF(288, 432));
        // The square's top is at 1544. The probes below sit two pixels inside and outside its
        // borders; its last row and column are at 207, so 205 is still white and 210 is already
        // picture.
        const int top = 1800 - 48 - 208;
        EXPECT_TRUE(isWhite(result.image.pixel(c.x + 2, top + 2))) << c.position;
        EXPECT_FALSE(isWhite(result.image.pixel(c.x - 2, top + 2))) << c.position;
        EXPECT_FALSE(isWhite(result.image.pixel(c.x + 2, top - 2))) << c.position;
        EXPECT_TRUE(isWhite(result.image.pixel(c.x + 205, top + 205))) << c.position;
        EXPECT_FALSE(isWhite(result.image.pixel(c.x + 210, top + 100))) << c.position;
        // The crop is exactly the white square, so reading the link back shows that the code is
        // complete inside it and not just drawn somewhere near.
        EXPECT_EQ(decodedQr(result.image.copy(c.x, top, 208, 208)), "https://app.vorquillane.com/gallery/gala");
    }
}

TEST_F(PrintPreparationTest, StripsDoubleAndPicturesFitTheirPaper) {
    // Width over height decides. 600 / 1800 = 0.33 is below 0.4 and is doubled side by side; 1800
    // / 600 = 3 is above 2.5 and is doubled one above the other. The limits themselves are not
    // strips.
    const struct {
        QSizeF points;
        std::optional<QSizeF> doubled;
    } strips[] = {
        {{600, 1800}, QSizeF(1200, 1800)},
        {{1800, 600}, QSizeF(1800, 1200)},
        {{400, 1000}, std::nullopt},   // exactly 0.4
        {{1000, 400}, std::nullopt},   // exactly 2.5
        {{1200, 1800}, std::nullopt},
    };
    for (const auto& c : strips) {
        // The bitmap has half as many pixels as the size has points, so pixels and points must
        // each be doubled on their own: 300 × 900 pixels become 600 × 900, while 600 × 1800 points
        // become 1200 × 1800.
        const PrintPicture strip{solidPicture(int(c.points.width() / 2), int(c.points.height() / 2)).image, c.points};
        const std::optional<PrintPicture> doubled = PrintService::doubledStrip(strip);
        ASSERT_EQ(doubled.has_value(), c.doubled.has_value()) << c.points.width();
        if (!doubled) continue;
        EXPECT_EQ(doubled->points, *c.doubled);
        EXPECT_EQ(doubled->image.size(), (c.doubled->toSize() / 2));
        // The last pixel belongs to the second copy, so its colour shows that this copy was drawn
        // and reaches the far corner.
        EXPECT_EQ(doubled->image.pixel(doubled->image.width() - 1, doubled->image.height() - 1), qRgb(200, 40, 90));
    }

    // 1200 × 1800 onto 4 × 6 inches with 3 %: 1272 × 1908 with the picture at (36, 54).
    const PrintPicture photo{solidPicture(1200, 1800, Qt::black).image, QSizeF(288, 432)};
    // The 3 % is added on each side, of the width across and of the height down: 1200 × 1.06 =
    // 1272 and 1800 × 1.06 = 1908.
    const PrintPicture fitted = PrintService::fitWhole(photo, QSizeF(288, 432), 3);
    EXPECT_EQ(fitted.image.size(), QSize(1272, 1908));
    EXPECT_EQ(fitted.points, QSizeF(1272 * 0.24, 1908 * 0.24));
    EXPECT_TRUE(isWhite(fitted.image.pixel(35, 500)));
    EXPECT_EQ(fitted.image.pixel(36, 54), qRgb(0, 0, 0));
    EXPECT_TRUE(isWhite(fitted.image.pixel(500, 53)));
    // The picture ends at 36 + 1199 = 1235 across and 54 + 1799 = 1853 down, so it is placed at
    // its full size and not scaled.
    EXPECT_EQ(fitted.image.pixel(1235, 1853), qRgb(0, 0, 0));
    EXPECT_TRUE(isWhite(fitted.image.pixel(1236, 1854)));

    // Landscape onto portrait paper: bands above and below, never turned.
    const PrintPicture landscape = PrintService::fitWhole(solidPicture(1800, 1200, Qt::black), QSizeF(288, 432), 3);
    // The picture's 1800 pixels set the paper's width, which makes the height 1800 × 1.5 = 2700.
    // With 3 % on each side that is 1908 × 2862. The 1200 rows of picture start at (2862 - 1200) /
    // 2 = 831, so row 100 is white and row 1431 is picture.
    EXPECT_EQ(landscape.image.width(), 1908);
    EXPECT_EQ(landscape.image.height(), 2862);
    EXPECT_TRUE(isWhite(landscape.image.pixel(954, 100)));
    EXPECT_EQ(landscape.image.pixel(954, 1431), qRgb(0, 0, 0));
}

TEST_F(PrintPreparationTest, ACompositeMadeAtTwiceItsSizeKeepsItsWholeBitmap) {
    // The compositor's pictures carry a device pixel ratio of 2: every step
    // still draws all of their pixels.
    QImage retina = solidPicture(600, 1800, QColor(30, 60, 200)).image;
    // With this ratio a painter takes the image as 300 × 900 unless told otherwise, which would
    // fill a quarter of the surface.
    retina.setDevicePixelRatio(2);
    const PrintPicture picture = PrintPicture::fromImage(retina);
    const QRgb blue = qRgb(30, 60, 200);

    const PrintPicture coded = PrintService::imageForPrinting(picture, QUrl(QStringLiteral("https://x.test/g")),
                                                              QStringLiteral("right"));
    // Both probes lie outside the 300 × 900 area that a picture drawn at half size would cover,
    // and away from the code at the bottom right.
    EXPECT_EQ(coded.image.pixel(598, 2), blue);
    EXPECT_EQ(coded.image.pixel(2, 1000), blue);

    const std::optional<PrintPicture> doubled = PrintService::doubledStrip(picture);
    ASSERT_TRUE(doubled);
    // These are the far corners of the first and the second copy, the places that stay bare if a
    // copy is drawn too small.
    EXPECT_EQ(doubled->image.pixel(598, 1798), blue);
    EXPECT_EQ(doubled->image.pixel(1198, 1798), blue);

    // The paper has the picture's own shape and the margin is 0, so no white border is due and the
    // far corner must be blue.
    const PrintPicture fitted = PrintService::fitWhole(picture, QSizeF(600, 1800), 0);
    EXPECT_EQ(fitted.image.pixel(fitted.image.width() - 2, fitted.image.height() - 2), blue);
}

TEST_F(PrintPreparationTest, PicturesThatCannotBeDrawnPassThroughUnchanged) {
    const QUrl gallery(QStringLiteral("https://app.vorquillane.com/gallery/g"));
    // 20000 × 20000 is more than a print surface may take; its pixels are never touched.
    const PrintPicture pictures[] = {PrintPicture{}, PrintPicture::fromImage(QImage(1, 60000, QImage::Format_RGB32)),
                                     PrintPicture::fromImage(QImage(20000, 20000, QImage::Format_RGB32))};
    for (const PrintPicture& picture : pictures) {
        const std::string size = std::to_string(picture.image.width()) + "x" + std::to_string(picture.image.height());
        // A null image gives a null address on both sides, so the same comparison covers the empty
        // picture.
        EXPECT_EQ(PrintService::fitWhole(picture, QSizeF(288, 432), 3).image.constBits(), picture.image.constBits())
            << size;
        // The tall picture is too large for fitWhole alone: on 4 × 6 paper with 3 % it would need
        // about 42400 × 63600 pixels. The other steps can still draw it, so it is left out here.
        if (picture.image.height() != 60000) {
            EXPECT_EQ(PrintService::imageForPrinting(picture, gallery, QStringLiteral("left")).image.constBits(),
                      picture.image.constBits())
                << size;
            EXPECT_FALSE(PrintService::doubledStrip(picture)) << size;
            PrinterCalibration calibration;
            // A scale other than 100 keeps this from being the identity, which would hand the
            // picture back whatever its size.
            calibration.scale = 95;
            EXPECT_EQ(calibration.apply(picture).image.constBits(), picture.image.constBits()) << size;
        }
    }
    // 1 / 60000 is far below 0.4, so this counts as a strip. Doubling only adds a second column,
    // and the 2 × 60000 surface can still be made.
    const std::optional<PrintPicture> strip =
        PrintService::doubledStrip(PrintPicture::fromImage(QImage(1, 60000, QImage::Format_RGB32)));
    ASSERT_TRUE(strip);
    EXPECT_EQ(strip->image.size(), QSize(2, 60000));
    // Paper without a width has no shape to fit to, so the picture comes back at 10 × 10 with no
    // margin added.
    EXPECT_EQ(PrintService::fitWhole(solidPicture(10, 10), QSizeF(0, 432), 3).image.size(), QSize(10, 10));
}

TEST_F(PrintPreparationTest, TheTestPageHasItsTicksDiagonalsAndBox) {
    const PrintPicture page = PrintService::testPageImage(QSizeF(1200, 1800));
    ASSERT_EQ(page.image.size(), QSize(1200, 1800));
    EXPECT_EQ(page.points, QSizeF(1200, 1800));
    // x = 330 lies halfway between the ticks at 300 and 360, so this reads the bare grey of the
    // page.
    EXPECT_EQ(page.image.pixel(330, 40), qRgb(153, 153, 153));
    // Ticks every 60 pixels at both edges: 21 positions from 0 to 1200.
    const auto tickAt = [&](int x, int y) {
        // A line may fall between two pixel columns, so the brightest of three counts. 170 is a
        // little above the page's grey of 153. The clamp keeps the positions 0 and 1200 inside the
        // columns 0 to 1199.
        int brightest = 0;
        for (int dx = -1; dx <= 1; ++dx) brightest = std::max(brightest, qRed(page.image.pixel(std::clamp(x + dx, 0, 1199), y)));
        return brightest > 170;
    };
    int ticks = 0;
    // A position counts only if it has a tick at the bottom and at the top, so a missing one at
    // either edge lowers the sum.
    for (int i = 0; i <= 20; ++i) ticks += tickAt(i * 60, 1790) && tickAt(i * 60, 10) ? 1 : 0;
    EXPECT_EQ(ticks, 21);
    EXPECT_FALSE(tickAt(330, 1790));
    EXPECT_FALSE(tickAt(300, 1700));   // ticks are 4 % of the height long
    // 150 / 1200 and 225 / 1800 are both 0.125, so the point lies on the diagonal from the top
    // left corner. High red with low green tells the line from the grey page.
    const QRgb diagonal = page.image.pixel(150, 225);
    EXPECT_GT(qRed(diagonal), 200);
    EXPECT_LT(qGreen(diagonal), 80);
    EXPECT_TRUE(isWhite(page.image.pixel(200, 720)));
    // The title's ink in its band, the hint's below it.
    const auto inkIn = [&](int top, int bottom) {
        // Every second column is read, so the result is about half of the ink. The grey page and
        // the red line have a red value above 100 and do not count.
        int dark = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 200; x < 1000; x += 2) dark += qRed(page.image.pixel(x, y)) < 100 ? 1 : 0;
        return dark;
    };
    // The limits are far below the 55200 samples in the title's band, which leaves room for
    // different fonts. No ink between rows 705 and 740 shows that the title does not start too
    // high.
    EXPECT_GT(inkIn(757, 895), 500);
    EXPECT_GT(inkIn(900, 1078), 100);
    EXPECT_EQ(inkIn(705, 740), 0);

    // Zero, negative, smaller than one pixel and larger than a print surface may be: each gives a
    // null image instead of a page.
    for (QSizeF empty : {QSizeF(0, 0), QSizeF(-5, 100), QSizeF(0.5, 0.5), QSizeF(20000, 20000)}) {
        EXPECT_TRUE(PrintService::testPageImage(empty).image.isNull()) << empty.width();
    }
}

TEST_F(PrintPreparationTest, MediaChoicesByCapabilitySource) {
    PrinterStore& store = PrinterStore::shared();
    PrinterCapabilities capabilities;
    capabilities.mediaOptions = {{QStringLiteral("strip"), QStringLiteral("2×6"), 150, 430},
                                 {QStringLiteral("w288h432"), QStringLiteral("4×6"), 288, 432}};
    // The choice is stored once and stays the same through the loop, so the different results
    // below come from the capability source alone.
    store.setPrintOptions({QStringLiteral("w288h432"), QStringLiteral("Fine")}, PrinterRole::main);
    // A PPD source puts the format and quality into the job's options and gives no paper size. The
    // source that just lists media does the reverse: 288 × 432 points and no options. The fallback
    // and a missing source give neither.
    const struct {
        std::optional<PrinterCapabilitiesSource> source;
        std::optional<QSizeF> paper;
        SystemPrinters::JobOptions options;
    } cases[] = {
        {PrinterCapabilitiesSource::cupsPPD, std::nullopt,
         {{"media", "w288h432"}, {"StpiShrinkOutput", "Crop"}, {"StpPrintSpeed", "Fine"}}},
        {PrinterCapabilitiesSource::mediaSupportedOnly, QSizeF(288, 432), {}},
        {PrinterCapabilitiesSource::builtInFallback, std::nullopt, {}},
        {std::nullopt, std::nullopt, {}},
    };
    for (const auto& c : cases) {
        capabilities.source = c.source;
        store.setCapabilities(capabilities, PrinterRole::main);
        EXPECT_EQ(PrintService::airPrintPaperSize(PrinterRole::main, std::nullopt, std::nullopt), c.paper);
        // A new set of options for each case, because applyPrintOptions writes into the one it is
        // given and entries of the PPD case would carry over.
        SystemPrinters::JobOptions options;
        PrintService::applyPrintOptions(options, PrinterRole::main, std::nullopt, std::nullopt);
        EXPECT_EQ(options, c.options);
        EXPECT_FALSE(PrintService::selectedFormatCutsStrips(PrinterRole::main, std::nullopt, std::nullopt));
    }
    capabilities.source = PrinterCapabilitiesSource::cupsPPD;
    capabilities.qualityJobAttribute = QStringLiteral("cupsPrintQuality");
    store.setCapabilities(capabilities, PrinterRole::main);
    // No quality is chosen now, so although the capabilities name an attribute for it, the job
    // carries the media entry alone.
    store.setPrintOptions({QStringLiteral("strip"), std::nullopt}, PrinterRole::main);
    SystemPrinters::JobOptions options;
    PrintService::applyPrintOptions(options, PrinterRole::main, std::nullopt, std::nullopt);
    EXPECT_EQ(options, (SystemPrinters::JobOptions{{"media", "strip"}}));
    EXPECT_TRUE(PrintService::selectedFormatCutsStrips(PrinterRole::main, std::nullopt, std::nullopt));
    // A stored format that is not among the printer's media options is not taken for one that cuts
    // strips.
    store.setPrintOptions({QStringLiteral("unknown"), std::nullopt}, PrinterRole::main);
    EXPECT_FALSE(PrintService::selectedFormatCutsStrips(PrinterRole::main, std::nullopt, std::nullopt));
}
