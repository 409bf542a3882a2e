// Movies on the tethered camera: the camera records onto its own card with
// its movie switch on, and the finished file reaches this computer through
// the same download as photos, told apart by its name.

#include "Booth/EDSDKCameraControllerInternal.h"

#include "Core/DebugLog.h"

#include <QScopeGuard>
#include <QUrl>

using EDSDKText::hexCode;

namespace {

constexpr std::chrono::milliseconds movieSequencePause(400);
constexpr std::chrono::milliseconds movieSwitchSettle(1500);

}  // namespace

void EDSDKCameraController::startRecording(std::function<void()> didStartRecording, MovieCompletion completion) {
    if (!m_camera || !m_isReadyForCapture || m_isRecordingMovie) {
        if (completion) completion(std::nullopt);
        return;
    }
    // A recording still waiting for its file is replaced; its caller hears
    // nothing will come. A replaced start callback is dropped.
    if (MovieCompletion replaced = std::exchange(m_recordingCompletion, std::move(completion))) replaced(std::nullopt);
    m_didStartRecordingCallback = std::move(didStartRecording);
    m_stillModeNeedsCheck = true;
    runMovieStart(hold());
}

QCoro::Task<void> EDSDKCameraController::runMovieStart(CameraHold hold) {
    QPointer<EDSDKCameraController> self(this);
    const auto gone = [&] { return !self || !holds(hold); };
    m_isLiveViewPollingSuspended = true;
    auto resumePolling = qScopeGuard([self] {
        if (self) self->m_isLiveViewPollingSuspended = false;
    });
    co_await sleep(movieSequencePause);
    if (gone()) co_return;
    // The results are not looked at: the recording counts as started once
    // the sequence has been sent.
    co_await setCameraProperty(hold, EdsProperty::saveTo, EdsSaveTo::camera, 10);
    if (gone()) co_return;
    co_await onCameraWithRetry(hold, 10, [this](EdsCameraRef camera) {
        return m_sdk->EdsSendCommand(camera, EdsCommand::movieSelectSwOn, 0);
    });
    if (gone()) co_return;
    co_await sleep(movieSwitchSettle);
    if (gone()) co_return;
    co_await setCameraProperty(hold, EdsProperty::record, 4, 10);
    if (gone()) co_return;
    resumePolling.dismiss();
    m_isLiveViewPollingSuspended = false;
    setIsRecordingMovie(true);
    if (std::function<void()> started = std::exchange(m_didStartRecordingCallback, nullptr)) started();
}

void EDSDKCameraController::stopRecording() {
    if (!m_camera || !m_isRecordingMovie) return;
    runMovieStop(hold());
}

QCoro::Task<void> EDSDKCameraController::runMovieStop(CameraHold hold) {
    QPointer<EDSDKCameraController> self(this);
    const auto gone = [&] { return !self || !holds(hold); };
    m_isLiveViewPollingSuspended = true;
    auto resumePolling = qScopeGuard([self] {
        if (self) self->m_isLiveViewPollingSuspended = false;
    });
    co_await sleep(movieSequencePause);
    if (gone()) co_return;
    const EdsError recordOff = co_await setCameraProperty(hold, EdsProperty::record, 0, 10);
    if (gone()) co_return;
    const EdsError switchOff = co_await onCameraWithRetry(hold, 10, [this](EdsCameraRef camera) {
        return m_sdk->EdsSendCommand(camera, EdsCommand::movieSelectSwOff, 0);
    });
    if (gone()) co_return;
    DebugLog::log(QStringLiteral("DEBUG: EDSDK stopRecording: Record=0 → %1, MovieSelectSwOFF → %2")
                      .arg(hexCode(recordOff), hexCode(switchOff)));
    co_await sleep(movieSwitchSettle);
    if (gone()) co_return;
    const EdsError host = co_await restoreHostSaveTarget(hold);
    if (gone()) co_return;
    DebugLog::log(QStringLiteral("DEBUG: EDSDK stopRecording: SaveTo=Host + capacity → %1").arg(hexCode(host)));
    co_await primeLiveView(hold);
    if (gone()) co_return;
    resumePolling.dismiss();
    m_isLiveViewPollingSuspended = false;
    setIsRecordingMovie(false);
}

void EDSDKCameraController::deliverMovie(const QString& path) {
    // The first movie after a start goes to its caller; later ones find
    // nobody waiting and stay in the download folder.
    if (MovieCompletion completion = std::exchange(m_recordingCompletion, nullptr))
        completion(QUrl::fromLocalFile(path));
}
