/*
 * Counts wrong entries and turns the count into a point on the clock before which no further entry
 * is compared. noteWrong() and noteMatch() move that state, remaining() measures it against the
 * clock, and changed() tells listeners to read again.
 */
#include "Operator/PasscodeAttemptLimit.h"

#include "Model/BoothSettings.h"

#include <QDeadlineTimer>

#include <algorithm>
#include <limits>

PasscodeAttemptLimit::PasscodeAttemptLimit(QObject* parent)
    : QObject(parent), m_clock([] { return QDeadlineTimer::current().deadline(); }) {}

PasscodeAttemptLimit* PasscodeAttemptLimit::of(BoothSettings* settings) {
    if (!settings) return nullptr;
    if (auto* limit = settings->findChild<PasscodeAttemptLimit*>(QString(), Qt::FindDirectChildrenOnly))
        return limit;
    // As a child of the settings it is found by the search above next time, and is deleted with
    // them.
    return new PasscodeAttemptLimit(settings);
}

void PasscodeAttemptLimit::setClock(Clock clock) {
    m_clock = std::move(clock);
    Q_EMIT changed();
}

qint64 PasscodeAttemptLimit::now() const { return m_clock(); }

qint64 PasscodeAttemptLimit::waitAfter(int wrongInARow) {
    if (wrongInARow < freeTries) return 0;
    // Five wrong entries give 5000 ms, six 10000, ten 160000; eleven reach 320000, which is cut to
    // 300000.
    qint64 wait = firstWait;
    // Doubling stops at the cap, long before the shift could overflow.
    for (int i = freeTries; i < wrongInARow && wait < longestWait; ++i) wait *= 2;
    return std::min(wait, longestWait);
}

qint64 PasscodeAttemptLimit::remaining() const {
    if (m_retryAt == 0) return 0;
    return std::max<qint64>(0, m_retryAt - now());
}

void PasscodeAttemptLimit::noteWrong() {
    if (m_wrongInARow < std::numeric_limits<int>::max()) ++m_wrongInARow;
    const qint64 wait = waitAfter(m_wrongInARow);
    // 0 stands for no wait at all, and remaining() then skips the clock.
    m_retryAt = wait > 0 ? now() + wait : 0;
    Q_EMIT changed();
}

void PasscodeAttemptLimit::noteMatch() {
    m_wrongInARow = 0;
    m_retryAt = 0;
    Q_EMIT changed();
}
