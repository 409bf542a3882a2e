#pragma once

#include "Platform/PtpDevice.h"

#include <QObject>

#include <coroutine>
#include <memory>
#include <optional>
#include <vector>

class TaskCancellation;

// The handle of one piece of work the PTP camera controller started: other
// work can wait for it to finish, cancel it, or hand it a result (the file a
// capture waits for, the outcome of a download, the answer of a recording
// stop). Waiters resume from the event loop, never inside `finish()`. The
// handle lives as long as a holder keeps it. GUI thread only.
class PTPTask : public QObject {
    Q_OBJECT
public:
    static std::shared_ptr<PTPTask> make();

    bool isFinished() const { return m_finished; }
    // Idempotent: only the first call wakes the waiters.
    void finish();

    struct Waiting {
        PTPTask* task;
        bool await_ready() const noexcept { return task->m_finished; }
        void await_suspend(std::coroutine_handle<> handle) { task->m_waiters.push_back(handle); }
        void await_resume() const noexcept {}
    };
    // co_await task->finished();
    Waiting finished() { return Waiting{this}; }

    std::shared_ptr<TaskCancellation> cancellation;
    bool result = false;
    std::optional<PtpCameraItem> file;
    std::optional<QString> savedPath;
    std::optional<QString> error;

private:
    PTPTask() = default;
    bool m_finished = false;
    std::vector<std::coroutine_handle<>> m_waiters;
};
