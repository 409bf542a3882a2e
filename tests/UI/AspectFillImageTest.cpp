// AspectFillImage drawn in a real window: filled and cut, fitted and
// letterboxed, rounded, and a picture far larger than its place scaled down
// once before it becomes a texture.

#include "InlineQmlView.h"
#include "UI/AspectFillImage.h"

#include <QPainter>

namespace {

// Left half red, right half blue, a green band over the middle third of its
// width (so a fill that cuts the sides shows mostly green).
QImage halvesWithBand(QSize size) {
    QImage picture(size, QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.fillRect(QRect(0, 0, size.width() / 2, size.height()), QColor(220, 0, 0));
    painter.fillRect(QRect(size.width() / 2, 0, size.width() - size.width() / 2, size.height()), QColor(0, 0, 220));
    painter.fillRect(QRect(size.width() / 3, 0, size.width() / 3, size.height()), QColor(0, 200, 0));
    return picture;
}

bool aspectNear(QColor a, QColor b) {
    return std::abs(a.red() - b.red()) <= 8 && std::abs(a.green() - b.green()) <= 8 &&
           std::abs(a.blue() - b.blue()) <= 8;
}

class AspectFillImageTest : public ::testing::Test {
protected:
    AspectFillImage* show(const QImage& picture, const QString& properties) {
        const QString qml = QStringLiteral("import QtQuick\nimport Vorquillane\n"
                                           "Rectangle { color: \"#FFFFFF\"\n"
                                           "  AspectFillImage { objectName: \"picture\"; x: 10; y: 10; "
                                           "width: 100; height: 100; %1 } }")
                                .arg(properties);
        if (!view.create(qml.toUtf8(), 120, 120)) return nullptr;
        auto* item = view.child<AspectFillImage>("picture");
        if (item) item->setImage(picture);
        return item;
    }
    InlineQmlView view;
};

}  // namespace

TEST_F(AspectFillImageTest, FillsCutAtTheSidesOrFitsLetterboxed) {
    // 300 × 100 into 100 × 100: the fill shows the middle third, the fit the
    // whole picture 100 × 33 in the middle.
    AspectFillImage* item = show(halvesWithBand(QSize(300, 100)), QString());
    ASSERT_NE(item, nullptr);
    QImage shot = view.grab();
    EXPECT_TRUE(aspectNear(shot.pixelColor(15, 60), QColor(0, 200, 0))) << shot.pixelColor(15, 60).name().toStdString();
    EXPECT_TRUE(aspectNear(shot.pixelColor(105, 60), QColor(0, 200, 0)));
    EXPECT_TRUE(aspectNear(shot.pixelColor(60, 12), QColor(0, 200, 0)));

    item->setFit(true);
    shot = view.grab();
    EXPECT_TRUE(aspectNear(shot.pixelColor(14, 60), QColor(220, 0, 0)));
    EXPECT_TRUE(aspectNear(shot.pixelColor(60, 60), QColor(0, 200, 0)));
    EXPECT_TRUE(aspectNear(shot.pixelColor(106, 60), QColor(0, 0, 220)));
    EXPECT_EQ(shot.pixelColor(60, 20), QColor(Qt::white));   // the letterbox
    EXPECT_EQ(shot.pixelColor(60, 100), QColor(Qt::white));

    // A new picture replaces the texture.
    QImage grey(50, 50, QImage::Format_RGB32);
    grey.fill(QColor(90, 90, 90));
    item->setFit(false);
    item->setImage(grey);
    shot = view.grab();
    EXPECT_TRUE(aspectNear(shot.pixelColor(60, 60), QColor(90, 90, 90)));

    // No picture draws nothing.
    item->setImage(QImage());
    shot = view.grab();
    EXPECT_EQ(shot.pixelColor(60, 60), QColor(Qt::white));
}

TEST_F(AspectFillImageTest, ARoundedPictureIsCutAtItsCorners) {
    QImage black(100, 100, QImage::Format_RGB32);
    black.fill(Qt::black);
    ASSERT_NE(show(black, QStringLiteral("radius: 30")), nullptr);
    const QImage shot = view.grab();
    EXPECT_EQ(shot.pixelColor(11, 11), QColor(Qt::white));     // outside the rounded corner
    EXPECT_EQ(shot.pixelColor(108, 108), QColor(Qt::white));
    EXPECT_EQ(shot.pixelColor(60, 11), QColor(Qt::black));     // the straight top edge
    EXPECT_EQ(shot.pixelColor(60, 60), QColor(Qt::black));
}

TEST_F(AspectFillImageTest, APictureFarLargerThanItsPlaceIsScaledToItFirst) {
    const QImage big = halvesWithBand(QSize(3000, 1000));
    // Filled: the middle third, scaled to the place's pixels.
    AspectFillImage::Drawing drawn = AspectFillImage::drawing(big, QSizeF(100, 100), 0, false, 2);
    EXPECT_EQ(drawn.picture.size(), QSize(200, 200));
    EXPECT_EQ(drawn.source, QRectF(0, 0, 200, 200));
    EXPECT_EQ(drawn.target, QRectF(0, 0, 100, 100));
    EXPECT_TRUE(aspectNear(drawn.picture.pixelColor(100, 100), QColor(0, 200, 0)));
    // Fitted: the whole picture at the letterboxed place's pixels.
    drawn = AspectFillImage::drawing(big, QSizeF(100, 100), 0, true, 1);
    EXPECT_EQ(drawn.picture.size(), QSize(100, 34));
    EXPECT_NEAR(drawn.target.height(), 33.33, 0.01);
    // A picture near its place's size is used as it is, with its shown part.
    const QImage small = halvesWithBand(QSize(300, 100));
    drawn = AspectFillImage::drawing(small, QSizeF(100, 100), 0, false, 1);
    EXPECT_EQ(drawn.picture.cacheKey(), small.cacheKey());
    EXPECT_EQ(drawn.source, QRectF(100, 0, 100, 100));
    // Nothing to draw.
    EXPECT_TRUE(AspectFillImage::drawing(QImage(), QSizeF(100, 100), 0, false, 1).picture.isNull());
    EXPECT_TRUE(AspectFillImage::drawing(small, QSizeF(0, 100), 0, false, 1).picture.isNull());

    // In a window the big picture shows as the small one does.
    ASSERT_NE(show(big, QString()), nullptr);
    const QImage shot = view.grab();
    EXPECT_TRUE(aspectNear(shot.pixelColor(60, 60), QColor(0, 200, 0)));
    EXPECT_TRUE(aspectNear(shot.pixelColor(15, 60), QColor(0, 200, 0)));
}
