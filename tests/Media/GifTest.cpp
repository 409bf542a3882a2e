// GIF output sizes and frame layout, and animated GIFs read back with giflib.

#include "GifProbe.h"
#include "ImageProbe.h"

#include "Media/GIFEncoder.h"
#include "Media/GifOutputProcessor.h"

#include <QDir>
#include <QRandomGenerator>
#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <cmath>
#include <latch>
#include <limits>

namespace {

const QColor gifRed(220, 30, 30);
const QColor gifGreen(30, 200, 60);
const QColor gifBlue(30, 60, 220);

// Horizontal bands, top to bottom, of the given heights.
QImage rowBands(int width, const QList<std::pair<int, QColor>>& bands) {
    int height = 0;
    for (const auto& band : bands) height += band.first;
    QImage image(width, height, QImage::Format_RGB32);
    int y = 0;
    for (const auto& [rows, colour] : bands) {
        for (int r = 0; r < rows; ++r, ++y)
            for (int x = 0; x < width; ++x) image.setPixel(x, y, colour.rgb());
    }
    return image;
}

// A smooth two-way gradient with a shape on it: something a palette must
// approximate.
QImage gradientFrame(QSize size, int shift) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb((x + shift) * 255 / size.width() % 256, y * 255 / size.height(),
                                      (x + y + shift) * 127 / (size.width() + size.height()) + 64));
    return image;
}

double blurredPsnr(const QImage& a, const QImage& b) {
    double squared = 0;
    double count = 0;
    for (int y = 1; y + 1 < a.height(); ++y) {
        for (int x = 1; x + 1 < a.width(); ++x) {
            for (int channel = 0; channel < 3; ++channel) {
                double sa = 0, sb = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const QRgb pa = a.pixel(x + dx, y + dy), pb = b.pixel(x + dx, y + dy);
                        sa += channel == 0 ? qRed(pa) : channel == 1 ? qGreen(pa) : qBlue(pa);
                        sb += channel == 0 ? qRed(pb) : channel == 1 ? qGreen(pb) : qBlue(pb);
                    }
                const double d = (sa - sb) / 9;
                squared += d * d;
                count += 1;
            }
        }
    }
    return 10 * std::log10(255.0 * 255.0 / std::max(squared / count, 1e-9));
}

// Every pixel its own colour: a histogram big enough to be quantised in parallel.
QImage noiseFrame(QSize size, quint32 seed) {
    QImage image(size, QImage::Format_RGB32);
    QRandomGenerator random(seed);
    for (int y = 0; y < size.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) row[x] = 0xff000000u | (random.generate() & 0xffffffu);
    }
    return image;
}

int liveThreads() { return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size()); }

// A thread that has been joined may stay listed a moment while it exits.
int threadsOnceSettled(int atMost = std::numeric_limits<int>::max()) {
    int count = liveThreads();
    for (int stable = 0, waited = 0; waited < 10000 && (count > atMost || stable < 4); waited += 50) {
        QThread::msleep(50);
        const int now = liveThreads();
        stable = now == count ? stable + 1 : 0;
        count = now;
    }
    return count;
}

}  // namespace

TEST(GifOutputProcessor, OutputSizes) {
    const struct {
        const char* key;
        QSize size;
    } cases[] = {
        {"rect1080p", {1920, 1080}}, {"rect1080x720", {1080, 720}}, {"square720p", {720, 720}},
        {"square1080p", {1080, 1080}}, {"rect720p", {1280, 720}}, {"", {1280, 720}},
        {"RECT1080P", {1280, 720}},    {"rect1080p ", {1280, 720}},
    };
    for (const auto& c : cases) EXPECT_EQ(GifOutputProcessor::size(QString::fromLatin1(c.key)), c.size) << c.key;
}

TEST(GifOutputProcessor, FramesFillTheCanvasCentredWithTheOverflowCutEqually) {
    // 4:3 into 1920 x 1080 points (3840 x 2160 pixels): drawn 3840 x 2880, so
    // 360 pixel rows go at the top and at the bottom: exactly the red and
    // blue bands (75 of 600 rows each).
    const QImage fourThree = rowBands(800, {{75, gifRed}, {450, gifGreen}, {75, gifBlue}});
    const QList<QImage> laid = GifOutputProcessor::apply({fourThree}, QStringLiteral("rect1080p"), false);
    ASSERT_EQ(laid.size(), 1);
    EXPECT_EQ(laid[0].size(), QSize(3840, 2160));
    EXPECT_EQ(laid[0].deviceIndependentSize(), QSizeF(1920, 1080));
    EXPECT_TRUE(ImageProbe::near(laid[0].pixel(100, 2), gifGreen.rgb(), 12));
    EXPECT_TRUE(ImageProbe::near(laid[0].pixel(100, 2157), gifGreen.rgb(), 12));

    // 9:16 into 720 x 720 points: 1440 wide, 2560 tall, 560 rows cut at each end.
    const QImage portrait = rowBands(90, {{35, gifRed}, {90, gifGreen}, {35, gifBlue}});
    const QList<QImage> square = GifOutputProcessor::apply({portrait}, QStringLiteral("square720p"), false);
    EXPECT_EQ(square[0].size(), QSize(1440, 1440));
    EXPECT_TRUE(ImageProbe::near(square[0].pixel(720, 3), gifGreen.rgb(), 12));
    EXPECT_TRUE(ImageProbe::near(square[0].pixel(720, 1436), gifGreen.rgb(), 12));
    EXPECT_TRUE(ImageProbe::near(square[0].pixel(0, 720), gifGreen.rgb(), 12));
}

TEST(GifOutputProcessor, MirroringAndFrameCount) {
    const QImage halves = ImageProbe::bands(QSize(160, 90), {gifRed, gifBlue});
    const QList<QImage> plain = GifOutputProcessor::apply({halves}, QStringLiteral("rect720p"), false);
    const QList<QImage> mirrored = GifOutputProcessor::apply({halves}, QStringLiteral("rect720p"), true);
    EXPECT_TRUE(ImageProbe::near(plain[0].pixel(0, 700), gifRed.rgb()));
    EXPECT_TRUE(ImageProbe::near(plain[0].pixel(2559, 700), gifBlue.rgb()));
    EXPECT_TRUE(ImageProbe::near(mirrored[0].pixel(0, 700), gifBlue.rgb()));
    EXPECT_TRUE(ImageProbe::near(mirrored[0].pixel(2559, 700), gifRed.rgb()));

    // One output per input, in order; a frame without pixels passes through.
    const QList<QImage> mixed = GifOutputProcessor::apply({halves, QImage(), halves}, QStringLiteral("square720p"), false);
    ASSERT_EQ(mixed.size(), 3);
    EXPECT_TRUE(mixed[1].isNull());
    EXPECT_EQ(mixed[2].size(), QSize(1440, 1440));
}

TEST(GifOutputProcessor, KeepingTheFirstFramesShape) {
    // Frames report their size in points: 300 x 200 pixels at a ratio of
    // 0.1 are 3000 x 2000 points.
    QImage big = ImageProbe::solid({300, 200}, gifGreen);
    big.setDevicePixelRatio(0.1);
    const QList<QImage> shrunk = GifOutputProcessor::applyKeepingShape({big}, 1280, false);
    EXPECT_EQ(shrunk[0].deviceIndependentSize(), QSizeF(1280, 853));
    EXPECT_EQ(shrunk[0].size(), QSize(2560, 1706));

    const QImage small = ImageProbe::solid({800, 600}, gifGreen);
    const QImage other = ImageProbe::bands(QSize(600, 600), {gifRed, gifGreen, gifGreen, gifBlue});
    const QList<QImage> kept = GifOutputProcessor::applyKeepingShape({small, other}, 1280, false);
    ASSERT_EQ(kept.size(), 2);
    EXPECT_EQ(kept[0].deviceIndependentSize(), QSizeF(800, 600));   // never enlarged
    EXPECT_EQ(kept[0].size(), QSize(1600, 1200));
    // A later frame of another shape is fill-cropped to the first's: the
    // square's top and bottom are cut, its sides stay.
    EXPECT_EQ(kept[1].size(), QSize(1600, 1200));
    EXPECT_TRUE(ImageProbe::near(kept[1].pixel(2, 600), gifRed.rgb(), 12));
    EXPECT_TRUE(ImageProbe::near(kept[1].pixel(1597, 600), gifBlue.rgb(), 12));

    EXPECT_TRUE(GifOutputProcessor::applyKeepingShape({}, 1280, false).isEmpty());
    const QList<QImage> unchanged = GifOutputProcessor::applyKeepingShape({small}, std::nan(""), false);
    EXPECT_EQ(unchanged[0].cacheKey(), small.cacheKey());
    const QList<QImage> empty = GifOutputProcessor::applyKeepingShape({QImage(), small}, 1280, false);
    EXPECT_TRUE(empty[0].isNull());
    EXPECT_EQ(empty[1].cacheKey(), small.cacheKey());
}

TEST(GIFEncoder, RoundTripsWithLoopCountDelayAndFrames) {
    const QSize size(160, 90);
    const QList<QImage> frames{gradientFrame(size, 0), gradientFrame(size, 40), gradientFrame(size, 80)};
    const std::optional<QByteArray> gif = GIFEncoder::encode(frames, 0.3);
    ASSERT_TRUE(gif);
    EXPECT_TRUE(gif->startsWith("GIF89a"));
    const GifProbe::Decoded decoded = GifProbe::decode(*gif);
    ASSERT_TRUE(decoded.ok);
    EXPECT_EQ(decoded.screen, size);
    EXPECT_EQ(decoded.loopCount, 0);
    EXPECT_EQ(decoded.delays, QList<int>({30, 30, 30}));
    EXPECT_LE(decoded.globalColours, 256);
    ASSERT_EQ(decoded.frames.size(), 3);
    for (qsizetype i = 0; i < frames.size(); ++i) {
        // Dithering keeps the local average: after a 3 x 3 blur the frames
        // are close to the originals.
        EXPECT_GT(blurredPsnr(frames[i], decoded.frames[i]), 34.0) << i;
        EXPECT_EQ(decoded.transparentIndexes[i], -1);
    }
}

TEST(GIFEncoder, DelaysInHundredths) {
    const struct {
        double seconds;
        int hundredths;
    } cases[] = {{0.3, 30}, {0.5, 50}, {0.15, 15}, {0.004, 0}, {0.005, 1}, {0, 0}, {-1, 0}, {std::nan(""), 0}, {1e9, 65535}};
    for (const auto& c : cases) EXPECT_EQ(GIFEncoder::delayCentiseconds(c.seconds), c.hundredths) << c.seconds;
    const std::optional<QByteArray> slow = GIFEncoder::encode({ImageProbe::solid({8, 8}, gifRed)}, 0.5);
    ASSERT_TRUE(slow);
    EXPECT_EQ(GifProbe::decode(*slow).delays, QList<int>({50}));
}

TEST(GIFEncoder, WhatGivesNothingAndMixedFrames) {
    EXPECT_FALSE(GIFEncoder::encode({}, 0.3));
    EXPECT_FALSE(GIFEncoder::encode({QImage(), QImage()}, 0.3));

    // Frames without pixels are skipped; a frame of another size is
    // fill-cropped to the first frame's.
    const QImage first = ImageProbe::solid({200, 100}, gifGreen);
    const QImage square = ImageProbe::bands(QSize(100, 100), {gifRed, gifBlue});
    const std::optional<QByteArray> gif = GIFEncoder::encode({first, QImage(), square}, 0.3);
    ASSERT_TRUE(gif);
    const GifProbe::Decoded decoded = GifProbe::decode(*gif);
    ASSERT_EQ(decoded.frames.size(), 2);
    EXPECT_EQ(decoded.screen, QSize(200, 100));
    EXPECT_TRUE(ImageProbe::near(decoded.frames[1].pixel(10, 50), gifRed.rgb(), 16));
    EXPECT_TRUE(ImageProbe::near(decoded.frames[1].pixel(190, 50), gifBlue.rgb(), 16));
    EXPECT_TRUE(ImageProbe::near(decoded.frames[0].pixel(100, 50), gifGreen.rgb(), 16));
}

TEST(GIFEncoder, PixelsLessThanHalfOpaqueBecomeTransparent) {
    QImage frame(64, 32, QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::transparent);
    for (int y = 0; y < 32; ++y)
        for (int x = 32; x < 64; ++x) frame.setPixel(x, y, gifBlue.rgb());
    const std::optional<QByteArray> gif = GIFEncoder::encode({frame, frame}, 0.3);
    ASSERT_TRUE(gif);
    const GifProbe::Decoded decoded = GifProbe::decode(*gif);
    ASSERT_EQ(decoded.frames.size(), 2);
    EXPECT_GE(decoded.transparentIndexes[0], 0);
    EXPECT_EQ(qAlpha(decoded.frames[0].pixel(5, 5)), 0);
    EXPECT_TRUE(ImageProbe::near(decoded.frames[0].pixel(50, 16), gifBlue.rgb(), 16));
}

// A booth encodes GIFs on whichever pool worker is free, all evening. The
// palette's OpenMP helpers must not pile up, one set for every worker that
// ever encoded, nor outlive the workers.
TEST(GIFEncoder, EncodingOnManyWorkersKeepsOneSetOfPaletteHelpers) {
    constexpr int workers = 6;
    const QList<QImage> frames{noiseFrame({400, 300}, 1), noiseFrame({400, 300}, 2)};
    ASSERT_TRUE(GIFEncoder::encode(frames, 0.3));  // the palette's own thread and helpers, once
    const int before = threadsOnceSettled();

    QThreadPool pool;
    pool.setMaxThreadCount(workers);
    std::latch started(workers), encodedAll(workers), release(1);
    std::atomic<int> encoded{0};
    for (int i = 0; i < workers; ++i) {
        pool.start([&] {
            started.arrive_and_wait();  // every encode on a worker of its own
            if (GIFEncoder::encode(frames, 0.3)) ++encoded;
            encodedAll.count_down();
            release.wait();
        });
    }
    encodedAll.wait();
    EXPECT_EQ(threadsOnceSettled(before + workers) - before, workers) << "while the workers live";
    release.count_down();
    ASSERT_TRUE(pool.waitForDone(60000));  // and ends them
    EXPECT_EQ(encoded.load(), workers);
    EXPECT_EQ(threadsOnceSettled(before), before) << "once they have gone";
}
