#pragma once

// What the controller's own source files share: the awaitable hand-over of
// work to the SDK thread and the way codes are written in sentences and log
// lines.

#include "Booth/EDSDKCameraController.h"

#include <QCoro/QCoroTask>

#include <coroutine>
#include <optional>
#include <utility>

namespace EDSDKText {

// "0x" and the value in lower-case hexadecimal without leading zeros.
inline QString hexCode(quint32 value) { return QStringLiteral("0x") + QString::number(value, 16); }
inline QString yesNo(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

}  // namespace EDSDKText

// Suspends the awaiting task, runs the work on the SDK thread and resumes
// the task on the GUI thread with the value.
template <typename T>
class EDSDKQueueAwaiter {
public:
    EDSDKQueueAwaiter(EDSDKCameraController* controller, std::function<T()> work,
                      void (EDSDKCameraController::*handOver)(std::function<void()>, std::function<void()>))
        : m_controller(controller), m_work(std::move(work)), m_handOver(handOver) {}

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiting) {
        (m_controller->*m_handOver)([this] { m_value.emplace(m_work()); }, [waiting] { waiting.resume(); });
    }
    T await_resume() { return std::move(*m_value); }

private:
    EDSDKCameraController* m_controller;
    std::function<T()> m_work;
    void (EDSDKCameraController::*m_handOver)(std::function<void()>, std::function<void()>);
    std::optional<T> m_value;
};

// The awaiter is a named object of the coroutine, never a temporary of the
// co_await expression (gcc 12 can destroy such a temporary's members twice).
template <typename T>
QCoro::Task<T> EDSDKCameraController::onEDSDKQueue(std::function<T()> work) {
    EDSDKQueueAwaiter<T> awaiter(this, std::move(work), &EDSDKCameraController::handOver);
    co_return co_await awaiter;
}
