/*
 * Makes task handles and resumes the coroutines that wait on them.
 */
#include "PTPTask.h"

#include "Core/TaskCancellation.h"

#include <QMetaObject>

std::shared_ptr<PTPTask> PTPTask::make() {
    auto task = std::shared_ptr<PTPTask>(new PTPTask, [](PTPTask* object) { object->deleteLater(); });
    task->cancellation = TaskCancellation::make();
    return task;
}

void PTPTask::finish() {
    if (m_finished) return;
    m_finished = true;
    // The list is emptied before any resume is queued, so each waiter is queued once.
    for (const std::coroutine_handle<> waiter : std::exchange(m_waiters, {}))
        QMetaObject::invokeMethod(this, [waiter] { waiter.resume(); }, Qt::QueuedConnection);
}
