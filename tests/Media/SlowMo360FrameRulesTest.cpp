// The frame arithmetic of the slow-motion pipeline's first stage, checked
// directly: the speed rule, retiming and reversing, the orientation choice.

#include "Media/SlowMo360Processor.h"

#include "SlowMo360TestAccess.h"

#include <cmath>
#include <limits>
#include <gtest/gtest.h>

namespace {

using Access = SlowMo360ProcessorTestAccess;

TEST(SlowMo360FrameRules, SpeedsFollowTheTimelineByProportion) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const QList<SlowMoTimelineClip> halves{{5, 1.0}, {5, 0.25}};
    // Frame i of n sits at i / (n - 1) of the whole, and a clip's length counts only as its share.
    // With lengths 20 and 60 the border is at 0.25, so of five frames 0 and 1 play at 2.0 and the
    // rest at 0.5. A frame right on the border belongs to the earlier clip, and a length that is
    // no number counts for nothing.
    const struct {
        const char* label;
        qsizetype frames;
        double totalSeconds;
        QList<SlowMoTimelineClip> clips;
        QList<double> speeds;
    } cases[] = {
        {"no frames", 0, 1, halves, {}},
        {"no timeline", 3, 1, {}, {1, 1, 1}},
        {"no length", 3, 0, halves, {1, 1, 1}},
        // t = i / 10: frames 0–5 (t ≤ 0.5) at 1.0, 6–10 at 0.25.
        {"two halves over eleven", 11, 11 / 30.0, halves, {1, 1, 1, 1, 1, 1, 0.25, 0.25, 0.25, 0.25, 0.25}},
        {"one frame takes the first segment", 1, 1 / 30.0, halves, {1}},
        {"a designed length only counts by share", 5, 1, {{20, 2.0}, {60, 0.5}}, {2, 2, 0.5, 0.5, 0.5}},
        {"slow and stopped segments play at 0.05", 4, 1, {{1, 0}, {1, -3}}, {0.05, 0.05, 0.05, 0.05}},
        {"a speed that is no number plays at 0.05", 2, 1, {{1, nan}}, {0.05, 0.05}},
        {"all lengths zero", 3, 1, {{0, 0.25}, {0, 0.5}}, {1, 1, 1}},
        {"lengths that are no number", 3, 1, {{nan, 0.25}, {1, 0.5}}, {0.5, 0.5, 0.5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(Access::segmentSpeeds(c.frames, c.totalSeconds, c.clips), c.speeds);
    }
}

TEST(SlowMo360FrameRules, RetimingStretchesDurationsAndReversingSkipsTheEnds) {
    TimedFrames frames;
    // The buffers are 2 to 5 pixels wide, so width minus 2 tells which frame a buffer came from
    // after reordering.
    for (int i = 0; i < 4; ++i) frames.append(TimedFrame{PixelBuffer::make(2 + i, 2), 33'333'333});
    const TimedFrames slowed = Access::retimedAndReversed(frames, {1, 1, 0.25, 0.05}, false);
    ASSERT_EQ(slowed.size(), 4);
    EXPECT_EQ(slowed[0].durationNs, 33'333'333);
    // The duration is divided by the speed: 33,333,333 / 0.25 = 133,333,332, and / 0.05 =
    // 666,666,660.
    EXPECT_EQ(slowed[2].durationNs, 133'333'332);
    EXPECT_EQ(slowed[3].durationNs, 666'666'660);
    EXPECT_EQ(slowed[2].buffer.bits(), frames[2].buffer.bits());   // no copy

    const TimedFrames loop = Access::retimedAndReversed(frames, {1, 1, 1, 1}, true);
    QList<int> widths;
    for (const TimedFrame& frame : loop) widths.append(frame.buffer.width() - 2);
    // Neither the last frame nor the first is repeated, so playing the loop again shows no doubled
    // picture. Four frames become 2 * 4 - 2 = 6.
    EXPECT_EQ(widths, (QList<int>{0, 1, 2, 3, 2, 1}));

    frames.removeLast();
    EXPECT_EQ(Access::retimedAndReversed(frames, {1, 1, 1}, true).size(), 3);   // too short to loop
}

// The four matrix parts are compared exactly and the shift is ignored. A quarter turn that is off
// by 1e-12, or a scale of 2, matches no known orientation and falls back to 1, which leaves the
// frame as stored.
TEST(SlowMo360FrameRules, OrientationIsChosenFromTheExactMatrix) {
    const double tiny = 1e-12;
    const struct {
        QTransform transform;
        int orientation;
        QSize oriented;   // of a 960 x 540 frame
    } cases[] = {
        {QTransform(), 1, {960, 540}},
        {QTransform(0, 1, -1, 0, 1080, 0), 6, {540, 960}},
        {QTransform(0, -1, 1, 0, 0, 1920), 8, {540, 960}},
        {QTransform(-1, 0, 0, -1, 1920, 1080), 3, {960, 540}},
        {QTransform(tiny, 1, -1, 0, 1080, 0), 1, {960, 540}},   // a rounding error counts as up
        {QTransform(0, 1, -1, tiny, 0, 0), 1, {960, 540}},
        {QTransform(2, 0, 0, 2, 0, 0), 1, {960, 540}},
    };
    for (const auto& c : cases) {
        const int orientation = Access::cgOrientation(c.transform);
        EXPECT_EQ(orientation, c.orientation);
        QSize oriented;
        // The quarter turns 6 and 8 swap the sides; 1 and 3 keep them.
        Access::applyOrientation({960, 540}, orientation, false, &oriented);
        EXPECT_EQ(oriented, c.oriented);
    }
}

TEST(SlowMo360FrameRules, OrientationMovesTheTopLeftCornerWhereAPlayerWould) {
    // Where the stored frame's top-left pixel lands, for a 4 x 2 frame.
    const struct {
        int orientation;
        bool flip;
        QPointF topLeft;
    } cases[] = {
        {1, false, {0, 0}}, {1, true, {4, 0}},   // mirrored
        {6, false, {2, 0}},                       // a quarter clockwise: top row on the right
        {8, false, {0, 4}},                       // a quarter anticlockwise: top row on the left
        {3, false, {4, 2}},                       // upside down
        {6, true, {0, 0}},
    };
    for (const auto& c : cases) {
        QSize oriented;
        // Mirroring comes after turning. Orientation 6 sends the corner to (2, 0), and mirroring
        // across the turned width of 2 brings it to (0, 0); mirroring first would have put it at
        // (2, 4).
        const QTransform transform = Access::applyOrientation({4, 2}, c.orientation, c.flip, &oriented);
        EXPECT_EQ(transform.map(QPointF(0, 0)), c.topLeft) << c.orientation << " " << c.flip;
        // The whole frame must land exactly on the oriented size from the origin, or part of it
        // would be drawn outside the output.
        const QRectF box = transform.mapRect(QRectF(0, 0, 4, 2));
        EXPECT_EQ(box, QRectF(QPointF(0, 0), QSizeF(oriented))) << c.orientation;
    }
}

}  // namespace
