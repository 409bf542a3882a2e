/*
 * Takes a free gate without suspending, otherwise parks the coroutine's handle until release()
 * posts it.
 */
#include "PTPCommandGate.h"

#include <QMetaObject>

QCoro::Task<void> PTPCommandGate::acquire() {
    if (!m_isBusy) {
        m_isBusy = true;
        co_return;
    }
    // m_isBusy is still true on resuming, so nothing is set.
    co_await Waiting{this};
}

void PTPCommandGate::release() {
    if (m_waiters.empty()) {
        m_isBusy = false;
        return;
    }
    const std::coroutine_handle<> next = m_waiters.front();
    m_waiters.pop_front();
    QMetaObject::invokeMethod(&m_resumeContext, [next] { next.resume(); }, Qt::QueuedConnection);
}
