// Vendor property writes, event polling, the object-added wait, the idle
// keep-alive, remote mode, and the exposure settings on top of them.

#include "PTPCameraControllerInternal.h"

using namespace std::chrono_literals;

namespace {

// These two codes mean the camera may accept the same write a little later, so setCanonEOSProp
// tries again. Any other failure code ends the write at once.
bool ptpEventsBusy(quint16 code) { return code == PTPResponseCode::deviceBusy || code == PTPResponseCode::canonNotReady; }

// Both numbers are printed in hexadecimal: property 0xd1ab with code 0x20f gives "0xD1AB (response
// 0x20F)".
CaptureError ptpPropertyWriteFailure(quint32 prop, quint16 code) {
    return CaptureError::commandFailed(QStringLiteral("Failed to set camera property 0x%1 (response 0x%2).")
                                           .arg(PTPText::upperHex(prop), PTPText::upperHex(code)));
}

}  // namespace

// Repeats the write while the camera is busy, up to maxAttempts times. A CaptureError from the
// transaction itself is not retried and goes straight to the caller.
QCoro::Task<void> PTPCameraController::setCanonEOSProp(QPointer<PtpDevice> camera, CanonEOSDeviceProp prop,
                                                       quint32 value, int maxAttempts, bool fastRetry) {
    QPointer<PTPCameraController> self(this);
    const quint32 code = quint32(prop);
    const QByteArray payload = canonEOSPropValuePayload(code, value);
    // No write was made, so there is no response to report and the error carries code 0.
    if (maxAttempts <= 0) throw ptpPropertyWriteFailure(code, 0);
    for (int n = 0;; ++n) {
        auto ptpAwait1 = gatedTransaction(camera, PTPOperationCode::setDevicePropValueEx, {}, payload, 5.0);
        const PTPResponse response = co_await std::move(ptpAwait1);
        PTP_STILL_HERE(self);
        if (response.code == PTPResponseCode::ok) co_return;
        if (!ptpEventsBusy(response.code)) throw ptpPropertyWriteFailure(code, response.code);
        // The slow pauses are 200, 400, 600, 800 and then 1000 ms each, so 15 busy attempts spend
        // 13 s waiting. With fastRetry, 40 attempts spend 4 s. The pause also follows the last
        // attempt, before the error is thrown.
        auto ptpAwait2 = sleep(std::chrono::milliseconds(fastRetry ? 100 : std::min((n + 1) * 200, 1000)));
        co_await std::move(ptpAwait2);
        PTP_STILL_HERE(self);
        if (n + 1 >= maxAttempts) throw ptpPropertyWriteFailure(code, response.code);
    }
}

// Fetches the pending events and, on the way, publishes changed exposure settings. A failed
// transaction or a bad response gives an empty list, so callers cannot tell a failure from a quiet
// camera.
QCoro::Task<QList<CanonEOSEvent>> PTPCameraController::pollCanonEOSEvents(QPointer<PtpDevice> camera,
                                                                          double timeoutSeconds) {
    QPointer<PTPCameraController> self(this);
    PTPResponse response;
    try {
        auto ptpAwait3 = gatedTransaction(camera, PTPOperationCode::getEvent, {}, {}, timeoutSeconds);
        response = co_await std::move(ptpAwait3);
    } catch (const CaptureError&) {
        PTP_STILL_HERE(self);
        co_return QList<CanonEOSEvent>{};
    }
    PTP_STILL_HERE(self);
    if (response.code != PTPResponseCode::ok) co_return QList<CanonEOSEvent>{};
    const QList<CanonEOSEvent> events = parseCanonEOSEvents(response.data);
    // Events are applied in list order, so the last change of a property wins. The casts keep the
    // low 16 bits of the raw value, or the low 8 for white balance: 0x0108 would become 0x08.
    for (const CanonEOSEvent& event : events) {
        const auto* changed = std::get_if<CanonEOSPropertyChangedEvent>(&event);
        if (!changed) continue;
        switch (changed->propcode) {
        case quint32(CanonEOSDeviceProp::aperture): setCurrentAperture(quint16(changed->rawValue)); break;
        case quint32(CanonEOSDeviceProp::shutterSpeed): setCurrentShutterSpeed(quint16(changed->rawValue)); break;
        case quint32(CanonEOSDeviceProp::isoSpeed): setCurrentISOSpeed(quint16(changed->rawValue)); break;
        case quint32(CanonEOSDeviceProp::whiteBalance): setCurrentWhiteBalance(quint8(changed->rawValue)); break;
        default: break;
        }
    }
    co_return events;
}

// Polls until an event names a new object, and throws timedOut when the deadline passes first.
QCoro::Task<CanonEOSObjectAddedEvent> PTPCameraController::waitForCanonEOSObjectAdded(QPointer<PtpDevice> camera,
                                                                                       double timeoutSeconds) {
    QPointer<PTPCameraController> self(this);
    // The deadline is tested only at the start of a round, so a slow poll or keep-alive can carry
    // the wait past it. A timeout of 2.5 gives 2500 ms, and 0 throws without polling.
    const qint64 deadline = now() + qint64(timeoutSeconds * 1000.0);
    while (now() < deadline) {
        auto ptpAwait4 = pollCanonEOSEvents(camera, 5.0);
        const QList<CanonEOSEvent> events = co_await std::move(ptpAwait4);
        PTP_STILL_HERE(self);
        for (const CanonEOSEvent& event : events) {
            const auto* added = std::get_if<CanonEOSObjectAddedEvent>(&event);
            // An event with handle 0 names no object and is passed over. The first usable one ends
            // the wait, and later events of the same batch are not looked at here.
            if (added && added->handle != 0) co_return *added;
        }
        try {
            // Keeps the camera awake during a long wait. A failure is ignored, since the next poll
            // decides whether the wait goes on.
            auto ptpAwait5 = gatedTransaction(camera, PTPOperationCode::keepDeviceOn, {}, {}, 2.0);
            co_await std::move(ptpAwait5);
        } catch (const CaptureError&) {
        }
        PTP_STILL_HERE(self);
        auto ptpAwait6 = sleep(200ms);
        co_await std::move(ptpAwait6);
        PTP_STILL_HERE(self);
    }
    throw CaptureError::timedOut();
}

void PTPCameraController::startIdleKeepAlive(QPointer<PtpDevice> camera) {
    // The stored handle marks a loop as started, so repeated calls do not set up a second one.
    if (m_idleKeepAliveTask) return;
    m_idleKeepAliveTask = TaskCancellation::make();
    runIdleKeepAlive(camera, m_idleKeepAliveTask);
}

QCoro::Task<void> PTPCameraController::runIdleKeepAlive(QPointer<PtpDevice> camera,
                                                        std::shared_ptr<TaskCancellation> task) {
    QPointer<PTPCameraController> self(this);
    try {
        while (!task->isCancelled()) {
            auto ptpAwait7 = sleep(8s, task);
            co_await std::move(ptpAwait7);
            // The controller is tested before m_camera, which is its member. The loop also ends
            // once another device has taken the camera's place, so it cannot go on serving the old
            // one.
            if (task->isCancelled() || !self || !m_camera || m_camera != camera) co_return;
            // While live view is active, runLiveViewLoop sends keep-alives of its own.
            if (!m_isLiveViewActive) {
                try {
                    auto ptpAwait8 = gatedTransaction(camera, PTPOperationCode::keepDeviceOn, {}, {}, 3.0);
                    co_await std::move(ptpAwait8);
                } catch (const CaptureError&) {
                }
                PTP_STILL_HERE(self);
            }
        }
    } catch (const PTPControllerGone&) {
    }
}

// Live view priming and the remote release both pass through here, and the commands are sent once
// for both.
QCoro::Task<void> PTPCameraController::primeCanonRemoteModeIfNeeded(QPointer<PtpDevice> camera) {
    QPointer<PTPCameraController> self(this);
    if (m_hasPrimedCanonRemoteMode) co_return;
    auto ptpAwait9 = sendPTPCommand(camera, PTPOperationCode::setRemoteMode, ptpParams(1));
    co_await std::move(ptpAwait9);
    PTP_STILL_HERE(self);
    auto ptpAwait10 = sendPTPCommand(camera, PTPOperationCode::setEventMode, ptpParams(1));
    co_await std::move(ptpAwait10);
    PTP_STILL_HERE(self);
    // Set only after both commands have come back. An exception from either leaves it false, and
    // the next caller sends both again.
    m_hasPrimedCanonRemoteMode = true;
}

// Exposure settings.

void PTPCameraController::refreshCameraSettings() {
    if (!m_camera || !m_isReadyForCapture) return;
    // Works through side effects: runRefresh polls three times and drops the lists, because
    // pollCanonEOSEvents has by then published any setting they contained.
    runRefresh(m_camera);
}

QCoro::Task<void> PTPCameraController::runRefresh(QPointer<PtpDevice> camera) {
    QPointer<PTPCameraController> self(this);
    try {
        for (int i = 0; i < 3; ++i) {
            // Tested before the call, because pollCanonEOSEvents is a member function and needs a
            // live controller.
            if (!self) co_return;
            auto ptpAwait11 = pollCanonEOSEvents(camera, 3.0);
            co_await std::move(ptpAwait11);
        }
    } catch (const PTPControllerGone&) {
    }
}

// The four setters only send the code. The published current value changes when the camera reports
// the new setting in an event and pollCanonEOSEvents reads it.
void PTPCameraController::setAperture(quint16 code) { setCameraSetting(CanonEOSDeviceProp::aperture, code); }
void PTPCameraController::setShutterSpeed(quint16 code) { setCameraSetting(CanonEOSDeviceProp::shutterSpeed, code); }
void PTPCameraController::setISOSpeed(quint16 code) { setCameraSetting(CanonEOSDeviceProp::isoSpeed, code); }
void PTPCameraController::setWhiteBalance(quint8 code) { setCameraSetting(CanonEOSDeviceProp::whiteBalance, code); }

void PTPCameraController::setCameraSetting(CanonEOSDeviceProp prop, quint32 value) {
    // Without a ready camera the request is dropped, with no error set.
    if (!m_camera || !m_isReadyForCapture) return;
    runCameraSetting(m_camera, prop, value);
}

QCoro::Task<void> PTPCameraController::runCameraSetting(QPointer<PtpDevice> camera, CanonEOSDeviceProp prop,
                                                        quint32 value) {
    QPointer<PTPCameraController> self(this);
    try {
        // Uses the slow retry, so a busy camera can delay the error message by 13 s of pauses or
        // more.
        auto ptpAwait12 = setCanonEOSProp(camera, prop, value, 15, false);
        co_await std::move(ptpAwait12);
    } catch (const PTPControllerGone&) {
    } catch (...) {
        // The failure may have arrived after the controller was deleted, and setLastError is a
        // member.
        if (!self) co_return;
        const QString text = PTPText::of(std::current_exception());
        setLastError(QStringLiteral("Couldn't change camera setting: ") + text);
        DebugLog::log(QStringLiteral("DEBUG: PTP setCameraSetting(0x%1) failed: %2")
                          .arg(QString::number(quint32(prop), 16), text));
    }
}
