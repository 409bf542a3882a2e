// Live frames cut and scaled to the pixels they are shown at: which frames
// are scaled and what they show, and how frames on their way give way to
// newer ones, to frames set at once, to clears and to new pixels.

#include "WaitUntil.h"

#include "Media/LiveFrameStore.h"
#include "UI/LiveFrameFitter.h"

#include <gtest/gtest.h>
#include <QPainter>

#include <string>

namespace {

// A frame whose left and right eighths are red and blue around a green
// middle.
QImage bandedFrame(QSize size, QImage::Format format = QImage::Format_RGB32) {
    QImage frame(size, format);
    frame.fill(Qt::green);
    QPainter painter(&frame);
    const int band = size.width() / 8;
    painter.fillRect(0, 0, band, size.height(), Qt::red);
    painter.fillRect(size.width() - band, 0, band, size.height(), Qt::blue);
    return frame;
}

QImage plain(QSize size, Qt::GlobalColor color) {
    QImage frame(size, QImage::Format_RGB32);
    frame.fill(color);
    return frame;
}

// What the store showed, in order: each frame's size and middle colour.
struct Shown {
    QSize size;
    QRgb middle;
    bool operator==(const Shown&) const = default;
};

struct FitterUnderTest {
    LiveFrameStore store;
    std::unique_ptr<LiveFrameFitter> fitter = std::make_unique<LiveFrameFitter>(&store);
    QList<Shown> shown;
    FitterUnderTest() {
        QObject::connect(&store, &LiveFrameStore::imageChanged, &store, [this] {
            const QImage& image = store.image();
            shown << Shown{image.size(), image.isNull() ? 0u : image.pixel(image.width() / 2, image.height() / 2) | 0xff000000u};
        });
    }
};

const QRgb red = QColor(Qt::red).rgb();
const QRgb green = QColor(Qt::green).rgb();
const QRgb blue = QColor(Qt::blue).rgb();

}  // namespace

TEST(LiveFrameFitter, AFrameIsScaledOnlyWhenItsFillingPartIsLargerThanThePixels) {
    struct Case {
        QSize frame;
        QSize pixels;
        QSize result;  // empty: no scaling, the frame is shown as it is
    };
    const QList<Case> cases = {
        {{960, 640}, {356, 292}, {356, 292}},
        {{1024, 768}, {512, 256}, {512, 256}},
        {{1000, 1000}, {100, 50}, {100, 50}},
        {{960, 640}, {960, 640}, {}},
        {{320, 240}, {356, 292}, {}},
        // The filling part of 400 × 100 for a square is 100 × 100: not larger.
        {{400, 100}, {200, 200}, {}},
        {{960, 640}, {}, {}},
        {{960, 640}, {0, 292}, {}},
        {{20000, 20000}, {8193, 100}, {}},
        {{}, {356, 292}, {}},
    };
    for (const Case& c : cases) {
        const std::string name = std::to_string(c.frame.width()) + "x" + std::to_string(c.frame.height()) + " for " +
                                 std::to_string(c.pixels.width()) + "x" + std::to_string(c.pixels.height());
        EXPECT_EQ(LiveFrameFitter::needsScaling(c.frame, c.pixels), !c.result.isEmpty()) << name;
        // Frames too large to make here are judged by their size alone.
        if (qint64(c.frame.width()) * c.frame.height() > 4'000'000) continue;
        const QImage frame = c.frame.isEmpty() ? QImage() : bandedFrame(c.frame);
        const QImage result = LiveFrameFitter::fitted(frame, c.pixels);
        EXPECT_EQ(result.isNull(), c.result.isEmpty()) << name;
        if (!c.result.isEmpty()) EXPECT_EQ(result.size(), c.result) << name;
    }
}

TEST(LiveFrameFitter, AScaledFrameShowsTheMiddleThePlaceKeepsAndKeepsItsAlpha) {
    // A square place keeps a 4:3 frame's middle 768 × 768: the bands are cut off.
    for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32}) {
        const QImage frame = bandedFrame({1024, 768}, format);
        const QImage square = LiveFrameFitter::fitted(frame, {256, 256});
        ASSERT_EQ(square.size(), QSize(256, 256));
        EXPECT_EQ(square.hasAlphaChannel(), format == QImage::Format_ARGB32);
        for (int x : {0, 1, 128, 254, 255})
            for (int y : {0, 128, 255}) EXPECT_EQ(square.pixel(x, y) | 0xff000000u, green) << x << "," << y;
    }
    // A place as tall as the frame's bands are wide keeps all three.
    const QImage tall = LiveFrameFitter::fitted(bandedFrame({1024, 768}), {128, 96});
    ASSERT_EQ(tall.size(), QSize(128, 96));
    EXPECT_EQ(tall.pixel(2, 48), red);
    EXPECT_EQ(tall.pixel(64, 48), green);
    EXPECT_EQ(tall.pixel(125, 48), blue);
}

TEST(LiveFrameFitter, FramesOnTheirWayGiveWayToNewerOnesToFramesSetAtOnceAndToClears) {
    FitterUnderTest t;
    const QSize pixels(100, 50);
    t.fitter->setPixels(pixels);

    // Scaled off the GUI thread: nothing is shown in the asking call. Frames
    // that come while one is being scaled wait; only the newest follows.
    t.fitter->setFrame(plain({1000, 1000}, Qt::red));
    t.fitter->setFrame(plain({1000, 1000}, Qt::green));
    t.fitter->setFrame(plain({1000, 1000}, Qt::blue));
    EXPECT_TRUE(t.store.image().isNull());
    ASSERT_TRUE(waitUntil([&] { return t.shown.size() == 2; }));
    EXPECT_EQ(t.shown, (QList<Shown>{{pixels, red}, {pixels, blue}}));

    // A clear is at once.
    t.fitter->setFrame(QImage());
    EXPECT_TRUE(t.store.image().isNull());

    // A frame that needs no scaling is shown at once and drops the scaled
    // one still on its way; the next one is scaled as before.
    t.shown.clear();
    t.fitter->setFrame(plain({1000, 1000}, Qt::red));
    t.fitter->setFrame(plain({80, 40}, Qt::green));
    EXPECT_EQ(t.shown, (QList<Shown>{{{80, 40}, green}}));
    t.fitter->setFrame(plain({1000, 1000}, Qt::blue));
    ASSERT_TRUE(waitUntil([&] { return t.shown.size() == 2; }));
    EXPECT_EQ(t.shown, (QList<Shown>{{{80, 40}, green}, {pixels, blue}}));

    // A scaled frame that comes back after a clear is dropped too.
    t.shown.clear();
    t.fitter->setFrame(plain({1000, 1000}, Qt::red));
    t.fitter->setFrame(QImage());
    t.fitter->setFrame(plain({1000, 1000}, Qt::green));
    ASSERT_TRUE(waitUntil([&] { return t.shown.size() == 2; }));
    EXPECT_EQ(t.shown, (QList<Shown>{{{0, 0}, 0u}, {pixels, green}}));
}

TEST(LiveFrameFitter, NewPixelsScaleTheLastFrameAgainAndNoPixelsShowItAsItIs) {
    FitterUnderTest t;
    t.fitter->setFrame(bandedFrame({1024, 768}));
    EXPECT_EQ(t.shown, (QList<Shown>{{{1024, 768}, green}})) << "without pixels a frame is shown at once";

    t.fitter->setPixels({128, 96});
    ASSERT_TRUE(waitUntil([&] { return t.store.image().size() == QSize(128, 96); }));
    t.fitter->setPixels({512, 256});
    ASSERT_TRUE(waitUntil([&] { return t.store.image().size() == QSize(512, 256); }));
    t.fitter->setPixels({});
    EXPECT_EQ(t.store.image().size(), QSize(1024, 768));

    // A fitter that goes with a frame on its way leaves the store alone.
    t.fitter->setPixels({64, 48});
    t.shown.clear();
    t.fitter.reset();
    runEventLoopFor(20);
    EXPECT_TRUE(t.shown.isEmpty());
    EXPECT_EQ(t.store.image().size(), QSize(1024, 768));
}
