#include "Core/TaskCancellation.h"

#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTask>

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
    // Ends with the signal or, when it does not come, after `duration`.
    co_await qCoro(this, &TaskCancellation::cancelled, duration);
}
