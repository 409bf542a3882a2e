#include "EffectTests.h"
#include "Media/BeautyFilterProcessor.h"
#include "Media/EffectPixels.h"
#include "Platform/FaceDetector.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace {

// The faces the detector finds in `photo`, in its pixels with the origin at
// the top left, as the filter places its patches.
QList<QRectF> beautyTestFaceBoxes(const QImage& photo) {
    QList<QRectF> faces;
    for (const QRectF& box : FaceDetector::detectRectangles(photo)) {
        faces.append(QRectF(box.x() * photo.width(), (1 - box.y() - box.height()) * photo.height(),
                            box.width() * photo.width(), box.height() * photo.height()));
    }
    return faces;
}

}  // namespace

TEST(BeautyFilterProcessor, APatchIsFullWithinTheInnerRadiusAndGoneAtTheOuterOne) {
    // A face box of 400 × 500 pixels: full blur within 220 pixels of its
    // centre, none from 375 pixels on.
    const QList<QRectF> face{QRectF(800, 600, 400, 500)};
    const QPointF centre(1000, 850);
    struct Sample {
        QPointF offset;
        double weight;
    };
    const Sample samples[] = {
        {{0, 0}, 1.0},        {{220, 0}, 1.0},  {{0, -219.9}, 1.0}, {{221, 0}, 154.0 / 155.0},
        {{297.5, 0}, 0.5},    {{0, 374}, 1.0 / 155.0}, {{375, 0}, 0.0}, {{265.2, 265.2}, 0.0},
    };
    for (const Sample& sample : samples) {
        EXPECT_NEAR(BeautyFilterProcessor::maskWeight(centre + sample.offset, face), sample.weight, 1e-3)
            << sample.offset.x() << "," << sample.offset.y();
    }
    // Two patches combine as layers: 1 − (1 − a)(1 − b).
    const QList<QRectF> two{QRectF(800, 600, 400, 500), QRectF(1300, 600, 400, 500)};
    const QPointF between(1250, 850);
    const double a = BeautyFilterProcessor::maskWeight(between, {two[0]});
    const double b = BeautyFilterProcessor::maskWeight(between, {two[1]});
    EXPECT_NEAR(BeautyFilterProcessor::maskWeight(between, two), 1 - (1 - a) * (1 - b), 1e-9);
}

TEST(BeautyFilterProcessor, StrengthZeroAndPhotosWithoutFacesComeBackUnchanged) {
    const QImage photo = EffectTests::twoAstronauts();
    const quint64 detections = FaceDetector::detectionCount();
    EXPECT_EQ(BeautyFilterProcessor::apply(photo, 0).cacheKey(), photo.cacheKey());
    EXPECT_EQ(BeautyFilterProcessor::apply(photo, -3).cacheKey(), photo.cacheKey());
    EXPECT_EQ(FaceDetector::detectionCount(), detections);

    const QImage blank = EffectTests::filled(QSize(800, 600), QColor(90, 120, 150));
    EXPECT_EQ(BeautyFilterProcessor::apply(blank, 20).cacheKey(), blank.cacheKey());
    EXPECT_TRUE(BeautyFilterProcessor::apply(QImage(), 5).isNull());
    const QImage one = EffectTests::filled(QSize(1, 1), QColor(90, 120, 150));
    EXPECT_EQ(BeautyFilterProcessor::apply(one, 5).cacheKey(), one.cacheKey());
}

TEST(BeautyFilterProcessor, TwoFacesFarApartAreSoftenedAndTheRestKeepsItsSharpness) {
    QImage photo = EffectTests::twoAstronauts();
    photo.setDevicePixelRatio(2.0);
    const QImage result = BeautyFilterProcessor::apply(photo, 6);
    ASSERT_NE(result.cacheKey(), photo.cacheKey());
    EXPECT_EQ(result.size(), photo.size());
    EXPECT_EQ(result.devicePixelRatio(), 2.0);

    const QList<QRectF> faces = beautyTestFaceBoxes(photo);
    ASSERT_EQ(faces.size(), 2);
    int softenedInside = 0;
    for (int y = 0; y < photo.height(); ++y) {
        for (int x = 0; x < photo.width(); ++x) {
            const double weight = BeautyFilterProcessor::maskWeight(QPointF(x + 0.5, y + 0.5), faces);
            if (weight == 0.0) {
                ASSERT_EQ(result.pixel(x, y), photo.pixel(x, y)) << x << "," << y;
            } else if (weight == 1.0 && result.pixel(x, y) != photo.pixel(x, y)) {
                ++softenedInside;
            }
        }
    }
    EXPECT_GT(softenedInside, 5000);
    // Softer: the face centres lose detail (a smaller difference to their neighbours).
    for (const QRectF& face : faces) {
        const QRect centre = face.toRect().adjusted(20, 20, -20, -20);
        const auto roughness = [&centre](const QImage& image) {
            long sum = 0;
            for (int y = centre.top(); y < centre.bottom(); ++y)
                for (int x = centre.left(); x < centre.right(); ++x)
                    sum += std::abs(qGreen(image.pixel(x, y)) - qGreen(image.pixel(x + 1, y)));
            return sum;
        };
        EXPECT_LT(roughness(result) * 2, roughness(photo));
    }
}

TEST(BeautyFilterProcessor, BlursTransparencyLikeColour) {
    // A transparent band under the chin: inside the patch the blur lets the
    // neighbouring opaque rows in; far from the face the band stays clear.
    QImage photo = EffectTests::astronaut().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 176; y < 180; ++y)
        for (int x = 0; x < photo.width(); ++x) photo.setPixelColor(x, y, QColor(0, 0, 0, 0));
    const QImage result = BeautyFilterProcessor::apply(photo, 4);
    ASSERT_NE(result.cacheKey(), photo.cacheKey());
    EXPECT_EQ(result.format(), QImage::Format_ARGB32_Premultiplied);
    const int blurredAlpha = qAlpha(result.pixel(223, 177));
    EXPECT_GT(blurredAlpha, 0);
    EXPECT_LT(blurredAlpha, 255);
    EXPECT_EQ(qAlpha(result.pixel(10, 177)), 0);
    EXPECT_EQ(qAlpha(result.pixel(223, 300)), 255);
}

TEST(BeautyFilterProcessor, SoftenedPixelsMatchAnExactGaussianBlendInLinearLight) {
    // Each softened pixel against the photo blended through the patches'
    // weight with an exact Gaussian of σ = 1.2 × strength, worked out here on
    // the whole photo in premultiplied linear light. Strengths 3 and 6 take
    // the box passes at full size, 10 and 20 the box passes on the coarse
    // grid; both stay within a few levels at sharp edges and well under one
    // level on average.
    const QImage photo = EffectTests::twoAstronauts();
    const QList<QRectF> faces = beautyTestFaceBoxes(photo);
    ASSERT_EQ(faces.size(), 2);
    cv::Mat linear(photo.height(), photo.width(), CV_32FC4);
    for (int y = 0; y < photo.height(); ++y) {
        for (int x = 0; x < photo.width(); ++x) {
            const QRgb c = photo.pixel(x, y);
            linear.at<cv::Vec4f>(y, x) = {EffectPixels::srgbToLinear(qRed(c) / 255.0f),
                                          EffectPixels::srgbToLinear(qGreen(c) / 255.0f),
                                          EffectPixels::srgbToLinear(qBlue(c) / 255.0f), 1.0f};
        }
    }
    for (const int strength : {3, 6, 10, 20}) {
        const QImage result = BeautyFilterProcessor::apply(photo, strength);
        ASSERT_NE(result.cacheKey(), photo.cacheKey());
        cv::Mat blurred;
        cv::GaussianBlur(linear, blurred, cv::Size(0, 0), 1.2 * strength, 1.2 * strength, cv::BORDER_REPLICATE);
        int worst = 0;
        long total = 0;
        long softened = 0;
        for (int y = 0; y < photo.height(); ++y) {
            for (int x = 0; x < photo.width(); ++x) {
                const double weight = BeautyFilterProcessor::maskWeight(QPointF(x + 0.5, y + 0.5), faces);
                if (weight == 0.0) continue;
                const cv::Vec4f& blur = blurred.at<cv::Vec4f>(y, x);
                const QRgb plain = photo.pixel(x, y);
                const QRgb got = result.pixel(x, y);
                const int channels[3][2] = {{qRed(plain), qRed(got)}, {qGreen(plain), qGreen(got)},
                                            {qBlue(plain), qBlue(got)}};
                for (int channel = 0; channel < 3; ++channel) {
                    const double mixed = weight * blur[channel] / blur[3] +
                                         (1 - weight) * EffectPixels::srgbToLinear(channels[channel][0] / 255.0f);
                    const int expected = int(std::lround(EffectPixels::linearToSrgb(float(mixed)) * 255.0));
                    const int difference = std::abs(expected - channels[channel][1]);
                    worst = std::max(worst, difference);
                    total += difference;
                }
                ++softened;
            }
        }
        ASSERT_GT(softened, 10000) << strength;
        EXPECT_LE(worst, 8) << "strength " << strength;
        EXPECT_LT(double(total) / double(3 * softened), 0.5) << "strength " << strength;
    }
}
