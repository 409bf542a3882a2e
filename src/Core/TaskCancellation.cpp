#include "Core/TaskCancellation.h"

#include <QTimer>

#include <QCoro/QCoroTask>
#include <QCoro/QCoroTimer>

std::shared_ptr<TaskCancellation> TaskCancellation::make() {
    // A coroutine resumed by this object's own signal may drop the last
    // handle while the object is still delivering it: delete it later.
    return std::shared_ptr<TaskCancellation>(new TaskCancellation, [](TaskCancellation* object) {
        object->deleteLater();
    });
}

void TaskCancellation::cancel() {
    if (m_cancelled) return;
    m_cancelled = true;
    Q_EMIT cancelled();
}

QCoro::Task<void> TaskCancellation::sleepFor(std::chrono::milliseconds duration) {
    if (m_cancelled) co_return;
    // One timer wakes the sleeper; cancelling makes it fire on the next turn
    // instead. (Waiting on the signal and a time-out at once can deliver the
    // second wake-up to a wait that has already ended.)
    QTimer timer;
    timer.setSingleShot(true);
    const QMetaObject::Connection early =
        connect(this, &TaskCancellation::cancelled, &timer, [&timer] { timer.start(0); });
    timer.start(duration);
    co_await timer;
    disconnect(early);
}
