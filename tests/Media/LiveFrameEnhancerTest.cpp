/*
 * Checks that live view frames are doubled when narrow, sharpened, and returned with their flat
 * colours intact. Most tests pass a synthetic frame straight to enhanceNow and read single pixels
 * of the result; one compares that result with what the asynchronous enhance delivers. The size
 * logging is tested apart, through the lines it adds to the log. It remembers the last size
 * between calls, so the order of the calls in that test matters.
 */
#include "AwaitTask.h"
#include "EffectTests.h"
#include "Media/LiveFrameEnhancer.h"

#include <gtest/gtest.h>

namespace {

// A dark left half and a light right half.
QImage enhancerStep(QSize size) {
    QImage frame(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(frame.scanLine(y));
        // The first light column is width / 2, so a frame 960 wide changes between columns 479 and
        // 480.
        for (int x = 0; x < size.width(); ++x) line[x] = x < size.width() / 2 ? qRgb(60, 60, 60) : qRgb(180, 180, 180);
    }
    return frame;
}

}  // namespace

TEST(LiveFrameEnhancer, SmallFramesAreDoubledAndSharpened) {
    const QImage frame = enhancerStep(QSize(960, 640));
    const QImage result = LiveFrameEnhancer::enhanceNow(frame);
    ASSERT_EQ(result.size(), QSize(1920, 1280));
    EXPECT_EQ(result.format(), QImage::Format_RGBA8888_Premultiplied);
    EXPECT_EQ(result.devicePixelRatio(), 1.0);
    // Flat areas keep their values.
    EXPECT_EQ(result.pixelColor(100, 640), QColor(60, 60, 60));
    EXPECT_EQ(result.pixelColor(1800, 640), QColor(180, 180, 180));
    // The unsharp mask overshoots on both sides of the edge.
    int darkest = 255, lightest = 0;
    // After doubling, the edge lies at column 960. The window takes 20 columns on either side, and
    // the limits ask for an overshoot of more than 5 levels beyond 60 and 180.
    for (int x = 940; x < 980; ++x) {
        darkest = std::min(darkest, result.pixelColor(x, 640).red());
        lightest = std::max(lightest, result.pixelColor(x, 640).red());
    }
    EXPECT_LT(darkest, 55);
    EXPECT_GT(lightest, 185);
    // Every row alike: the vertical pass adds nothing to a vertical edge.
    EXPECT_EQ(result.pixelColor(955, 0), result.pixelColor(955, 1279));
}

TEST(LiveFrameEnhancer, OnlyFramesNarrowerThan1700PixelsAreDoubled) {
    // Exactly 1700 is already wide enough to be kept, while 1699 below is doubled to 3398. The
    // edge here is at column 850, so column 848 lies in the dark overshoot.
    const QImage wide = enhancerStep(QSize(1700, 1133));
    const QImage kept = LiveFrameEnhancer::enhanceNow(wide);
    EXPECT_EQ(kept.size(), QSize(1700, 1133));
    EXPECT_LT(kept.pixelColor(848, 500).red(), 60);   // sharpened all the same
    EXPECT_EQ(LiveFrameEnhancer::enhanceNow(enhancerStep(QSize(1699, 20))).size(), QSize(3398, 40));
}

TEST(LiveFrameEnhancer, OddFramesComeBackWhole) {
    EXPECT_TRUE(LiveFrameEnhancer::enhanceNow(QImage()).isNull());
    // A single pixel has no neighbours to blend with or sharpen against, so its colour must come
    // through unchanged.
    const QImage one = EffectTests::filled(QSize(1, 1), QColor(10, 200, 30));
    const QImage doubled = LiveFrameEnhancer::enhanceNow(one);
    ASSERT_EQ(doubled.size(), QSize(2, 2));
    EXPECT_EQ(doubled.pixelColor(1, 1), QColor(10, 200, 30));

    QImage translucent(40, 30, QImage::Format_ARGB32);
    translucent.fill(QColor(200, 100, 50, 128));
    const QImage result = LiveFrameEnhancer::enhanceNow(translucent);
    ASSERT_EQ(result.size(), QSize(80, 60));
    const QColor middle = result.pixelColor(40, 30);
    EXPECT_EQ(middle.alpha(), 128);
    // Premultiplied storage rounds the colours: at alpha 128 a red of 200 is kept as 100 and reads
    // back as 199. Alpha itself is not scaled and must match exactly.
    EXPECT_NEAR(middle.red(), 200, 2);
    EXPECT_NEAR(middle.green(), 100, 2);
}

TEST(LiveFrameEnhancer, EnhancingOffTheCallersThreadGivesTheSameFrame) {
    const QImage frame = EffectTests::astronaut();
    const QImage direct = LiveFrameEnhancer::enhanceNow(frame);
    const QImage later = awaitTask(LiveFrameEnhancer::enhance(frame));
    // QImage equality compares the pixels, not the shared data, so two separately computed results
    // can match.
    EXPECT_EQ(later, direct);
    EXPECT_EQ(later.size(), QSize(1024, 1024));
}

TEST(LiveFrameEnhancer, LogsTheFrameSizeOnlyWhenItChanges) {
    // Taken before the first call, so that only lines written by this test are counted.
    const qint64 logStart = EffectTests::logEnd();
    const QImage frame = EffectTests::filled(QSize(961, 641), Qt::gray);
    for (int i = 0; i < 30; ++i) LiveFrameEnhancer::logSizeIfChanged(frame);
    LiveFrameEnhancer::logSizeIfChanged(EffectTests::filled(QSize(1024, 680), Qt::gray));
    // A null frame writes nothing and does not disturb the remembered size: the 1024 x 680 frame
    // after it is still a repeat. The 33 calls thus leave two lines.
    LiveFrameEnhancer::logSizeIfChanged(QImage());
    LiveFrameEnhancer::logSizeIfChanged(EffectTests::filled(QSize(1024, 680), Qt::gray));
    const QByteArray log = EffectTests::logSince(logStart);
    EXPECT_EQ(log.count("DEBUG: DSLR live view frame is 961x641 px\n"), 1) << log.toStdString();
    EXPECT_EQ(log.count("DEBUG: DSLR live view frame is 1024x680 px\n"), 1) << log.toStdString();
    EXPECT_EQ(log.count('\n'), 2);
}
