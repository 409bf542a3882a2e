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
    DebugLog::log(QStringLiteral("DEBUG: rerollAiPhoto() reroll ") + QString::number(m_aiRerollsUsed + 1));
    setAiRerollsUsed(m_aiRerollsUsed + 1);
    setAiGenerationError(std::nullopt);
    setStage(BoothStage::generatingAiPhoto);
    generateAiPhoto(m_capturedShots.first());
}
