/*
 * Follows a camera frame on its way to the live picture: it is turned, mirrored and shrunk,
 * thinned out to fifteen a second, and shared between the live source and the hand wave detector.
 * The frames are drawn here with coloured corners, and the throttle's time is a variable set by
 * hand. Frames go in through captureOutput, in one test from a second thread, and the handler runs
 * later from the event loop, so deliveries are awaited before they are counted.
 */
#include "Booth/FrameFanOut.h"
#include "Booth/HandWaveDetector.h"
#include "Booth/LiveFrameSource.h"

#include "WaitUntil.h"

#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// A frame with a red top-left pixel and a blue top-right pixel on grey, so
// turns and flips show where the corners went.
QImage markedFrame(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(qRgb(128, 128, 128));
    // The coloured squares have a side of an eighth of the shorter edge, at least one pixel. A
    // 1280x720 frame gets 90 pixels, still about 38 after shrinking to 540, so the corner probe
    // lands well inside the colour.
    const int r = std::max(1, std::min(width, height) / 8);
    for (int y = 0; y < r; ++y) {
        for (int x = 0; x < r; ++x) {
            image.setPixel(x, y, qRgb(255, 0, 0));
            image.setPixel(width - 1 - x, y, qRgb(0, 0, 255));
        }
    }
    return image;
}

enum class Corner { topLeft, topRight, bottomLeft, bottomRight };

QRgb corner(const QImage& image, Corner c) {
    const int inset = 1;
    const int x = (c == Corner::topLeft || c == Corner::bottomLeft) ? inset : image.width() - 1 - inset;
    const int y = (c == Corner::topLeft || c == Corner::topRight) ? inset : image.height() - 1 - inset;
    return image.pixel(x, y);
}

bool isRed(QRgb p) { return qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60; }
bool isBlue(QRgb p) { return qBlue(p) > 200 && qRed(p) < 60 && qGreen(p) < 60; }

}  // namespace

TEST(LiveFrameSource, TurnsMirrorsAndShrinks) {
    // Sizes follow from turning and then fitting the longer side into 540: 640x480 at 90 degrees
    // is 480x640, and 480 * 540 / 640 = 405. For 1280x720 the short side is 303.75, rounded to
    // 304. Here 450 and 89.5 act as 90 and -90 as 270, while 45 turns nothing. The mirrored row at
    // 90 fixes the order, turn before flip: red goes to the top right, then to the top left.
    const struct {
        double angle;
        bool mirrored;
        QSize in;
        QSize out;
        Corner red;
        Corner blue;
    } cases[] = {
        {90, false, {640, 480}, {405, 540}, Corner::topRight, Corner::bottomRight},
        {90, false, {400, 300}, {300, 400}, Corner::topRight, Corner::bottomRight},
        {90, false, {1280, 720}, {304, 540}, Corner::topRight, Corner::bottomRight},
        {450, false, {400, 300}, {300, 400}, Corner::topRight, Corner::bottomRight},
        {89.5, false, {400, 300}, {300, 400}, Corner::topRight, Corner::bottomRight},
        {270, false, {400, 300}, {300, 400}, Corner::bottomLeft, Corner::topLeft},
        {-90, false, {400, 300}, {300, 400}, Corner::bottomLeft, Corner::topLeft},
        {180, false, {400, 300}, {400, 300}, Corner::bottomRight, Corner::bottomLeft},
        {0, false, {400, 300}, {400, 300}, Corner::topLeft, Corner::topRight},
        {45, false, {400, 300}, {400, 300}, Corner::topLeft, Corner::topRight},
        {0, true, {400, 300}, {400, 300}, Corner::topRight, Corner::topLeft},
        {90, true, {640, 480}, {405, 540}, Corner::topLeft, Corner::bottomLeft},
        {0, false, {540, 540}, {540, 540}, Corner::topLeft, Corner::topRight},
        {0, false, {541, 100}, {540, 100}, Corner::topLeft, Corner::topRight},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "angle " << c.angle << " mirrored " << c.mirrored << " "
                                        << c.in.width() << "x" << c.in.height());
        const QImage in = markedFrame(c.in.width(), c.in.height());
        const QImage out = LiveFrameSource::render(in, c.angle, c.mirrored, 540);
        EXPECT_EQ(out.size(), c.out);
        EXPECT_TRUE(isRed(corner(out, c.red)));
        EXPECT_TRUE(isBlue(corner(out, c.blue)));
        // Even when there is nothing to change, as at angle 0 within 540, the result must have
        // pixels of its own and not share the input's buffer.
        EXPECT_NE(out.constBits(), in.constBits());
    }
}

TEST(LiveFrameSource, ThrottlesToFifteenASecondOnceAHandlerIsInstalled) {
    double now = 100;
    LiveFrameSource source(90, false, [&] { return now; });
    const CameraFrame frame{markedFrame(64, 48), 0};
    std::vector<double> deliveredAt;
    QList<QThread*> threads;

    // Without a handler nothing happens, and the throttle is not touched.
    source.captureOutput(frame);
    source.setHandler([&](const QImage& image) {
        deliveredAt.push_back(now);
        threads.append(QThread::currentThread());
        EXPECT_EQ(image.size(), QSize(48, 64));
    });
    // This is only 0.01 s after the frame that came without a handler. Had that frame started the
    // throttle, the next one would be dropped.
    now = 100.01;
    // Joining the thread before going on keeps the changes to now and the source's reads of it in
    // order. A delivery queued by the call can then run on this thread.
    auto feed = [&](double t) {
        now = t;
        // Frames come on the delivery thread.
        std::thread([&] { source.captureOutput(frame); }).join();
        QCoreApplication::processEvents();
    };
    feed(100.01);  // first after install: delivered at once
    feed(100.05);  // 0.04 s later: dropped
    feed(100.07);  // 0.06 s after the last delivery: dropped
    ASSERT_TRUE(waitUntil([&] { return deliveredAt.size() >= 1; }));
    runEventLoopFor(20);
    EXPECT_EQ(deliveredAt.size(), 1u);

    // Exactly 1/15 s after the last accepted frame is delivered.
    LiveFrameSource exact(90, false, [&] { return now; });
    int exactCount = 0;
    exact.setHandler([&](const QImage&) { ++exactCount; });
    // The frame at time 0 must count as a first frame, not as one that follows a delivery at 0.
    // The one at 1/15 s is accepted because the limit itself is enough, and the third comes 0.066
    // s later, just under 0.0667 s, and is dropped.
    now = 0;
    exact.captureOutput(frame);
    now = 1.0 / 15.0;
    exact.captureOutput(frame);
    now = 1.0 / 15.0 + 0.066;
    exact.captureOutput(frame);
    ASSERT_TRUE(waitUntil([&] { return exactCount == 2; }));
    runEventLoopFor(20);
    EXPECT_EQ(exactCount, 2);

    for (QThread* thread : threads) EXPECT_EQ(thread, QCoreApplication::instance()->thread());

    // Removing the handler stops delivery of later frames.
    source.setHandler({});
    feed(200);
    runEventLoopFor(20);
    EXPECT_EQ(deliveredAt.size(), 1u);
}

TEST(FrameFanOut, CallsTheDetectorFirstAndSkipsAbsentConsumers) {
    struct Recorder : VideoDataOutputDelegate {
        std::vector<std::string>* log;
        std::string name;
        void captureOutput(const CameraFrame& frame) override { log->push_back(name + ":" + std::to_string(frame.timestampNs)); }
    };
    std::vector<std::string> log;
    Recorder detector;
    detector.log = &log;
    detector.name = "detector";
    Recorder live;
    live.log = &log;
    live.name = "live";

    FrameFanOut both(&detector, &live);
    both.captureOutput({QImage(), 1});
    both.captureOutput({QImage(), 2});
    FrameFanOut liveOnly(nullptr, &live);
    liveOnly.captureOutput({QImage(), 3});
    FrameFanOut none(nullptr, nullptr);
    none.captureOutput({QImage(), 4});
    EXPECT_EQ(log, (std::vector<std::string>{"detector:1", "live:1", "detector:2", "live:2", "live:3"}));
}

// Frames are wanted while one consumer wants them: the detector while armed,
// the live source while it has a handler.
TEST(FrameFanOut, WantsFramesWhileAConsumerDoes) {
    std::atomic<bool> armed = false;
    // The detector asks this callback, so a later change of armed changes its answer without
    // building it again.
    HandWaveDetector detector([&] { return bool(armed); }, [] {});
    LiveFrameSource live;
    const struct {
        bool armed;
        bool handler;
        bool detectorAndLive;
        bool liveOnly;
    } cases[] = {
        {false, false, false, false},
        {true, false, true, false},
        {false, true, true, true},
        {true, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "armed " << c.armed << ", handler " << c.handler);
        armed = c.armed;
        // An empty Handler counts as no handler, which is how a row switches the live source off.
        live.setHandler(c.handler ? LiveFrameSource::Handler([](const QImage&) {}) : LiveFrameSource::Handler());
        EXPECT_EQ(detector.wantsFrames(), c.armed);
        EXPECT_EQ(live.wantsFrames(), c.handler);
        EXPECT_EQ(FrameFanOut(&detector, &live).wantsFrames(), c.detectorAndLive);
        EXPECT_EQ(FrameFanOut(nullptr, &live).wantsFrames(), c.liveOnly);
    }
    EXPECT_FALSE(FrameFanOut(nullptr, nullptr).wantsFrames());
}
