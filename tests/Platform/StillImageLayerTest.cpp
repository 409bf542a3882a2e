// A still picture on screen: filled and cut, or fitted whole, one texture
// upload per new picture, and nothing at all for an empty one.

#include "InlineQmlView.h"
#include "Platform/StillImageLayer.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

// Left half red, right half blue.
QImage halvesPicture(int width, int height) {
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) picture.setPixel(x, y, x < width / 2 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
    return picture;
}

}  // namespace

TEST(StillImageLayer, FitsAPictureAsTheLargestCentredRectangle) {
    const struct {
        QSizeF picture, item;
        QRectF fitted;
    } cases[] = {
        {{1200, 1800}, {1600, 900}, {500, 0, 600, 900}},
        {{1920, 1080}, {900, 1600}, {0, 546.875, 900, 506.25}},
        {{100, 100}, {100, 100}, {0, 0, 100, 100}},
        {{0, 0}, {100, 100}, {}},
        {{100, 100}, {0, 0}, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(StillImageLayer::fittedRect(c.picture, c.item), c.fitted);
}

TEST(StillImageLayer, DrawsEachNewPictureOnceAndNothingForAnEmptyOne) {
    InlineQmlView view;
    ASSERT_TRUE(view.create("import QtQuick\nimport Vorquillane\n"
                            "Rectangle { color: \"black\"\n"
                            "  StillImageLayer { objectName: \"layer\"; anchors.fill: parent } }",
                            400, 200));
    auto* layer = view.child<StillImageLayer>("layer");
    ASSERT_TRUE(layer);

    // A square picture filling a 2:1 item: its middle half, red left and blue right.
    const QImage square = halvesPicture(200, 200);
    layer->setImage(square);
    QImage shot = view.grab();
    EXPECT_EQ(layer->uploads(), 1);
    EXPECT_EQ(shot.pixel(10, 100), qRgb(255, 0, 0));
    EXPECT_EQ(shot.pixel(390, 100), qRgb(0, 0, 255));

    // The same picture again: no new texture.
    layer->setImage(square);
    view.grab();
    EXPECT_EQ(layer->uploads(), 1);

    // Fitted: the whole square in the middle, black at the sides.
    layer->setFillMode(StillImageLayer::FillMode::Fit);
    shot = view.grab();
    EXPECT_EQ(layer->uploads(), 1);
    EXPECT_EQ(shot.pixel(50, 100), qRgb(0, 0, 0));
    EXPECT_EQ(shot.pixel(110, 100), qRgb(255, 0, 0));
    EXPECT_EQ(shot.pixel(290, 100), qRgb(0, 0, 255));
    EXPECT_EQ(shot.pixel(350, 100), qRgb(0, 0, 0));

    // Empty pictures leave what lies below.
    for (const QImage& empty : {QImage(), QImage(0, 0, QImage::Format_RGB32)}) {
        layer->setImage(empty);
        shot = view.grab();
        EXPECT_EQ(shot.pixel(200, 100), qRgb(0, 0, 0));
    }
    layer->setImage(halvesPicture(64, 64));
    view.grab();
    EXPECT_EQ(layer->uploads(), 2);
    EXPECT_TRUE(TestEnvironment::takeWarnings().isEmpty());
}
