/*
 * Runs face detection on one portrait, alone, doubled, enlarged and tiled, so that the number and
 * place of the faces are known beforehand. Finds come as fractions of the picture's size measured
 * from the bottom left, and the tests turn them into pixels where a size or place in pixels
 * matters. The landmark search adds outline points for each feature, while the rectangle search
 * gives boxes alone. The last two tests use pictures large enough to be searched in parts, where
 * the finds of the parts must be merged without losing or repeating a face.
 */
#include "Platform/FaceDetector.h"
#include "TestEnvironment.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace {

// A file that cannot be read gives a null image and no error, so the first test asserts that the
// picture loaded before it relies on it.
QImage faceDetectorPortrait() {
    return QImage(TestEnvironment::fixturePath(QStringLiteral("astronaut.jpg")));
}

}  // namespace

TEST(FaceDetector, FindsTheAstronautsFaceWithItsLandmarkRegions) {
    const QImage portrait = faceDetectorPortrait();
    ASSERT_FALSE(portrait.isNull());
    const QList<FaceDetector::Observation> faces = FaceDetector::detectLandmarks(portrait);
    ASSERT_EQ(faces.size(), 1);
    const FaceDetector::Observation& face = faces.first();
    // Her face is in the upper middle of the portrait (origin bottom left).
    EXPECT_GT(face.boundingBox.center().x(), 0.3);
    EXPECT_LT(face.boundingBox.center().x(), 0.7);
    EXPECT_GT(face.boundingBox.center().y(), 0.5);
    // The box width is a fraction, so it is multiplied by the picture's width to give pixels.
    EXPECT_GT(face.boundingBox.width() * portrait.width(), 60);

    // Each region may be absent, and all of those read below are dereferenced, so the test stops
    // here if one is missing.
    ASSERT_TRUE(face.faceContour && face.leftEye && face.rightEye && face.leftEyebrow && face.rightEyebrow &&
                face.outerLips);
    EXPECT_EQ(face.faceContour->normalizedPoints.size(), 17);
    EXPECT_EQ(face.leftEyebrow->normalizedPoints.size(), 5);
    EXPECT_EQ(face.rightEyebrow->normalizedPoints.size(), 5);
    EXPECT_EQ(face.leftEye->normalizedPoints.size(), 6);
    EXPECT_EQ(face.rightEye->normalizedPoints.size(), 6);
    EXPECT_EQ(face.outerLips->normalizedPoints.size(), 12);

    // Bottom-left origin: eyes above the lips, the jaw's ends above its chin,
    // the left eye left of the right one.
    const auto meanY = [](const FaceDetector::Region& region) {
        double sum = 0;
        for (const QPointF& p : region.normalizedPoints) sum += p.y();
        return sum / region.normalizedPoints.size();
    };
    EXPECT_GT(meanY(*face.leftEye), meanY(*face.outerLips));
    EXPECT_GT(meanY(*face.leftEyebrow), meanY(*face.leftEye));
    // Of the 17 contour points, index 8 is the middle one, the chin, and index 0 is one end of the
    // jaw.
    EXPECT_GT(face.faceContour->normalizedPoints.first().y(), face.faceContour->normalizedPoints[8].y());
    // Left is the picture's left, not the person's.
    EXPECT_LT(face.leftEye->normalizedPoints.first().x(), face.rightEye->normalizedPoints.first().x());

    const QList<QPointF> pixels = face.leftEye->pointsInImage(QSizeF(portrait.size()));
    EXPECT_DOUBLE_EQ(pixels.first().x(), face.leftEye->normalizedPoints.first().x() * portrait.width());
}

TEST(FaceDetector, CountsFacesAndFindsNoneInABlankPicture) {
    const QImage one = faceDetectorPortrait();
    QImage two(one.width() * 2, one.height(), QImage::Format_RGB32);
    QPainter painter(&two);
    painter.drawImage(0, 0, one);
    painter.drawImage(one.width(), 0, one);
    // Painting has to end before the image is read. The two copies cover the whole picture, so no
    // uninitialised pixels remain.
    painter.end();
    EXPECT_EQ(FaceDetector::detectRectangles(two).size(), 2);
    EXPECT_EQ(FaceDetector::detectLandmarks(two).size(), 2);

    QImage blank(200, 150, QImage::Format_RGB32);
    blank.fill(Qt::gray);
    // The counter is not reset between tests, so only its growth is checked. A null picture counts
    // as a detection too, hence two more.
    const quint64 before = FaceDetector::detectionCount();
    EXPECT_TRUE(FaceDetector::detectRectangles(blank).isEmpty());
    EXPECT_TRUE(FaceDetector::detectLandmarks(QImage()).isEmpty());
    EXPECT_EQ(FaceDetector::detectionCount(), before + 2);
    EXPECT_TRUE(FaceDetector::hasLandmarkModel());
}

TEST(FaceDetector, LargePicturesSearchedInPartsFindEachFaceOnce) {
    // 2.9 megapixels: searched in parts at once, the finds merged.
    const QImage one = faceDetectorPortrait();
    QImage two(2400, 1200, QImage::Format_RGB32);
    QPainter painter(&two);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(0, 0, 1200, 1200), one);
    painter.drawImage(QRect(1200, 0, 1200, 1200), one);
    painter.end();
    const QList<QRectF> faces = FaceDetector::detectRectangles(two);
    ASSERT_EQ(faces.size(), 2);
    // The order of the finds is not assumed: the face whose centre lies below 0.5 is the left one.
    const QRectF left = faces[0].center().x() < 0.5 ? faces[0] : faces[1];
    const QRectF right = faces[0].center().x() < 0.5 ? faces[1] : faces[0];
    // The same place in both halves, and the size the small portrait shows.
    EXPECT_NEAR(left.center().x() + 0.5, right.center().x(), 0.01);
    EXPECT_NEAR(left.center().y(), right.center().y(), 0.01);
    const QList<QRectF> small = FaceDetector::detectRectangles(one);
    ASSERT_EQ(small.size(), 1);
    // The left copy fills half the width, so its x and width fractions are half those of the
    // single portrait: a centre at 0.25 here is 0.5 there.
    EXPECT_NEAR(left.center().x() * 2, small.first().center().x(), 0.03);
    EXPECT_NEAR(left.width() * 2, small.first().width(), 0.05);
}

TEST(FaceDetector, FacesAcrossTheWholeWidthOfALargePictureAreEachFoundOnce) {
    // 24 copies of one 400-pixel portrait (faces of about 90 pixels, found
    // on the finest levels, which are scanned in strips side by side), each
    // row shifted 40 pixels further right, so that faces sit across every
    // part of the width: each is found exactly once, in the same place
    // within its copy.
    QImage portrait(400, 400, QImage::Format_RGB32);
    {
        QPainter painter(&portrait);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(portrait.rect(), faceDetectorPortrait());
    }
    QImage picture(1920, 2560, QImage::Format_RGB32);
    picture.fill(QColor(96, 104, 112));
    QList<QPoint> origins;
    {
        QPainter painter(&picture);
        for (int row = 0; row < 6; ++row) {
            for (int column = 0; column < 4; ++column) {
                // Copies are 400 pixels wide at steps of 464 and 424, so they never overlap. The
                // last one starts at x = 16 + 1392 + 200 = 1608 and would end at 2008, past the
                // 1920 of the picture, so its right 88 pixels are cut off, clear of the face near
                // its middle.
                const QPoint origin(16 + 464 * column + 40 * row, 16 + 424 * row);
                painter.drawImage(origin, portrait);
                origins.append(origin);
            }
        }
    }
    const QList<QRectF> faces = FaceDetector::detectRectangles(picture);
    ASSERT_EQ(faces.size(), origins.size());
    const auto inPixels = [&picture](const QRectF& face) {
        // Turns a box measured from the bottom left into one measured from the top left, as QPoint
        // origins are. With y 0.6 and height 0.1, the top edge is at 0.3 of the height, pixel 768
        // of 2560.
        return QRectF(face.x() * picture.width(), (1 - face.y() - face.height()) * picture.height(),
                      face.width() * picture.width(), face.height() * picture.height());
    };
    std::optional<QRectF> first;
    for (const QPoint& origin : origins) {
        // Since the copies do not overlap, a face centre lies in one copy at most. Together with
        // the equal counts above, a find in every copy means one find in each.
        const auto found = std::find_if(faces.begin(), faces.end(), [&](const QRectF& face) {
            return QRectF(origin, QSizeF(400, 400)).contains(inPixels(face).center());
        });
        ASSERT_NE(found, faces.end()) << origin.x() << "," << origin.y();
        const QRectF within = inPixels(*found).translated(-origin);
        // The first copy's face becomes the reference, and the others may differ from it by 8
        // pixels.
        if (!first) first = within;
        EXPECT_NEAR(within.x(), first->x(), 8) << origin.x() << "," << origin.y();
        EXPECT_NEAR(within.y(), first->y(), 8) << origin.x() << "," << origin.y();
        EXPECT_NEAR(within.width(), first->width(), 8) << origin.x() << "," << origin.y();
    }
}
