#include "WaitUntil.h"

#include "Booth/CornerMarkerPulse.h"

#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// The phase the ring shows, read back from its scale.
double shownPhase(const QQuickItem& ring) { return (ring.scale() - 1) / 1.4; }

// How far apart two phases are on the 0..1 cycle, which wraps.
double phaseDistance(double a, double b) {
    const double d = std::fabs(a - b);
    return std::min(d, 1 - d);
}

}  // namespace

TEST(CornerMarkerPulse, PulsesOnceEvery1Point6SecondsFastAtFirst) {
    const struct {
        double t, p;
    } cases[] = {{0, 0}, {0.4, 1 - 0.75 * 0.75}, {0.8, 0.75}, {1.2, 1 - 0.25 * 0.25}, {1.6, 0}, {3.2, 0},
                 {-0.8, 0.75}, {788961600.4, 1 - 0.75 * 0.75}};
    for (const auto& c : cases) EXPECT_NEAR(CornerMarkerPulse::phase(c.t), c.p, 1e-6) << c.t;
    const double now = CornerMarkerPulse::phaseNow();
    EXPECT_GE(now, 0.0);
    EXPECT_LT(now, 1.0);
}

TEST(CornerMarkerPulse, DrawsTheRingAtThePhaseOfNowEveryFrameWhileRunning) {
    QQuickItem ring;
    CornerMarkerPulse pulse;
    pulse.setRing(&ring);

    pulse.update();
    const double phase = CornerMarkerPulse::phaseNow();
    EXPECT_LT(phaseDistance(shownPhase(ring), phase), 0.01);
    EXPECT_NEAR(ring.opacity(), 0.9 * (1 - shownPhase(ring)), 1e-6);

    // Running, the ring moves on by itself, always scaled and faded together.
    pulse.setRunning(true);
    const double started = ring.scale();
    ASSERT_TRUE(waitUntil([&] { return ring.scale() != started; }, 2000));
    for (int frame = 0; frame < 5; ++frame) {
        QTest::qWait(20);
        EXPECT_GE(ring.scale(), 1.0);
        EXPECT_LT(ring.scale(), 2.4);
        EXPECT_NEAR(ring.opacity(), 0.9 * (1 - shownPhase(ring)), 1e-6);
    }

    // Stopped, it stays where it was.
    pulse.setRunning(false);
    const double stopped = ring.scale();
    QTest::qWait(100);
    EXPECT_EQ(ring.scale(), stopped);
}

TEST(CornerMarkerPulse, OutlivesItsRing) {
    auto ring = std::make_unique<QQuickItem>();
    CornerMarkerPulse pulse;
    pulse.setRing(ring.get());
    pulse.setRunning(true);
    QTest::qWait(50);
    ring.reset();
    QTest::qWait(50);   // frames go on with no ring to draw
    EXPECT_EQ(pulse.ring(), nullptr);
    EXPECT_TRUE(pulse.isRunning());
}
