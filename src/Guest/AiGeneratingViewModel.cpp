/*
 * Turns the booth controller's AI generation error into the screen's failed state and message, and
 * hands retry or cancel back to the controller.
 */
#include "Guest/AiGeneratingViewModel.h"

#include "Booth/BoothViewModel.h"

void AiGeneratingViewModel::viewModelReplaced(BoothViewModel*) {
    if (m_viewModel)
        connect(m_viewModel, &BoothViewModel::aiGenerationErrorChanged, this, &AiGeneratingViewModel::failureChanged);
    Q_EMIT failureChanged();
}

bool AiGeneratingViewModel::failed() const { return m_viewModel && m_viewModel->aiGenerationError().has_value(); }

QString AiGeneratingViewModel::failureMessage() const {
    return m_viewModel ? m_viewModel->aiGenerationError().value_or(QString()) : QString();
}

void AiGeneratingViewModel::appear() {
    resetDecision();
    pickProcessingClip();
}

void AiGeneratingViewModel::retry() {
    // failed() is true only with a controller, so the call needs no null check of its own.
    if (failed()) m_viewModel->retryAiGeneration();
}

void AiGeneratingViewModel::giveUp() {
    // The controller is tested first, so that without one the single decision is not used up.
    if (m_viewModel && takeDecision()) m_viewModel->cancel();
}
