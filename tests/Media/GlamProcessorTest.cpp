/*
 * Exercises face retouching at two levels: whole pictures through apply, and the steps beneath it
 * (geometry, box, glamDelta) on made-up boxes and planes whose results can be worked out by hand.
 * The picture tests depend on real face detection, so the ones that need a face first check that
 * one was found or that the picture changed. Unchanged results are recognised by QImage::cacheKey,
 * which stays equal while two images share the same data, so a pixel-identical copy would not
 * pass. Two tests also read the process-wide detection count and compare it before and after.
 */
#include "EffectTests.h"
#include "Media/GlamProcessor.h"

#include <QRegion>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <cmath>

using Plane = GlamProcessor::Plane;

namespace {

// Two faces on a picture small enough to be searched as it is (960 wide).
QImage glamTwoFaces() { return EffectTests::twoAstronauts().scaled(960, 480, Qt::IgnoreAspectRatio, Qt::SmoothTransformation); }

// Calls value once for each pixel as (x, y), row by row, so a test can state a plane as a formula.
Plane glamPlane(int width, int height, const std::function<float(int, int)>& value) {
    Plane plane(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) plane.at(x, y) = value(x, y);
    return plane;
}

// Compares the two planes element by element over a's count, so b must have at least as many
// elements. A result of 0 means they are exactly equal, which the tests use where no rounding
// difference is allowed.
float glamLargestDifference(const Plane& a, const Plane& b) {
    float largest = 0;
    for (std::size_t i = 0; i < a.count(); ++i) largest = std::max(largest, std::abs(a.data()[i] - b.data()[i]));
    return largest;
}

// All three channels carry the same ripple of at most 0.05 around their own base, so red stays
// within 0.73 to 0.83 and its distance to green is 0.18 up to rounding. The ripple gives the
// smoothing some texture to work on; a flat patch could hide a difference between two amounts.
GlamProcessor::RGB glamSkinPatch() {
    const auto wave = [](float base) {
        return [base](int x, int y) { return base + 0.05f * std::sin(x * 0.7f) * std::cos(y * 0.3f); };
    };
    return {glamPlane(120, 140, wave(0.78f)), glamPlane(120, 140, wave(0.6f)), glamPlane(120, 140, wave(0.5f))};
}

}  // namespace

TEST(GlamProcessor, RetouchesOnlyInsideTheFaceRegions) {
    const QImage photo = glamTwoFaces();
    const QList<FaceDetector::Observation> faces = FaceDetector::detectLandmarks(photo);
    ASSERT_EQ(faces.size(), 2);
    // The union of both face regions, so a pixel covered by either one may change, even where they
    // overlap.
    QRegion regions;
    for (const FaceDetector::Observation& face : faces) {
        const std::optional<GlamProcessor::FaceGeometry> geometry =
            GlamProcessor::geometry(face, photo.width(), photo.height());
        ASSERT_TRUE(geometry.has_value());
        regions += geometry->region();
    }

    const QImage result = GlamProcessor::apply(photo, 80, true);
    ASSERT_EQ(result.size(), photo.size());
    EXPECT_EQ(result.format(), QImage::Format_RGBA8888_Premultiplied);
    // The photo has to be in the result's pixel format before the rows are compared as raw 32-bit
    // words; otherwise a different channel order would count as a change.
    const QImage drawn = photo.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    int changedInside = 0;
    for (int y = 0; y < photo.height(); ++y) {
        const QRgb* before = reinterpret_cast<const QRgb*>(drawn.constScanLine(y));
        const QRgb* after = reinterpret_cast<const QRgb*>(result.constScanLine(y));
        for (int x = 0; x < photo.width(); ++x) {
            if (regions.contains(QPoint(x, y))) {
                changedInside += before[x] != after[x];
            } else {
                // Exact equality, with no tolerance: outside the regions even a rounding step of
                // one level fails, and the assertion ends the test at the first such pixel.
                ASSERT_EQ(before[x], after[x]) << x << "," << y;
            }
        }
    }
    // Both faces were worked on.
    for (const QRect& region : regions) {
        // QRegion hands out its area as rectangles that do not overlap. Face regions at different
        // heights are split into strips, so this may check a part of a face's region rather than
        // the whole.
        EXPECT_GT(EffectTests::largestChannelDifference(drawn, result, region), 4);
    }
    EXPECT_GT(changedInside, 2000);
}

TEST(GlamProcessor, IntensityAbove100IsCappedAndZeroRunsNoDetection) {
    const QImage photo = glamTwoFaces();
    EXPECT_EQ(GlamProcessor::apply(photo, 150, false), GlamProcessor::apply(photo, 100, false));
    // Shows that intensity matters on this photo. Without it, the equality of 150 and 100 would
    // also hold if apply ignored the value.
    EXPECT_NE(GlamProcessor::apply(photo, 100, false), GlamProcessor::apply(photo, 40, false));

    // Read only after the calls above, which may run detections of their own; from here on the
    // count must stand still.
    const quint64 detections = FaceDetector::detectionCount();
    EXPECT_EQ(GlamProcessor::apply(photo, 0, true).cacheKey(), photo.cacheKey());
    EXPECT_EQ(GlamProcessor::apply(photo, -5, true).cacheKey(), photo.cacheKey());
    // applyImage reports that nothing was done with an empty optional, where apply hands back the
    // picture itself.
    EXPECT_FALSE(GlamProcessor::applyImage(photo, 0, true).has_value());
    EXPECT_EQ(FaceDetector::detectionCount(), detections);
}

TEST(GlamProcessor, PicturesWithoutARetouchableFaceComeBackUnchanged) {
    const QImage blank = EffectTests::filled(QSize(640, 480), QColor(200, 170, 150));
    EXPECT_EQ(GlamProcessor::apply(blank, 60, true).cacheKey(), blank.cacheKey());
    EXPECT_TRUE(GlamProcessor::apply(QImage(), 60, true).isNull());
    const QImage one = EffectTests::filled(QSize(1, 1), QColor(200, 170, 150));
    EXPECT_EQ(GlamProcessor::apply(one, 60, true).cacheKey(), one.cacheKey());
    // The astronaut shrunk until her face is too small to be found.
    const QImage tiny = EffectTests::astronaut().scaled(200, 200);
    EXPECT_EQ(GlamProcessor::apply(tiny, 60, true).cacheKey(), tiny.cacheKey());
}

TEST(GlamProcessor, LargePhotosAreSearchedOnASmallCopyAndKeepTheirPointSize) {
    // A close-up: her face about 45 % of a 3000-pixel square, so the working
    // copy is taken from the small search copy.
    const QImage closeUp = EffectTests::astronaut().copy(150, 40, 210, 210).scaled(3000, 3000, Qt::IgnoreAspectRatio,
                                                                                   Qt::SmoothTransformation);
    QImage photo = closeUp;
    // Only photo gets the ratio. closeUp keeps its own and serves below as the unscaled reference
    // for the pixel comparison.
    photo.setDevicePixelRatio(2.0);
    const QImage result = GlamProcessor::apply(photo, 70, true);
    ASSERT_NE(result.cacheKey(), photo.cacheKey());
    EXPECT_EQ(result.size(), photo.size());
    EXPECT_EQ(result.devicePixelRatio(), 2.0);
    const QImage drawn = closeUp.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    EXPECT_GT(EffectTests::largestChannelDifference(drawn, result, QRect(1200, 1200, 600, 600)), 4);

    // A wide picture with a smaller face: the working copy comes from the full picture.
    QImage wide(2200, 1200, QImage::Format_RGB32);
    // A new QImage has undefined pixels, so the fill must come before the painting. It also gives
    // the flat left part that is compared at the end.
    wide.fill(QColor(40, 60, 90));
    {
        // The inner block ends the painter before the picture is handed on. The astronaut covers
        // columns 700 to 1899, so the 600 columns checked below lie wholly in the flat fill.
        QPainter painter(&wide);
        painter.drawImage(QRect(700, 0, 1200, 1200), EffectTests::astronaut());
    }
    const QImage wideResult = GlamProcessor::apply(wide, 70, false);
    ASSERT_NE(wideResult.cacheKey(), wide.cacheKey());
    const QImage wideDrawn = wide.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    EXPECT_EQ(EffectTests::largestChannelDifference(wideDrawn, wideResult, QRect(0, 0, 600, 1200)), 0);
}

TEST(GlamProcessor, FaceRegionsAreClippedToThePictureAndSmallOnesSkipped) {
    const auto observation = [](QRectF box) {
        FaceDetector::Observation face;
        face.boundingBox = box;
        return face;
    };
    // 1000 × 800 picture; boxes normalised, origin bottom left.
    const std::optional<GlamProcessor::FaceGeometry> inside =
        GlamProcessor::geometry(observation(QRectF(0.4, 0.4, 0.2, 0.25)), 1000, 800);
    ASSERT_TRUE(inside.has_value());
    // The box spans x 400 to 600 and, once y is flipped, 280 to 480. The region adds 90 pixels at
    // each side, 120 above and 70 below, which gives 310 to 690 and 160 to 550.
    EXPECT_EQ(inside->region(), QRect(310, 160, 380, 390));
    EXPECT_EQ(inside->workWidth, 380);   // face 200 wide: no shrinking
    EXPECT_EQ(inside->workHeight, 390);

    const std::optional<GlamProcessor::FaceGeometry> corner =
        GlamProcessor::geometry(observation(QRectF(0.9, 0.85, 0.2, 0.25)), 1000, 800);
    ASSERT_TRUE(corner.has_value());
    // Here the face spans x 900 to 1100 and y -80 to 120. With the same margins the region would
    // be 810 to 1190 by -200 to 190, and cutting it to the picture leaves 190 by 190.
    EXPECT_EQ(corner->region(), QRect(810, 0, 190, 190));

    // Faces 40 pixels wide are skipped, 41 are not.
    EXPECT_FALSE(GlamProcessor::geometry(observation(QRectF(0.25, 0.25, 0.5, 0.5)), 80, 80));
    EXPECT_TRUE(GlamProcessor::geometry(observation(QRectF(0.25, 0.25, 0.5, 0.5)), 82, 82));
    // Only 10 columns of the region are left inside the picture.
    EXPECT_FALSE(GlamProcessor::geometry(observation(QRectF(1.0125, 0.5, 0.05, 0.05)), 1000, 800));

    // A large face is worked on at 380 pixels of face width.
    const std::optional<GlamProcessor::FaceGeometry> large =
        GlamProcessor::geometry(observation(QRectF(0.25, 0.2, 0.5, 0.5)), 4000, 3000);
    ASSERT_TRUE(large.has_value());
    // The face is 2000 pixels wide, so the scale is 0.19, and a region of about 3800 pixels
    // shrinks to about 722. The expectation repeats the float arithmetic and the truncation,
    // because computing in double could land one pixel off.
    EXPECT_EQ(large->workWidth, int(float(380.0 / 2000.0) * float(large->regionWidth)));

    // Without a face contour nothing is retouched.
    QImage full(1000, 800, QImage::Format_RGBA8888_Premultiplied);
    full.fill(Qt::white);
    EXPECT_FALSE(GlamProcessor::retouch(observation(QRectF(0.4, 0.4, 0.2, 0.25)), QImage(), full, 0.5f, true));
}

TEST(GlamProcessor, BoxMeansOverAClampedRadiusWithRepeatedEdges) {
    const Plane plane = glamPlane(5, 100, [](int x, int y) { return float(x + 10 * y); });
    // The shorter side limits the radius: a window of 2 × 2 + 1 = 5 just spans the 5 columns, so
    // the requested 10 becomes 2.
    EXPECT_EQ(GlamProcessor::boxRadius(5, 100, 10), 2);
    // The box filter applies the same limit by itself. The next check proves that the radius does
    // change this plane, so the equality means something.
    EXPECT_EQ(glamLargestDifference(GlamProcessor::box(plane, 10), GlamProcessor::box(plane, 2)), 0.0f);
    EXPECT_GT(glamLargestDifference(GlamProcessor::box(plane, 1), GlamProcessor::box(plane, 2)), 1.0f);
    // The corner's 5 × 5 window repeats row 0 and column 0 twice each.
    const Plane mean = GlamProcessor::box(plane, 2);
    float expected = 0;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) expected += plane.at(std::max(0, dx), std::max(0, dy));
    // The window's columns count as 0, 0, 0, 1, 2, with a mean of 0.6, and its rows likewise at
    // ten times the weight, so the expected mean is 0.6 + 6 = 6.6.
    EXPECT_NEAR(mean.at(0, 0), expected / 25.0f, 1e-3f);
    EXPECT_NEAR(mean.at(2, 50), plane.at(2, 50), 1e-3f);   // a linear ramp keeps its value inside
    // Even a single pixel keeps a radius of 1, so the limit never brings it down to 0.
    EXPECT_EQ(GlamProcessor::boxRadius(1, 1, 5), 1);
}

TEST(GlamProcessor, AutoToneAndTheSmallestAmountScaleTheRetouch) {
    const GlamProcessor::RGB patch = glamSkinPatch();
    const Plane mask = glamPlane(120, 140, [](int, int) { return 1.0f; });
    const Plane excl = glamPlane(120, 140, [](int x, int) { return x < 20 ? 1.0f : 0.0f; });
    // A median skin luma of 0.25 gives amount × 1.2.
    const GlamProcessor::RGB toned = GlamProcessor::glamDelta(patch, mask, excl, 100, 0.5f, 0.25f, true);
    // The amount 0.6 is 0.5 × 1.2 written out, with auto tone off, so both calls should reach the
    // same strength by different routes.
    const GlamProcessor::RGB plain = GlamProcessor::glamDelta(patch, mask, excl, 100, 0.6f, 0.25f, false);
    EXPECT_LT(glamLargestDifference(toned.r, plain.r), 1e-5f);
    EXPECT_LT(glamLargestDifference(toned.b, plain.b), 1e-5f);
    // The same 0.5 without auto tone must differ visibly; otherwise the two matches above would
    // not show that the factor was applied.
    EXPECT_GT(glamLargestDifference(toned.r, GlamProcessor::glamDelta(patch, mask, excl, 100, 0.5f, 0.25f, false).r),
              1e-3f);
    // Intensity 1 (amount 0.01) works as amount 0.05.
    const GlamProcessor::RGB least = GlamProcessor::glamDelta(patch, mask, excl, 100, 0.01f, 0.5f, false);
    const GlamProcessor::RGB floor = GlamProcessor::glamDelta(patch, mask, excl, 100, 0.05f, 0.5f, false);
    EXPECT_EQ(glamLargestDifference(least.g, floor.g), 0.0f);
    // Outside the skin mask and the features nothing changes.
    const Plane none = glamPlane(120, 140, [](int, int) { return 0.0f; });
    // Full amount with auto tone on, so the zero change comes from the empty planes and not from a
    // weak setting. The all-zero plane then doubles as the expected result.
    const GlamProcessor::RGB untouched = GlamProcessor::glamDelta(patch, none, none, 100, 1.0f, 0.5f, true);
    EXPECT_EQ(glamLargestDifference(untouched.r, none), 0.0f);
}

TEST(GlamProcessor, BlackAndWhiteAndWarmUp) {
    const QImage grey = GlamProcessor::blackAndWhite(EffectTests::astronaut());
    const QColor sample = grey.pixelColor(256, 200);
    EXPECT_EQ(sample.red(), sample.green());
    EXPECT_EQ(sample.green(), sample.blue());
    EXPECT_TRUE(GlamProcessor::blackAndWhite(QImage()).isNull());

    const quint64 before = FaceDetector::detectionCount();
    GlamProcessor::prewarm();
    // The count is read only once the global pool is idle, so work that prewarm queued there has
    // finished. The exact step of one also requires that nothing else in the process detects faces
    // meanwhile.
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_EQ(FaceDetector::detectionCount(), before + 1);
}
