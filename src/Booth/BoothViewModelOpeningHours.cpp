// Opening hours, the access window, the manual open/close switch and the
// motion auto start.

#include "Booth/BoothViewModel.h"

#include "Booth/SlowMoAutoStartDetector.h"
#include "Model/BoothSettings.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <limits>

namespace {

// Milliseconds never wrap: an absurd duration or date pins at the ends.
qint64 saturatingAdd(qint64 a, qint64 b) {
    // An addition overflows only when both numbers have the same sign, so the sign of b alone
    // tells which end was passed.
    qint64 sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return sum;
}

qint64 saturatingSubtract(qint64 a, qint64 b) {
    // A subtraction overflows only when the signs differ; taking away a negative number therefore
    // passes the upper end.
    qint64 difference = 0;
    if (__builtin_sub_overflow(a, b, &difference))
        return b < 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return difference;
}

qint64 saturatingMultiply(qint64 a, qint64 b) {
    qint64 product = 0;
    if (__builtin_mul_overflow(a, b, &product))
        return (a < 0) != (b < 0) ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    return product;
}

}  // namespace

QDateTime BoothViewModel::now() const { return m_clock(); }

void BoothViewModel::applyAutoStartSchedule() {
    // Counts runs that the manual override cuts short as well.
    ++m_scheduleRunCount;
    if (m_hasManualBoothOverride) return;

    const std::optional<QDateTime>& eventDate = m_settings->eventDate();
    if (m_settings->eventAutoStartEnabled() && eventDate && eventDate->isValid()) {
        const qint64 start = eventDate->toMSecsSinceEpoch();
        // Minutes become milliseconds: 120 minutes add 7,200,000 to the start. Both ends count as
        // open.
        const qint64 end = saturatingAdd(start, saturatingMultiply(m_settings->eventAutoStartDurationMinutes(), 60000));
        const qint64 current = now().toMSecsSinceEpoch();
        const bool open = start <= current && current <= end;
        if (m_isBoothOpen != open) setIsBoothOpen(open);

        m_autoStartBoundaryTimer->stop();
        std::optional<qint64> next;
        if (current < start) next = start;
        else if (current <= end) next = end;
        if (!next) return;  // the window has passed: nothing more to plan

        // A little after the boundary, never sooner than 0.1 s, and at most a
        // day ahead (a later boundary is planned again when that day is up).
        const qint64 delay = std::clamp(saturatingAdd(saturatingSubtract(*next, current), boundaryMargin),
                                        minimumBoundaryDelay, maximumBoundaryDelay);
        // The narrowing to int is sound because the delay is capped at a day, 86,400,000 ms, well
        // below the int limit.
        m_autoStartBoundaryTimer->start(int(delay));
        return;
    }
    // Without an enabled schedule and a valid date there is no window to wait for, so the booth
    // opens unless a manual choice returned above.
    if (!m_isBoothOpen) setIsBoothOpen(true);
}

void BoothViewModel::applyAccessWindowCheck() {
    // One reading of the clock serves both comparisons. The not-started flag follows the time both
    // ways, while the expired flag is only ever raised here.
    const QDateTime current = now();
    if (const std::optional<QDateTime>& start = m_settings->assignedWindowStart(); start && start->isValid())
        setIsAccessWindowNotStarted(current < *start);
    if (const std::optional<QDateTime>& end = m_settings->assignedWindowEnd(); end && end->isValid() && current > *end)
        setIsAccessWindowExpired(true);
}

void BoothViewModel::setBoothOpenManually(bool open) {
    m_hasManualBoothOverride = true;
    setIsBoothOpen(open);
}

void BoothViewModel::setMotionAutoStartAllowed(bool allowed) {
    if (m_motionAutoStartAllowed == allowed) return;
    m_motionAutoStartAllowed = allowed;
    refreshMotionAutoStart();
}

void BoothViewModel::stageChangedForMotionAutoStart() {
    refreshMotionAutoStart();
    if (m_stage == BoothStage::welcome) m_motionStartedThisTurn = false;
    if (m_stage == BoothStage::readyToStart && m_motionStartedThisTurn) {
        // The lead-in is kept between zero and a day so that it fits the timer. When it runs out,
        // stage and flag are tested again, because the guest may have confirmed or left in the
        // meantime.
        const qint64 leadIn = std::clamp<qint64>(m_settings->slowMoAutoStartLeadInMs(), 0, maximumBoundaryDelay);
        QTimer::singleShot(int(leadIn), this, [this] {
            if (m_stage == BoothStage::readyToStart && m_motionStartedThisTurn) confirmReadyToStart();
        });
    }
}

void BoothViewModel::refreshMotionAutoStart() {
    // With a disclaimer enabled the detector is not armed, since a session started by motion would
    // have nobody to accept it.
    const bool armed = m_motionAutoStartAllowed && m_settings->boothType() == QLatin1String("360") &&
                       m_settings->autostartEnabled() && !m_settings->disclaimerEnabled() && m_isBoothOpen &&
                       m_stage == BoothStage::welcome;
    if (!armed) return;
    // The booth may close or leave the welcome stage between arming and motion, so the callback
    // tests both again.
    QPointer<BoothViewModel> self(this);
    m_motionAutoStart->arm(m_settings->slowMoAutoStartSensitivity(), [self] {
        // Motion in front of an idle 360 booth starts a slow-motion session
        // that confirms itself at the ready stage.
        if (!self || self->m_stage != BoothStage::welcome || !self->m_isBoothOpen) return;
        self->m_motionStartedThisTurn = true;
        self->start(CaptureMode::slowMo360, false);
    });
}
