/*
 * Turns the window's size and the clock's time into values a view binds to: each size setter
 * signals once for all derived geometry, and tick() signals only when the pulse differs.
 */
#include "Operator/GestureHintOverlayModel.h"

#include <QDateTime>

#include <cmath>

namespace {
constexpr qint64 gestureHintReferenceMSecs = 978307200000LL;  // 1 January 2001, UTC
constexpr double gestureHintPulsePeriod = 1.6;                 // seconds
}

GestureHintOverlayModel::GestureHintOverlayModel(QObject* parent)
    : QObject(parent),
      m_clock([] { return double(QDateTime::currentMSecsSinceEpoch() - gestureHintReferenceMSecs) / 1000.0; }) {
    tick();
}

void GestureHintOverlayModel::setWindowWidth(double width) {
    // NaN never equals itself, so unfiltered it would pass the check below and signal on every
    // write.
    if (!std::isfinite(width)) width = 0;
    if (m_width == width) return;
    m_width = width;
    Q_EMIT geometryChanged();
}

void GestureHintOverlayModel::setWindowHeight(double height) {
    if (!std::isfinite(height)) height = 0;
    if (m_height == height) return;
    m_height = height;
    Q_EMIT geometryChanged();
}

void GestureHintOverlayModel::setClock(Clock clock) {
    m_clock = std::move(clock);
    tick();
}

void GestureHintOverlayModel::tick() {
    const double p = pulseAt(m_clock());
    if (p == m_pulse) return;
    m_pulse = p;
    Q_EMIT pulseChanged();
}

double GestureHintOverlayModel::pulseAt(double seconds) {
    if (!std::isfinite(seconds)) return 0;
    // fmod keeps the sign of its dividend, so times before the reference need the shift: -0.4
    // becomes 1.2, the phase 0.75 and p 0.9375.
    double within = std::fmod(seconds, gestureHintPulsePeriod);
    if (within < 0) within += gestureHintPulsePeriod;
    const double x = 1 - within / gestureHintPulsePeriod;
    return 1 - x * x;
}
