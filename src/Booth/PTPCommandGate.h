#pragma once

#include <QCoroTask>
#include <QObject>

#include <coroutine>
#include <deque>

// The one gate every camera transaction passes, so that two never overlap on
// the wire. A holder runs one transaction (or a run of them) and releases;
// waiters are served strictly first in, first out, and a release with
// waiters hands the gate straight to the oldest (it stays busy, so no
// newcomer slips in between). Not re-entrant: a holder that acquires again
// waits for itself. There is no cancellation: a waiting task gets the gate in
// its turn. GUI thread only; a handed-over waiter resumes from the event
// loop, never inside `release()`.
class PTPCommandGate {
public:
    PTPCommandGate() = default;
    PTPCommandGate(const PTPCommandGate&) = delete;
    PTPCommandGate& operator=(const PTPCommandGate&) = delete;

    QCoro::Task<void> acquire();
    void release();

    bool isBusy() const { return m_isBusy; }
    qsizetype waiterCount() const { return qsizetype(m_waiters.size()); }

private:
    struct Waiting {
        PTPCommandGate* gate;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle) { gate->m_waiters.push_back(handle); }
        void await_resume() const noexcept {}
    };

    bool m_isBusy = false;
    std::deque<std::coroutine_handle<>> m_waiters;
    QObject m_resumeContext;  // queued hand-overs die with the gate
};
