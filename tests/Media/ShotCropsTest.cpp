// Shots cut to the shape of their photo slot or of an output size.

#include "Media/TemplateCompositor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A grey picture whose pixel value tells its column (x / 16) and row (y / 16),
// so a cut shows where it came from.
QImage columnCoded(int width, int height, double devicePixelRatio = 1) {
    // Blocks of 16 x 16 pixels share one code, which grows by 1 per block to the right and by 7
    // per block down. A row of 4000 pixels has 250 blocks, so no code repeats within it.
    QImage image(width, height, QImage::Format_Grayscale8);
    for (int y = 0; y < height; ++y) {
        uchar* row = image.scanLine(y);
        for (int x = 0; x < width; ++x) row[x] = uchar((x / 16 + y / 16 * 7) % 256);
    }
    image.setDevicePixelRatio(devicePixelRatio);
    return image;
}

// This must stay the same formula as in columnCoded, since it predicts what a pixel of the uncut
// picture holds.
uchar codeAt(int x, int y) { return uchar((x / 16 + y / 16 * 7) % 256); }

// It reads one byte per pixel, so it suits only the grey pictures.
uchar codeIn(const QImage& image, int x, int y) { return image.constScanLine(y)[x]; }

RemoteTemplate cropDesign(QList<std::pair<double, double>> slotSizes) {
    RemoteTemplate design;
    design.id = QStringLiteral("crops");
    for (qsizetype i = 0; i < slotSizes.size(); ++i)
        design.elements.append(RemoteTemplateElement::newPhotoSlot(0, 0, slotSizes[i].first, slotSizes[i].second, i));
    return design;
}

}  // namespace

TEST(ShotCrops, CutsCentredToTheSlotShape) {
    const QImage shot = columnCoded(4000, 3000);
    // The cut keeps the whole of one side and centres the other. For the 400 x 600 slot the height
    // stays 3000, the width becomes 3000 * 400 / 600 = 2000, and the left edge is (4000 - 2000) /
    // 2 = 1000.
    const struct {
        const char* name;
        double slotWidth, slotHeight;
        QRect cut;
    } cases[] = {
        {"portrait slot 400 x 600", 400, 600, QRect(1000, 0, 2000, 3000)},
        {"square slot", 500, 500, QRect(500, 0, 3000, 3000)},
        {"wide slot 16:9", 1600, 900, QRect(0, 375, 4000, 2250)},
        {"same shape", 40, 30, QRect(0, 0, 4000, 3000)},
    };
    for (const auto& c : cases) {
        const std::optional<QImage> cut =
            TemplateCompositor::croppedToMatchTemplate(shot, cropDesign({{c.slotWidth, c.slotHeight}}), 0);
        ASSERT_TRUE(cut) << c.name;
        EXPECT_EQ(cut->size(), c.cut.size()) << c.name;
        // The first and last pixels pin down both ends of the cut. QRect's right() and bottom()
        // name the last pixel inside, so they need no further subtraction.
        EXPECT_EQ(codeIn(*cut, 0, 0), codeAt(c.cut.left(), c.cut.top())) << c.name;
        EXPECT_EQ(codeIn(*cut, cut->width() - 1, cut->height() - 1), codeAt(c.cut.right(), c.cut.bottom())) << c.name;
        EXPECT_EQ(cut->devicePixelRatio(), 1.0) << c.name;
    }
}

TEST(ShotCrops, HalfPixelsWidenTheCutAndTheResultHasOnePointPerPixel) {
    // A square centred in 1001 columns would run from 0.5 to 1000.5. Widened to whole pixels it
    // takes in all 1001, so the result is not quite square.
    const std::optional<QImage> cut = TemplateCompositor::croppedToAspect(columnCoded(1001, 1000), 1.0);
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->size(), QSize(1001, 1000));
    EXPECT_EQ(cut->deviceIndependentSize(), QSizeF(1001, 1000));

    // A shot with two pixels per point comes back at one point per pixel.
    const std::optional<QImage> whole = TemplateCompositor::croppedToAspect(columnCoded(800, 600, 2.0), 4.0 / 3.0);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->size(), QSize(800, 600));
    EXPECT_EQ(whole->deviceIndependentSize(), QSizeF(800, 600));

    // Colour shots keep their format and pixels.
    QImage colour(300, 100, QImage::Format_RGB32);
    colour.fill(Qt::red);
    // The square cut from 300 x 100 starts at column 100, so the marked pixel at 150 turns up at
    // 50.
    colour.setPixel(150, 50, qRgb(1, 2, 3));
    const std::optional<QImage> square = TemplateCompositor::croppedToAspect(colour, 1.0);
    ASSERT_TRUE(square);
    EXPECT_EQ(square->format(), QImage::Format_RGB32);
    EXPECT_EQ(square->pixel(50, 50), qRgb(1, 2, 3));
}

TEST(ShotCrops, WhatGivesNothing) {
    const QImage shot = columnCoded(64, 48);
    const RemoteTemplate three = cropDesign({{10, 10}, {10, 20}, {20, 10}});
    // With three slots the valid indexes are 0 to 2; one past the end and a negative one both give
    // nothing.
    EXPECT_FALSE(TemplateCompositor::croppedToMatchTemplate(shot, three, 3));
    EXPECT_FALSE(TemplateCompositor::croppedToMatchTemplate(shot, three, -1));
    EXPECT_TRUE(TemplateCompositor::croppedToMatchTemplate(shot, three, 2));
    EXPECT_FALSE(TemplateCompositor::croppedToMatchTemplate(shot, cropDesign({{10, 0}}), 0));
    EXPECT_FALSE(TemplateCompositor::croppedToMatchTemplate(shot, cropDesign({{-10, 10}}), 0));
    // NaN fails every ordered comparison, so a plain "not above zero" test written as <= 0 would
    // let it through.
    EXPECT_FALSE(TemplateCompositor::croppedToMatchTemplate(shot, cropDesign({{std::nan(""), 10}}), 0));
    for (double aspect : {0.0, -1.0, std::nan(""), std::numeric_limits<double>::infinity()})
        EXPECT_FALSE(TemplateCompositor::croppedToAspect(shot, aspect)) << aspect;
    EXPECT_FALSE(TemplateCompositor::croppedToAspect(QImage(), 1.0));
    // A cut thinner than a pixel is still at least one pixel.
    const std::optional<QImage> sliver = TemplateCompositor::croppedToAspect(shot, 1e-6);
    // The exact width is 48 * 0.000001 pixels, which must not round down to an empty image.
    ASSERT_TRUE(sliver);
    EXPECT_EQ(sliver->height(), 48);
    EXPECT_GE(sliver->width(), 1);
}
