#pragma once

#include <QObject>

#include <chrono>
#include <memory>

namespace QCoro {
template <typename T> class Task;
}

// Stops a long-running coroutine (a polling loop) from outside it.
//
// The owner of the loop makes one with `make()`, hands a copy of the shared
// handle to the coroutine and calls `cancel()` when the loop must end (its
// view goes away). The coroutine checks `isCancelled()` after every wait and
// waits through `sleepFor`, which returns at once when `cancel()` is called.
// The handle keeps the object alive for as long as the coroutine holds it,
// so a wait can always be woken; the object is deleted on the event loop of
// its thread once the last handle is gone. GUI thread only.
class TaskCancellation : public QObject {
    Q_OBJECT
public:
    static std::shared_ptr<TaskCancellation> make();

    bool isCancelled() const { return m_cancelled; }
    // Idempotent; wakes a pending sleepFor.
    void cancel();

    // Waits for `duration`, or less when cancelled first (or already).
    QCoro::Task<void> sleepFor(std::chrono::milliseconds duration);

Q_SIGNALS:
    void cancelled();

private:
    TaskCancellation() = default;
    bool m_cancelled = false;
};
