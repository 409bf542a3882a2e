/*
 * Runs the segmenter on small test models and checks both its masks and how often it looks for,
 * loads and warms up a model. The segmenter keeps its state in static members shared by all
 * callers, so each test first points it at chosen folders with resetForTesting, then calls preload
 * or mask and reads the counters. Where failures matter, the log is read from a position noted
 * before the first call. Since the first use settles which model is taken, the reset has to come
 * before it.
 */
#include "Core/AppPaths.h"
#include "EffectTests.h"
#include "Media/BiRefNetSegmenter.h"
#include "Platform/PersonSegmentation.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

namespace {

// The macro has to expand to a string literal, because it is joined to the slash at compile time.
QString segmentationModels(const char* kind) { return QStringLiteral(VQ_TEST_MODELS_DIR "/") + QLatin1String(kind); }

// Red on the left half, green on the right.
QImage redAndGreen(QSize size) {
    // In Format_RGB32 a pixel has the layout of a QRgb, so whole lines can be written through a
    // QRgb pointer. The half is an integer division: with a width of 5, columns 0 and 1 are red
    // and 2 to 4 green.
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) line[x] = x < size.width() / 2 ? qRgb(255, 0, 0) : qRgb(0, 255, 0);
    }
    return image;
}

class BiRefNetSegmenterTest : public ::testing::Test {
protected:
    // Without this reset a test's folders and loaded model would reach whatever runs next in the
    // same process.
    void TearDown() override { BiRefNetSegmenter::resetForTesting(BiRefNetSegmenter::modelFolders()); }
};

}  // namespace

// The failed search is remembered: three calls share one lookup, and no load is counted because
// there was no file to try. A missing model is an ordinary state, hence the silent log.
TEST_F(BiRefNetSegmenterTest, WithoutAModelFileThereIsNoMaskNoLogLineAndOneLookup) {
    QTemporaryDir empty;
    BiRefNetSegmenter::resetForTesting({empty.path(), segmentationModels("missing")});
    const qint64 logStart = EffectTests::logEnd();
    EXPECT_FALSE(BiRefNetSegmenter::preload());
    EXPECT_FALSE(BiRefNetSegmenter::mask(redAndGreen(QSize(64, 64)), QSize(64, 64)));
    EXPECT_FALSE(BiRefNetSegmenter::preload());
    EXPECT_EQ(BiRefNetSegmenter::lookupCount(), 1);
    EXPECT_EQ(BiRefNetSegmenter::loadCount(), 0);
    EXPECT_TRUE(EffectTests::logSince(logStart).isEmpty());
}

TEST_F(BiRefNetSegmenterTest, AnUnreadableFileIsLoggedOnceAndNeverLoadedAgain) {
    // The order matters: the unreadable file is found first, and the good model behind it is not
    // tried as a substitute.
    BiRefNetSegmenter::resetForTesting({segmentationModels("garbage"), segmentationModels("good")});
    const qint64 logStart = EffectTests::logEnd();
    EXPECT_FALSE(BiRefNetSegmenter::preload());
    EXPECT_FALSE(BiRefNetSegmenter::mask(redAndGreen(QSize(64, 64)), QSize(64, 64)));
    EXPECT_FALSE(BiRefNetSegmenter::preload());
    EXPECT_EQ(BiRefNetSegmenter::lookupCount(), 1);
    // The counter takes in failed attempts as well.
    EXPECT_EQ(BiRefNetSegmenter::loadCount(), 1);
    const QByteArray log = EffectTests::logSince(logStart);
    EXPECT_EQ(log.count("DEBUG: BiRefNet model failed to load: "), 1) << log.toStdString();
    EXPECT_EQ(log.count('\n'), 1) << log.toStdString();   // one line, whatever the library said
}

TEST_F(BiRefNetSegmenterTest, AModelWithoutMaskLogitsFailsEveryPrediction) {
    BiRefNetSegmenter::resetForTesting({segmentationModels("misnamed")});
    const qint64 logStart = EffectTests::logEnd();
    // preload reports whether the model loaded, not whether it can predict. The two log lines
    // expected below belong to the two mask calls, so the failed warm-up adds none of its own.
    EXPECT_TRUE(BiRefNetSegmenter::preload());   // the warm-up's failure is ignored
    EXPECT_FALSE(BiRefNetSegmenter::mask(redAndGreen(QSize(64, 64)), QSize(64, 64)));
    EXPECT_FALSE(BiRefNetSegmenter::mask(redAndGreen(QSize(64, 64)), QSize(64, 64)));
    EXPECT_EQ(EffectTests::logSince(logStart).count("DEBUG: BiRefNet prediction failed"), 2);
}

TEST_F(BiRefNetSegmenterTest, TheMaskFollowsTheNetworkAndCoversThePhoto) {
    BiRefNetSegmenter::resetForTesting({segmentationModels("good")});
    // The test network's logit is 8 · (red − green): red is subject.
    const QImage photo = redAndGreen(QSize(4032, 3024));
    const std::optional<QImage> mask = BiRefNetSegmenter::mask(photo, photo.size());
    ASSERT_TRUE(mask.has_value());
    EXPECT_EQ(mask->size(), QSize(4032, 3024));
    EXPECT_EQ(mask->format(), QImage::Format_Grayscale8);
    // σ(8) is about 0.99966, and 255 times that is 254.9, which is cut to 254 rather than rounded
    // to 255. Green gives σ(−8), about 0.0003, and so 0.
    EXPECT_EQ(mask->pixelColor(100, 100).red(), 254);      // ⌊255 · σ(8)⌋
    EXPECT_EQ(mask->pixelColor(3900, 3000).red(), 0);
    // The colours meet at column 2016. These samples stay 116 and 84 pixels away from it, so a
    // soft edge in the mask does not disturb them.
    EXPECT_EQ(mask->pixelColor(1900, 10).red(), 254);
    EXPECT_EQ(mask->pixelColor(2100, 10).red(), 0);

    const QImage grey = EffectTests::filled(QSize(300, 200), QColor(128, 128, 128));
    // The mask takes the size asked for, here half the photo's.
    const std::optional<QImage> greyMask = BiRefNetSegmenter::mask(grey, QSize(150, 100));
    ASSERT_TRUE(greyMask.has_value());
    EXPECT_EQ(greyMask->size(), QSize(150, 100));
    EXPECT_EQ(greyMask->pixelColor(75, 50).red(), 127);     // ⌊255 · σ(0)⌋
    // A null photo or an empty size gives no mask even though the model is loaded and working.
    EXPECT_FALSE(BiRefNetSegmenter::mask(QImage(), QSize(10, 10)));
    EXPECT_FALSE(BiRefNetSegmenter::mask(grey, QSize()));
}

TEST_F(BiRefNetSegmenterTest, ConcurrentFirstUsesLoadOnceAndPreloadWarmsUpOnce) {
    BiRefNetSegmenter::resetForTesting({segmentationModels("good")});
    const QImage photo = redAndGreen(QSize(640, 480));
    std::optional<QImage> first, second;
    // Nothing is loaded yet, so both threads may arrive at the first use together. Each writes its
    // own optional, which is read only after the joins.
    std::thread one([&] { first = BiRefNetSegmenter::mask(photo, photo.size()); });
    std::thread two([&] { second = BiRefNetSegmenter::mask(photo, photo.size()); });
    one.join();
    two.join();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(*first, *second);
    EXPECT_EQ(BiRefNetSegmenter::loadCount(), 1);
    EXPECT_EQ(BiRefNetSegmenter::lookupCount(), 1);

    EXPECT_TRUE(BiRefNetSegmenter::preload());
    EXPECT_TRUE(BiRefNetSegmenter::preload());
    // The earlier masks do not count as a warm-up, and the second preload does not repeat it.
    EXPECT_EQ(BiRefNetSegmenter::warmUpCount(), 1);
}

TEST_F(BiRefNetSegmenterTest, TheUsersModelFolderIsSearchedFirst) {
    const QStringList folders = BiRefNetSegmenter::modelFolders();
    ASSERT_EQ(folders.size(), 2);
    EXPECT_EQ(folders.first(), AppPaths::vorquillaneSupport() + QStringLiteral("/models"));
    EXPECT_TRUE(folders.last().endsWith(QStringLiteral("/share/vorquillane/models")));

    ASSERT_TRUE(AppPaths::ensureDirectory(folders.first()));
    const QString placed = folders.first() + QStringLiteral("/BiRefNetLite.onnx");
    // QFile::copy does not overwrite, so no file of this name may be in the folder beforehand.
    ASSERT_TRUE(QFile::copy(segmentationModels("good") + QStringLiteral("/BiRefNetLite.onnx"), placed));
    BiRefNetSegmenter::resetForTesting(folders);
    // An EXPECT lets the test go on after a failure, so the copied model is still removed from the
    // user's folder.
    EXPECT_TRUE(BiRefNetSegmenter::preload());
    QFile::remove(placed);
}

TEST_F(BiRefNetSegmenterTest, PreloadWarmsThePlatformsSegmentationOnce) {
    QTemporaryDir empty;
    BiRefNetSegmenter::resetForTesting({empty.path()});
    // Cleared here so that the counts start afresh, and again at the end because TearDown resets
    // only BiRefNetSegmenter.
    PersonSegmentation::resetForTesting({});
    // The result speaks for the BiRefNet model alone: it is false both times, yet the platform's
    // segmentation has been loaded and warmed up by the first call.
    EXPECT_FALSE(BiRefNetSegmenter::preload());
    EXPECT_FALSE(BiRefNetSegmenter::preload());
    EXPECT_EQ(PersonSegmentation::loadCount(), 1);
    EXPECT_EQ(PersonSegmentation::warmUpCount(), 1);
    PersonSegmentation::resetForTesting({});
}
