#include "Booth/HandWaveDetector.h"

#include <gtest/gtest.h>


namespace {

// Hands out the pose the test puts up for the current frame and counts how
// often it was asked.
class ScriptedHandPoseSource : public HandPoseSource {
public:
    std::optional<HandPose> next;
    int calls = 0;
    std::optional<HandPose> detectHand(const CameraFrame&) override {
        ++calls;
        return next;
    }
};

struct Frame {
    double time;
    std::optional<HandPose> pose;
    bool armed = true;
};

struct Outcome {
    int waves = 0;
    int poseCalls = 0;
    int frameCounter = 0;
    QList<HandWaveDetector::Sample> samples;
};

Outcome feed(const std::vector<Frame>& frames) {
    Outcome run;
    auto* source = new ScriptedHandPoseSource;
    double now = 0;
    bool armed = true;
    HandWaveDetector detector([&] { return armed; }, [&] { ++run.waves; },
                              std::unique_ptr<HandPoseSource>(source), [&] { return now; });
    const CameraFrame frame{QImage(8, 8, QImage::Format_RGB32), 0};
    for (const Frame& f : frames) {
        now = f.time;
        armed = f.armed;
        source->next = f.pose;
        detector.captureOutput(frame);
    }
    run.poseCalls = source->calls;
    run.frameCounter = detector.frameCounter();
    run.samples = detector.samples();
    return run;
}

// Each analysed position comes as the third of three armed frames; the two
// frames before it show a hand far off that must never be sampled.
std::vector<Frame> track(double start, double step, const std::vector<double>& xs, float confidence = 0.9f) {
    std::vector<Frame> frames;
    double t = start;
    for (double x : xs) {
        frames.push_back({t - 0.02, HandPose{0.95, 1.0f}});
        frames.push_back({t - 0.01, HandPose{0.05, 1.0f}});
        frames.push_back({t, HandPose{x, confidence}});
        t += step;
    }
    return frames;
}

std::vector<Frame> operator+(std::vector<Frame> a, const std::vector<Frame>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

TEST(HandWaveDetector, SyntheticWristTracks) {
    const struct {
        const char* name;
        std::vector<Frame> frames;
        int waves;
    } cases[] = {
        {"six samples, range 0.15, three reversals", track(10, 0.2, {0.30, 0.45, 0.30, 0.45, 0.30, 0.30}), 1},
        {"the same motion with five samples", track(10, 0.2, {0.30, 0.45, 0.30, 0.45, 0.30}), 0},
        {"too small: range 0.10", track(10, 0.1, {0.40, 0.50, 0.40, 0.50, 0.40, 0.50, 0.40, 0.50}), 0},
        {"range of exactly 0.12", track(10, 0.1, {0.0, 0.12, 0.0, 0.12, 0.0, 0.12, 0.0}), 0},
        {"range just over 0.12", track(10, 0.1, {0.0, 0.1201, 0.0, 0.1201, 0.0, 0.1201}), 1},
        {"third reversal only by a move of exactly 0.01", track(10, 0.1, {0.2, 0.0, 0.2, 0.0, 0.01, 0.01}), 0},
        {"third reversal by a move just over 0.01", track(10, 0.1, {0.2, 0.0, 0.2, 0.0, 0.0101, 0.0101}), 1},
        {"too slow: samples 0.3 s apart leave five in the window",
         track(10, 0.3, {0.30, 0.50, 0.30, 0.50, 0.30, 0.50, 0.30, 0.50}), 0},
        {"low confidence: exactly 0.3", track(10, 0.1, {0.30, 0.45, 0.30, 0.45, 0.30, 0.30}, 0.3f), 0},
        {"confidence just over 0.3", track(10, 0.1, {0.30, 0.45, 0.30, 0.45, 0.30, 0.30}, 0.31f), 1},
        {"waving on through the cooldown reports once",
         track(10, 0.1, {0.3, 0.5, 0.3, 0.5, 0.3, 0.5, 0.3, 0.5, 0.3, 0.5, 0.3, 0.5, 0.3, 0.5, 0.3, 0.5, 0.3, 0.5,
                         0.3, 0.5, 0.3, 0.5, 0.3, 0.5, 0.3}),
         1},
        {"waving again after the cooldown reports again",
         track(10, 0.1, {0.3, 0.5, 0.3, 0.5, 0.3, 0.5}) + track(13.6, 0.1, {0.3, 0.5, 0.3, 0.5, 0.3, 0.5}), 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(feed(c.frames).waves, c.waves);
    }
}

TEST(HandWaveDetector, WaveTestCountsReversalsOverTheRange) {
    using S = HandWaveDetector::Sample;
    EXPECT_TRUE(HandWaveDetector::isWaveMotion({{0, 0.30}, {0.1, 0.45}, {0.2, 0.30}, {0.3, 0.45}, {0.4, 0.30}, {0.5, 0.30}}));
    // Small jitters between the swings neither count nor break the direction.
    EXPECT_TRUE(HandWaveDetector::isWaveMotion(
        {{0, 0.30}, {0.1, 0.305}, {0.2, 0.45}, {0.3, 0.445}, {0.4, 0.30}, {0.5, 0.45}, {0.6, 0.30}}));
    EXPECT_FALSE(HandWaveDetector::isWaveMotion(QList<S>{}));
    EXPECT_FALSE(HandWaveDetector::isWaveMotion({{0, 0.1}, {0.1, 0.2}, {0.2, 0.3}, {0.3, 0.4}, {0.4, 0.5}, {0.5, 0.6}}));
}

TEST(HandWaveDetector, AnalysesEveryThirdArmedFrameOnly) {
    // Two armed frames, three disarmed, then armed again: the count runs on
    // across the pause, so the first analysed frame is the next armed one.
    std::vector<Frame> frames = {
        {11.0, HandPose{0.5, 1}}, {11.1, HandPose{0.5, 1}},
        {11.2, HandPose{0.5, 1}, false}, {11.3, HandPose{0.5, 1}, false}, {11.4, HandPose{0.5, 1}, false},
        {11.5, HandPose{0.5, 1}}, {11.6, HandPose{0.5, 1}}, {11.7, HandPose{0.5, 1}}, {11.8, HandPose{0.5, 1}},
    };
    const Outcome run = feed(frames);
    EXPECT_EQ(run.frameCounter, 6);
    EXPECT_EQ(run.poseCalls, 2);
    ASSERT_EQ(run.samples.size(), 2);
    EXPECT_DOUBLE_EQ(run.samples[0].time, 11.5);
    EXPECT_DOUBLE_EQ(run.samples[1].time, 11.8);
}

TEST(HandWaveDetector, SamplesLeaveTheWindowAndLowConfidenceDoesNotPrune) {
    std::vector<Frame> frames = track(11.0, 0.5, {0.2, 0.3, 0.4});  // at 11.0, 11.5, 12.0
    frames = frames + track(13.0, 0.1, {0.9}, 0.3f);                // seen, but not sure enough
    Outcome run = feed(frames);
    ASSERT_EQ(run.samples.size(), 3);  // nothing was pruned at 13.0
    frames = frames + track(13.1, 0.1, {0.5});
    run = feed(frames);
    ASSERT_EQ(run.samples.size(), 2);  // 11.0 and 11.5 lie more than 1.4 s before 13.1
    EXPECT_DOUBLE_EQ(run.samples[0].time, 12.0);
    EXPECT_DOUBLE_EQ(run.samples[1].x, 0.5);
}

TEST(HandWaveDetector, ReportEmptiesTheSamplesAndCoolsDown) {
    // A wave at 10.5, then more swings inside the 3 s cooldown are not analysed at all.
    std::vector<Frame> frames =
        track(10, 0.1, {0.30, 0.45, 0.30, 0.45, 0.30, 0.30}) + track(11.0, 0.5, {0.3, 0.5, 0.3, 0.5, 0.3});
    Outcome run = feed(frames);
    EXPECT_EQ(run.waves, 1);
    EXPECT_TRUE(run.samples.isEmpty());
    EXPECT_EQ(run.poseCalls, 6);
    // Just past the cooldown the list starts empty and fills again.
    frames = frames + track(13.51, 0.1, {0.4});
    run = feed(frames);
    ASSERT_EQ(run.samples.size(), 1);
    EXPECT_DOUBLE_EQ(run.samples[0].x, 0.4);
}

TEST(MotionHandPoseSource, FollowsAMovingRegionAndIgnoresStillOrWholePictureChanges) {
    auto picture = [](int boxX, QColor background = Qt::black) {
        QImage image(320, 240, QImage::Format_RGB32);
        image.fill(background);
        if (boxX >= 0) {
            for (int y = 90; y < 150; ++y)
                for (int x = boxX; x < boxX + 32; ++x) image.setPixel(x, y, qRgb(255, 255, 255));
        }
        return CameraFrame{image, 0};
    };
    MotionHandPoseSource source;
    EXPECT_FALSE(source.detectHand(picture(40)));  // nothing to compare with yet
    EXPECT_FALSE(source.detectHand(picture(40)));  // nothing moved

    const auto right = source.detectHand(picture(200));
    ASSERT_TRUE(right);
    EXPECT_GT(right->confidence, HandWaveDetector::minimumConfidence);
    // The changed cells are where the box left and where it arrived.
    EXPECT_NEAR(right->wristX, (56.0 + 216.0) / 2 / 320, 0.03);

    const auto left = source.detectHand(picture(100));
    ASSERT_TRUE(left);
    EXPECT_NEAR(left->wristX, (216.0 + 116.0) / 2 / 320, 0.03);

    // A light switched on changes the whole picture: no hand to trust.
    const auto flash = source.detectHand(picture(100, Qt::white));
    EXPECT_TRUE(!flash || flash->confidence <= HandWaveDetector::minimumConfidence);

    // Another frame size starts over.
    QImage small(160, 90, QImage::Format_RGB32);
    small.fill(Qt::black);
    EXPECT_FALSE(source.detectHand(CameraFrame{small, 0}));
}

TEST(MotionHandPoseSource, StripesSlidingAcrossThePictureAreNoHand) {
    // Eight vertical bars sliding sideways, as a panning picture does: their
    // edges change all across the width at once.
    auto stripes = [](int offset) {
        QImage image(640, 360, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const int bar = ((x + offset) % image.width()) / 80;
                image.setPixel(x, y, bar % 2 ? qRgb(230, 230, 230) : qRgb(20, 20, 120));
            }
        return CameraFrame{image, 0};
    };
    MotionHandPoseSource source;
    EXPECT_FALSE(source.detectHand(stripes(0)));
    for (int step = 1; step <= 4; ++step) {
        const auto pose = source.detectHand(stripes(step * 6));
        EXPECT_TRUE(!pose || pose->confidence <= HandWaveDetector::minimumConfidence) << step;
    }
    // One box moving over the same stripes still counts.
    MotionHandPoseSource boxed;
    auto withBox = [&](int boxX) {
        CameraFrame frame = stripes(0);
        for (int y = 140; y < 220; ++y)
            for (int x = boxX; x < boxX + 60; ++x) frame.image.setPixel(x, y, qRgb(255, 200, 150));
        return frame;
    };
    EXPECT_FALSE(boxed.detectHand(withBox(200)));
    const auto moved = boxed.detectHand(withBox(300));
    ASSERT_TRUE(moved);
    EXPECT_GT(moved->confidence, HandWaveDetector::minimumConfidence);
}
