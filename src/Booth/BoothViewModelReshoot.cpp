// Taking every shot again or one shot again. The fields are written in a
// fixed order, as the screens observe them.

#include "Booth/BoothViewModel.h"

#include "Booth/BoothStage.h"

// Drops all shots and their results. The generation is bumped first so that waiting work from the
// old take can tell it is stale, and the stage changes last, once the fields are reset.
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
    // Also rejects every index while no shots are held.
    if (index < 0 || index >= m_capturedShots.size()) return;
    bumpCaptureGeneration();
    setRetakesUsedThisSession(m_retakesUsedThisSession + 1);
    setReshootTargetIndex(index);
    // The index counts from 0 and the shot number from 1, so index 2 is shot 3. `m_capturedShots`
    // is left intact to keep the other shots.
    setCurrentShotNumber(index + 1);
    setCapturedMedia(std::nullopt);
    setGifVariant(std::nullopt);
    setGifVariantMediaID(std::nullopt);
    setAppliedStickers({});
    setIsReshoot(true);
    setAiGenerationError(std::nullopt);
    setStage(BoothStage::readyToStart);
}
