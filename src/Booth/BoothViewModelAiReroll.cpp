// Another version of an AI photo, asked for from the review screen.

#include "Booth/BoothViewModel.h"

#include "Core/DebugLog.h"

bool BoothViewModel::canRerollAiPhoto() const {
    if (!m_isAiCapture || !m_selectedAiPrompt) return false;
    if (m_selectedAiPrompt->guestWaitMode != QStringLiteral("wait")) return false;
    return m_aiRerollsUsed < m_selectedAiPrompt->maxRerolls.value_or(2);
}

void BoothViewModel::rerollAiPhoto() {
    if (!canRerollAiPhoto() || m_capturedShots.isEmpty()) return;
    // A reroll while a request runs would count twice for one picture.
    if (m_aiRequestGeneration == m_captureGeneration) return;
    DebugLog::log(QStringLiteral("DEBUG: rerollAiPhoto() reroll ") + QString::number(m_aiRerollsUsed + 1));
    setAiRerollsUsed(m_aiRerollsUsed + 1);
    setAiGenerationError(std::nullopt);
    setStage(BoothStage::generatingAiPhoto);
    // The camera shot, never the previous AI picture.
    regenerateAiPhotoFromFirstShot();
}
