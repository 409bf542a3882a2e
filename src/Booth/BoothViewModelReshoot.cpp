// Taking every shot again, one shot again, or abandoning the session. The
// fields are written in a fixed order, as the screens observe them.

#include "Booth/BoothViewModel.h"

#include "Booth/BoothStage.h"
#include "Booth/DSLRCameraControlling.h"
#include "Core/DebugLog.h"

#include <QTimer>

void BoothViewModel::retake() {
    bumpCaptureGeneration();
    setRetakesUsedThisSession(m_retakesUsedThisSession + 1);
    setReshootTargetIndex(std::nullopt);
    m_capturedShots.clear();
    setCapturedShotsPreview({});
    setCurrentShotNumber(1);
    setCapturedMedia(std::nullopt);
    setGifVariant(std::nullopt);
    setGifVariantMediaID(std::nullopt);
    setAppliedStickers({});
    setIsReshoot(true);
    setAiGenerationError(std::nullopt);
    setAiRerollsUsed(0);
    m_aiGeneratedImage.reset();
    setStage(BoothStage::readyToStart);
}

void BoothViewModel::reshootShot(qint64 index) {
    if (m_activeCaptureMode != CaptureMode::photo) return;
    if (index < 0 || index >= m_capturedShots.size()) return;
    bumpCaptureGeneration();
    setRetakesUsedThisSession(m_retakesUsedThisSession + 1);
    setReshootTargetIndex(index);
    setCurrentShotNumber(index + 1);
    setCapturedMedia(std::nullopt);
    setGifVariant(std::nullopt);
    setGifVariantMediaID(std::nullopt);
    setAppliedStickers({});
    setIsReshoot(true);
    setAiGenerationError(std::nullopt);
    setStage(BoothStage::readyToStart);
}

void BoothViewModel::cancel() {
    DebugLog::log(QStringLiteral("DEBUG: cancel() called, was on stage=") + BoothStageType::name(m_stage) +
                  QStringLiteral(", mode=") + rawValue(m_activeCaptureMode));
    bumpCaptureGeneration();
    if (m_countdownTimer) m_countdownTimer->stop();
    if (m_recordingTimer) m_recordingTimer->stop();
    if (m_dslr->isRecordingMovie()) m_dslr->stopRecording();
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
    setIsAiCapture(false);
    setIsAiCardsCapture(false);
    setSelectedAiPrompt(std::nullopt);
    setAiGenerationError(std::nullopt);
    setAiRerollsUsed(0);
    m_aiGeneratedImage.reset();
    // A shot still on show would otherwise appear over the start screen.
    setJustCapturedPreview(std::nullopt);
    m_processingToken.reset();
    setIsProcessingShot(false);
    setStage(BoothStage::welcome);
}
