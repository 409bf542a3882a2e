// Leaving a guest session: cancel.

#include "Booth/BoothViewModel.h"

#include "Booth/CameraController.h"
#include "Booth/DSLRCameraControlling.h"
#include "Core/DebugLog.h"

#include <QTimer>

void BoothViewModel::cancel() {
    DebugLog::log(QStringLiteral("DEBUG: cancel() called, was on stage=") + BoothStageType::name(m_stage) +
                  QStringLiteral(", mode=") + rawValue(m_activeCaptureMode));
    // Shots, effects and composing still under way belong to the session
    // left behind.
    bumpCaptureGeneration();
    if (m_countdownTimer) m_countdownTimer->stop();
    if (m_recordingTimer) m_recordingTimer->stop();
    stopRecordingWatchdogs();
    if (m_dslr->isRecordingMovie()) m_dslr->stopRecording();
    if (m_camera->isRecording()) m_camera->stopRecording();
    setRecordingTone(false);

    // In the order the session's fields are written.
    setIsFinalizingRecording(false);
    setIsPreparingToRecord(false);
    setReshootTargetIndex(std::nullopt);
    m_capturedShots.clear();
    setCapturedShotsPreview({});
    setCurrentShotNumber(1);
    setCapturedMedia(std::nullopt);
    setGifVariant(std::nullopt);
    setGifVariantMediaID(std::nullopt);
    setIsReshoot(false);
    clearAiGeneration();
    // A shot still held between shots would otherwise stay over the start
    // screen.
    setJustCapturedPreview(std::nullopt);
    m_processingToken.reset();
    setIsProcessingShot(false);
    setStage(BoothStage::welcome);
}
