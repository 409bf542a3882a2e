/*
 * Sets the ring's scale and opacity from wall-clock time alone: no phase is stored, so a pulse
 * stopped and started again resumes wherever the clock stands.
 */
#include "Booth/CornerMarkerPulse.h"

#include <QDateTime>

#include <cmath>

namespace {

// Seconds between the Unix epoch and 1 January 2001 UTC, the clock's zero.
constexpr qint64 referenceMSecs = 978307200000LL;
constexpr double period = 1.6;

}  // namespace

CornerMarkerPulse::CornerMarkerPulse(QObject* parent) : QObject(parent) {}

void CornerMarkerPulse::setRing(QQuickItem* ring) {
    if (m_ring == ring) return;
    m_ring = ring;
    update();
    Q_EMIT ringChanged();
}

void CornerMarkerPulse::setRunning(bool running) {
    if (m_running == running) return;
    m_running = running;
    if (running) {
        update();
        m_clock.start();
    } else {
        m_clock.stop();
    }
    Q_EMIT runningChanged();
}

void CornerMarkerPulse::update() {
    if (!m_ring) return;
    const double phase = phaseNow();
    m_ring->setScale(ringScale(phase));
    m_ring->setOpacity(ringOpacity(phase));
}

double CornerMarkerPulse::phase(double seconds) {
    // fmod keeps the sign of its first argument, so times before 2001 need one period added. For
    // 0.4 s, within is 0.4, x is 0.75 and the result is 0.4375.
    double within = std::fmod(seconds, period);
    if (within < 0) within += period;
    const double x = 1 - within / period;
    return 1 - x * x;
}

double CornerMarkerPulse::phaseNow() {
    return phase(double(QDateTime::currentMSecsSinceEpoch() - referenceMSecs) / 1000.0);
}
