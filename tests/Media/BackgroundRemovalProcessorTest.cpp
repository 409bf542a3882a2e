#include "EffectTests.h"
#include "Media/BackgroundRemovalProcessor.h"
#include "Media/BiRefNetSegmenter.h"
#include "Platform/PersonSegmentation.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString greenScreenMode = QStringLiteral("greenScreen");

// A background whose red channel tells the column: red = x ÷ 2.
QImage backgroundOfColumns(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) line[x] = qRgb(x / 2, y / 2, 60);
    }
    return image;
}

class BackgroundRemovalTest : public ::testing::Test {
protected:
    void TearDown() override {
        BiRefNetSegmenter::resetForTesting(BiRefNetSegmenter::modelFolders());
        PersonSegmentation::resetForTesting({});
    }
};

}  // namespace

TEST_F(BackgroundRemovalTest, WithoutABackgroundThePhotoComesBackAndNothingIsLogged) {
    const QImage photo = EffectTests::filled(QSize(40, 30), QColor(0, 255, 0));
    const qint64 logStart = EffectTests::logEnd();
    EXPECT_EQ(BackgroundRemovalProcessor::apply(photo, greenScreenMode, std::nullopt, 10, 10).cacheKey(), photo.cacheKey());
    EXPECT_TRUE(EffectTests::logSince(logStart).isEmpty());
    EXPECT_EQ(BackgroundRemovalProcessor::apply(photo, greenScreenMode, QImage(), 10, 10).cacheKey(), photo.cacheKey());
    EXPECT_TRUE(BackgroundRemovalProcessor::apply(QImage(), greenScreenMode, photo, 10, 10).isNull());
}

TEST_F(BackgroundRemovalTest, PureGreenIsReplacedAndGreyKeptAtEverySetting) {
    const QImage green = EffectTests::filled(QSize(48, 32), QColor(0, 255, 0));
    const QImage grey = EffectTests::filled(QSize(48, 32), QColor(128, 128, 128));
    const QImage backdrop = EffectTests::filled(QSize(96, 64), QColor(200, 30, 90));
    for (qint64 smoothness : {-5, 0, 7, 20, 99}) {
        for (qint64 sensitivity : {-5, 0, 13, 20, 99}) {
            const QImage replaced = BackgroundRemovalProcessor::apply(green, greenScreenMode, backdrop, smoothness, sensitivity);
            EXPECT_EQ(EffectTests::largestChannelDifference(replaced, EffectTests::filled(green.size(), QColor(200, 30, 90))), 0)
                << smoothness << " " << sensitivity;
            const QImage kept = BackgroundRemovalProcessor::apply(grey, greenScreenMode, backdrop, smoothness, sensitivity);
            EXPECT_EQ(EffectTests::largestChannelDifference(kept, grey), 0) << smoothness << " " << sensitivity;
        }
    }
}

TEST_F(BackgroundRemovalTest, SettingsOutsideZeroToTwentyAreClamped) {
    // Shades from grey to green, so the settings matter.
    QImage ramp(256, 8, QImage::Format_RGB32);
    for (int x = 0; x < 256; ++x)
        for (int y = 0; y < 8; ++y) ramp.setPixel(x, y, qRgb(128 - x / 2, 128 + x / 2, 128 - x / 2));
    const auto mask = [&ramp](qint64 s, qint64 t) { return *BackgroundRemovalProcessor::greenScreenMask(ramp, s, t); };
    EXPECT_EQ(mask(-5, -5), mask(0, 0));
    EXPECT_EQ(mask(99, 99), mask(20, 20));
    EXPECT_EQ(mask(-5, 99), mask(0, 20));
    EXPECT_NE(mask(0, 0), mask(20, 20));
    EXPECT_NE(mask(0, 0), mask(0, 20));
    // Higher sensitivity keys out shades with less green in them.
    const QImage low = mask(0, 0);
    const QImage high = mask(0, 20);
    int lowKept = 0, highKept = 0;
    for (int x = 0; x < 256; ++x) {
        lowKept += low.pixelColor(x, 4).red() > 127;
        highKept += high.pixelColor(x, 4).red() > 127;
    }
    EXPECT_LT(highKept, lowKept);
}

TEST_F(BackgroundRemovalTest, TheBackgroundCoversTheFrameCroppedEquallyOnBothSides) {
    // 400 × 100 into 100 × 100: scaled by 1, columns 150 … 249 kept.
    const QImage wide = BackgroundRemovalProcessor::aspectFilled(backgroundOfColumns(QSize(400, 100)), QSize(100, 100));
    ASSERT_EQ(wide.size(), QSize(100, 100));
    EXPECT_EQ(wide.pixelColor(0, 50).red(), 75);
    EXPECT_EQ(wide.pixelColor(99, 50).red(), 124);
    // 100 × 400 into 200 × 200: scaled by 2, rows 150 … 249 kept.
    const QImage tall = BackgroundRemovalProcessor::aspectFilled(backgroundOfColumns(QSize(100, 400)), QSize(200, 200));
    ASSERT_EQ(tall.size(), QSize(200, 200));
    EXPECT_NEAR(tall.pixelColor(100, 0).green(), 75, 1);
    EXPECT_NEAR(tall.pixelColor(100, 199).green(), 124, 1);
    EXPECT_NEAR(tall.pixelColor(0, 100).red(), 0, 1);
    EXPECT_NEAR(tall.pixelColor(199, 100).red(), 49, 1);
    // Nothing to show: black.
    const QImage black = BackgroundRemovalProcessor::aspectFilled(QImage(), QSize(30, 20));
    ASSERT_EQ(black.size(), QSize(30, 20));
    EXPECT_EQ(black.pixelColor(15, 10), QColor(0, 0, 0));
}

TEST_F(BackgroundRemovalTest, TheCompositeHasThePhotosSizeAndPointSize) {
    QImage photo = EffectTests::filled(QSize(120, 80), QColor(0, 255, 0));
    photo.setDevicePixelRatio(2.0);
    const QImage result = BackgroundRemovalProcessor::apply(photo, greenScreenMode, backgroundOfColumns(QSize(33, 500)), 5, 5);
    EXPECT_EQ(result.size(), QSize(120, 80));
    EXPECT_EQ(result.devicePixelRatio(), 2.0);
    const QImage one = EffectTests::filled(QSize(1, 1), QColor(0, 255, 0));
    EXPECT_EQ(BackgroundRemovalProcessor::apply(one, greenScreenMode, backgroundOfColumns(QSize(10, 10)), 5, 5).size(),
              QSize(1, 1));
}

TEST_F(BackgroundRemovalTest, SegmentationWithoutAModelUsesThePlatformsPersonSegmentation) {
    QTemporaryDir empty;
    BiRefNetSegmenter::resetForTesting({empty.path()});
    const QImage photo = EffectTests::astronaut();
    const qint64 logStart = EffectTests::logEnd();
    const QImage result =
        BackgroundRemovalProcessor::apply(photo, QStringLiteral("ai"), EffectTests::filled(QSize(50, 50), Qt::blue), 11, 10);
    EXPECT_TRUE(EffectTests::logSince(logStart).contains("DEBUG: background \xe2\x80\x94 mask produced (mode=ai)"));
    ASSERT_EQ(result.size(), photo.size());
    // The sky above her is the backdrop; her face (about 190..300, 60..190) is hers.
    for (const QPoint corner : {QPoint(10, 10), QPoint(500, 10), QPoint(10, 150), QPoint(500, 150)}) {
        const QColor seen = result.pixelColor(corner);
        EXPECT_TRUE(seen.blue() >= 240 && seen.red() <= 24 && seen.green() <= 24) << corner.x() << "," << corner.y();
    }
    EXPECT_LE(EffectTests::largestChannelDifference(result.copy(200, 90, 50, 60), photo.copy(200, 90, 50, 60)), 3);
}

TEST_F(BackgroundRemovalTest, SegmentationWithNeitherNetworkLeavesThePhotoAndSaysSo) {
    QTemporaryDir empty;
    QTemporaryDir damaged;
    QFile broken(damaged.path() + QStringLiteral("/") + PersonSegmentation::modelFileName);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write(QByteArray(1000, '\x07'));
    broken.close();
    for (const QString& platformFolder : {empty.path(), damaged.path()}) {
        BiRefNetSegmenter::resetForTesting({empty.path()});
        PersonSegmentation::resetForTesting({platformFolder});
        const QImage photo = EffectTests::astronaut();
        const qint64 logStart = EffectTests::logEnd();
        for (int shot = 0; shot < 2; ++shot)
            EXPECT_EQ(BackgroundRemovalProcessor::apply(photo, QStringLiteral("ai"), backgroundOfColumns(QSize(50, 50)), 11, 10)
                          .cacheKey(),
                      photo.cacheKey());
        const QByteArray log = EffectTests::logSince(logStart);
        EXPECT_EQ(log.count("DEBUG: background \xe2\x80\x94 NO MASK produced (mode=ai), photo left unchanged"), 2);
        EXPECT_EQ(log.count("DEBUG: person segmentation model"), 1) << log.toStdString();
    }
}

TEST_F(BackgroundRemovalTest, SegmentationWithTheModelKeepsTheSubject) {
    BiRefNetSegmenter::resetForTesting({QStringLiteral(VQ_TEST_MODELS_DIR "/good")});
    // The test network takes red for the subject.
    QImage photo(200, 100, QImage::Format_RGB32);
    photo.fill(QColor(0, 255, 0));
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) photo.setPixel(x, y, qRgb(255, 0, 0));
    const qint64 logStart = EffectTests::logEnd();
    const QImage result =
        BackgroundRemovalProcessor::apply(photo, QStringLiteral("anything"), EffectTests::filled(QSize(10, 10), Qt::blue), 0, 0);
    EXPECT_TRUE(EffectTests::logSince(logStart).contains("DEBUG: background \xe2\x80\x94 mask produced (mode=anything)"));
    EXPECT_EQ(result.pixelColor(20, 50).red(), 255);
    EXPECT_LE(result.pixelColor(20, 50).blue(), 14);   // 1 / 255 of the backdrop, in linear light
    EXPECT_EQ(result.pixelColor(180, 50), QColor(0, 0, 255));
}
