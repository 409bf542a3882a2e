#include "Core/PreciseSleep.h"

#include "Core/TaskCancellation.h"

#include <QSocketNotifier>
#include <QTimer>

#include <QCoro/QCoroTask>
#include <QCoro/QCoroTimer>

#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <coroutine>
#include <utility>

namespace {

timespec timespecOf(std::chrono::nanoseconds duration) {
    // A zero it_value disarms a timer descriptor: the shortest wait is 1 ns.
    const qint64 ns = std::max<qint64>(duration.count(), 1);
    return timespec{time_t(ns / 1000000000), long(ns % 1000000000)};
}

void armTimer(int descriptor, std::chrono::nanoseconds duration) {
    itimerspec spec{};
    spec.it_value = timespecOf(duration);
    timerfd_settime(descriptor, 0, &spec, nullptr);
}

// The descriptor, its notifier and the cancellation's hook, undone in the
// right order however the wait ends (the task may also be dropped while it
// waits): the hook first, so nothing arms a closed descriptor; the notifier
// switched off and deleted from the event loop, as it may be delivering the
// wake-up that ended the wait; the descriptor last.
struct TimerDescriptorWait {
    int descriptor = -1;
    QSocketNotifier* notifier = nullptr;
    QMetaObject::Connection early;
    std::coroutine_handle<> waiter;

    TimerDescriptorWait() = default;
    TimerDescriptorWait(const TimerDescriptorWait&) = delete;
    TimerDescriptorWait& operator=(const TimerDescriptorWait&) = delete;
    ~TimerDescriptorWait() {
        QObject::disconnect(early);
        if (notifier) {
            notifier->setEnabled(false);
            notifier->deleteLater();
        }
        if (descriptor >= 0) ::close(descriptor);
    }
};

// Suspends until the wait's notifier resumes it (the coroutine's awaiters
// may be copied, so this one only points at the wait).
struct TimerDescriptorAwaiter {
    TimerDescriptorWait* wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) { wait->waiter = handle; }
    void await_resume() const noexcept {}
};

QCoro::Task<void> qtTimerSleep(std::chrono::milliseconds duration, std::shared_ptr<TaskCancellation> cancel) {
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    if (cancel) QObject::connect(cancel.get(), &TaskCancellation::cancelled, &timer, [&timer] { timer.start(0); });
    timer.start(duration);
    co_await timer;
}

}  // namespace

QCoro::Task<void> preciseSleep(std::chrono::nanoseconds duration, std::shared_ptr<TaskCancellation> cancel) {
    if (cancel && cancel->isCancelled()) co_return;
    TimerDescriptorWait wait;
    wait.descriptor = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (wait.descriptor < 0) {
        // No timer descriptors here: a precise Qt timer, up to a millisecond late.
        QCoro::Task<void> fallback =
            qtTimerSleep(std::chrono::ceil<std::chrono::milliseconds>(duration), std::move(cancel));
        co_await std::move(fallback);
        co_return;
    }
    armTimer(wait.descriptor, duration);
    wait.notifier = new QSocketNotifier(wait.descriptor, QSocketNotifier::Read);
    QObject::connect(wait.notifier, &QSocketNotifier::activated, wait.notifier, [&wait] {
        quint64 expirations = 0;
        if (::read(wait.descriptor, &expirations, sizeof expirations) < 0) return;  // not due yet
        wait.notifier->setEnabled(false);
        if (const std::coroutine_handle<> next = std::exchange(wait.waiter, {})) next.resume();
    });
    // Cancelling makes the descriptor fire at once; the wake-up comes the
    // same way as the timer's own.
    if (cancel)
        wait.early =
            QObject::connect(cancel.get(), &TaskCancellation::cancelled, wait.notifier,
                             [descriptor = wait.descriptor] { armTimer(descriptor, std::chrono::nanoseconds(1)); });
    co_await TimerDescriptorAwaiter{&wait};
}
