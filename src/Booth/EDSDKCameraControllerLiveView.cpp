// The tethered camera's live picture: the viewfinder primed for this
// computer, then one frame polled at a time with a 65 ms pause between polls
// (the frame's work done during the pause). On real time the pause runs from
// the end of the download on the SDK thread, and that thread also ends it:
// the loop hands the next poll over shortly before it is due, so neither
// hand-over between the threads adds to the time between two polls.
// A frame is decoded and turned by the rotation setting off the GUI thread
// (with the enhancement), so the GUI thread only publishes it.

#include "Booth/EDSDKCameraControllerInternal.h"

#include "Core/DebugLog.h"
#include "Core/TaskCancellation.h"
#include "Media/ImageRotation.h"
#include "Platform/JpegDecoder.h"

#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <chrono>
#include <thread>

#include <QCoro/QCoroFuture>

using EDSDKText::hexCode;
using EDSDKText::yesNo;

namespace {

constexpr quint64 evfStreamSize = 0x200000;
// Frames larger than this are not taken from the stream.
constexpr quint64 largestEvfFrame = 16 * 1024 * 1024;
constexpr std::chrono::milliseconds evfPollPause(65);
// How long before a poll is due the loop hands it to the SDK thread, which
// waits out the rest (blocking other SDK work for at most about this long).
constexpr std::chrono::milliseconds evfHandOverLead(2);

using SteadyTime = std::chrono::steady_clock::time_point;

struct EvfPoll {
    std::optional<QByteArray> bytes;
    EdsError result = EdsResult::ok;
    SteadyTime endedAt;  // on the SDK thread
};

// One viewfinder download on the SDK thread; every reference made here is
// released before it answers.
EvfPoll pollEvfFrame(VendorSdk& sdk, EdsCameraRef camera) {
    EdsStreamRef stream = nullptr;
    if (sdk.EdsCreateMemoryStream(evfStreamSize, &stream) != EdsResult::ok || !stream) {
        if (stream) sdk.EdsRelease(stream);
        return {std::nullopt, EdsResult::internalError};
    }
    EdsEvfImageRef image = nullptr;
    if (sdk.EdsCreateEvfImageRef(stream, &image) != EdsResult::ok || !image) {
        if (image) sdk.EdsRelease(image);
        sdk.EdsRelease(stream);
        return {std::nullopt, EdsResult::internalError};
    }
    EvfPoll poll;
    poll.result = sdk.EdsDownloadEvfImage(camera, image);
    if (poll.result == EdsResult::ok) {
        void* pointer = nullptr;
        quint64 length = 0;
        sdk.EdsGetPointer(stream, &pointer);
        sdk.EdsGetLength(stream, &length);
        if (pointer && length > 0 && length <= largestEvfFrame)
            poll.bytes = QByteArray(static_cast<const char*>(pointer), qsizetype(length));
    }
    sdk.EdsRelease(image);
    sdk.EdsRelease(stream);
    return poll;
}

struct DecodedEvfFrame {
    QImage decoded;  // as the camera sent it
    QImage turned;   // turned by the rotation setting
};

DecodedEvfFrame decodeEvfFrame(const QByteArray& bytes, int degrees) {
    DecodedEvfFrame frame;
    frame.decoded = JpegDecoder::decode(bytes);
    if (!frame.decoded.isNull()) frame.turned = ImageRotation::rotated(frame.decoded, degrees);
    return frame;
}

}  // namespace

void EDSDKCameraController::startLiveView() {
    if (!m_camera || m_liveViewTask) return;
    setIsLiveViewActive(true);
    const CameraHold current = hold();
    // Both start at once; their SDK work is queued in the order it is made.
    primeLiveView(current);
    m_liveViewTask = TaskCancellation::make();
    runLiveViewLoop(current, m_liveViewTask);
}

void EDSDKCameraController::stopLiveView(bool clearFrame) {
    if (m_liveViewTask) {
        m_liveViewTask->cancel();
        m_liveViewTask.reset();
    }
    setIsLiveViewActive(false);
    if (clearFrame) setLiveViewFrame(std::nullopt);
}

QCoro::Task<void> EDSDKCameraController::primeLiveView(CameraHold hold) {
    QPointer<EDSDKCameraController> self(this);
    co_await setCameraProperty(hold, EdsProperty::evfMode, 1, 10);
    if (!self) co_return;
    // A failed read leaves 0, so only this computer is added.
    const quint32 outputs = co_await onEDSDKQueue<quint32>([this, hold] {
        quint32 value = 0;
        if (sessionIsLive(hold.generation))
            m_sdk->EdsGetPropertyData(hold.camera, EdsProperty::evfOutputDevice, 0, sizeof value, &value);
        return value;
    });
    if (!self) co_return;
    co_await setCameraProperty(hold, EdsProperty::evfOutputDevice, outputs | EdsEvfOutput::pc, 10);
}

QCoro::Task<void> EDSDKCameraController::runLiveViewLoop(CameraHold hold, std::shared_ptr<TaskCancellation> task) {
    QPointer<EDSDKCameraController> self(this);
    // When the next poll is due (on real time, after the first); the SDK
    // thread waits until then before it downloads.
    std::optional<SteadyTime> nextPollDue;
    while (!task->isCancelled()) {
        if (m_isLiveViewPollingSuspended) {
            nextPollDue.reset();
            co_await sleep(evfPollPause, task);
            if (!self) co_return;
            continue;
        }
        const EvfPoll poll = co_await onEDSDKQueue<EvfPoll>([this, hold, due = nextPollDue] {
            if (due) std::this_thread::sleep_until(*due);
            EvfPoll answer = sessionIsLive(hold.generation) ? pollEvfFrame(*m_sdk, hold.camera)
                                                            : EvfPoll{std::nullopt, EdsResult::internalError, {}};
            answer.endedAt = std::chrono::steady_clock::now();
            return answer;
        });
        if (!self) co_return;
        // A poll refused because the session closed ends the loop quietly.
        if (task->isCancelled() && !poll.bytes) co_return;
        // The pause before the next poll runs from here (on real time, from
        // the end of the download), alongside the decoding, the turning, the
        // enhancement and the publishing, so a frame's enhancement does not
        // add to the time between two polls. The loop still waits for the
        // frame's work before it polls again.
        std::chrono::milliseconds pauseHere = evfPollPause;
        if (m_waitsOnRealTime) {
            nextPollDue = poll.endedAt + evfPollPause;
            pauseHere = std::clamp(std::chrono::floor<std::chrono::milliseconds>(
                                       *nextPollDue - evfHandOverLead - std::chrono::steady_clock::now()),
                                   std::chrono::milliseconds(0), evfPollPause);
        }
        QCoro::Task<void> pause = sleep(pauseHere, task);

        DecodedEvfFrame frame;
        if (poll.bytes) {
            // Named futures and tasks: gcc 12 can destroy a temporary of
            // the co_await expression twice.
            QFuture<DecodedEvfFrame> decoding = QtConcurrent::run(&decodeEvfFrame, *poll.bytes, m_rotationDegrees);
            frame = co_await decoding;
            if (!self) co_return;
        }
        if (!frame.decoded.isNull()) {
            if (!task->isCancelled()) {
                if (m_logFrameSize) m_logFrameSize(frame.decoded);
                QImage published = frame.turned;
                if (m_enhance) {
                    QCoro::Task<QImage> enhancing = m_enhance(std::move(published));
                    published = co_await std::move(enhancing);
                    if (!self) co_return;
                }
                if (!task->isCancelled()) setLiveViewFrame(published);
            }
            if (m_evfDownloadWasFailing) {
                DebugLog::log(QStringLiteral("DEBUG: EVF download recovered, isRecordingMovie=") + yesNo(m_isRecordingMovie));
                m_evfDownloadWasFailing = false;
            }
        } else if (!m_evfDownloadWasFailing) {
            DebugLog::log(QStringLiteral("DEBUG: EVF download started failing, code=%1, isRecordingMovie=%2")
                              .arg(hexCode(poll.result), yesNo(m_isRecordingMovie)));
            m_evfDownloadWasFailing = true;
        }
        co_await std::move(pause);
        if (!self) co_return;
    }
}

void EDSDKCameraController::setLiveViewFrame(std::optional<QImage> frame) {
    if (!frame && !m_liveViewFrame) return;
    m_liveViewFrame = std::move(frame);
    Q_EMIT liveViewFrameChanged();
}

void EDSDKCameraController::setIsLiveViewActive(bool active) {
    if (m_isLiveViewActive == active) return;
    m_isLiveViewActive = active;
    Q_EMIT isLiveViewActiveChanged();
}
