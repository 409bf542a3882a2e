/*
 * Each frame passes a chain of tests in captureOutput before its wrist position joins m_samples,
 * and isWaveMotion then judges that list without touching any state. A recognised wave stamps the
 * trigger time and empties the list, so the next one is built from fresh samples.
 */
#include "Booth/HandWaveDetector.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <optional>

HandWaveDetector::HandWaveDetector(std::function<bool()> isArmed, std::function<void()> onWaveDetected,
                                   std::unique_ptr<HandPoseSource> handPoseRequest, Clock clock)
    : m_isArmed(std::move(isArmed)),
      m_onWaveDetected(std::move(onWaveDetected)),
      m_handPoseRequest(std::move(handPoseRequest)),
      m_clock(clock ? std::move(clock) : Clock(&HandWaveDetector::absoluteTime)) {}

double HandWaveDetector::absoluteTime() {
    // 978307200 s separate 1 January 1970 from 1 January 2001.
    return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0 - 978307200.0;
}

void HandWaveDetector::captureOutput(const CameraFrame& frame) {
    if (!m_isArmed || !m_isArmed()) return;
    ++m_frameCounter;
    // Only armed frames advance the counter, so with a stride of 3 the armed frames 3, 6, 9 go on.
    if (m_frameCounter % frameStride != 0) return;
    if (frame.image.isNull()) return;

    const double now = m_clock();
    // The trigger time starts at 0, so a replaced clock must read above 3 before a first wave can
    // count.
    if (!(now - m_lastTriggerTime > cooldown)) return;

    if (!m_handPoseRequest) return;
    const std::optional<HandPose> hand = m_handPoseRequest->detectHand(frame);
    if (!hand) return;
    if (!(hand->confidence > minimumConfidence)) return;

    m_samples.append({now, hand->wristX});
    m_samples.removeIf([now](const Sample& s) { return now - s.time > windowDuration; });

    if (isWaveMotion(m_samples)) {
        m_lastTriggerTime = now;
        m_samples.clear();
        if (m_onWaveDetected) m_onWaveDetected();
    }
}

bool HandWaveDetector::isWaveMotion(const QList<Sample>& samples) {
    if (samples.size() < minimumSamples) return false;
    const auto [low, high] = std::minmax_element(samples.begin(), samples.end(),
                                                 [](const Sample& a, const Sample& b) { return a.x < b.x; });
    if (!(high->x - low->x > minimumRange)) return false;

    enum class Direction { left, right };
    std::optional<Direction> known;
    int reversals = 0;
    for (qsizetype i = 1; i < samples.size(); ++i) {
        const double dx = samples[i].x - samples[i - 1].x;
        // Small steps are skipped and leave the known direction alone. For example, 0.40, 0.50,
        // 0.42, 0.52, 0.44, 0.54 spans 0.14 and turns four times, which is a wave.
        if (!(std::abs(dx) > minimumStep)) continue;
        const Direction direction = dx > 0 ? Direction::right : Direction::left;
        if (known && *known != direction) ++reversals;
        known = direction;
    }
    return reversals >= minimumReversals;
}
