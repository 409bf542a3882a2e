/*
 * Swaps the session controller under a guest screen, guards the one decision per showing, and
 * fetches clips through the controller. Clip picks are not repeated when the controller changes; a
 * subclass has to ask again.
 */
#include "Guest/GuestScreenModel.h"

#include "Booth/BoothViewModel.h"
#include "Core/WebURL.h"
#include "Model/BoothSettings.h"

QUrl vaClipAddress(const std::optional<QString>& text) {
    if (!text) return {};
    return webURL(*text).value_or(QUrl());
}

GuestScreenModel::GuestScreenModel(QObject* parent) : QObject(parent) {}

GuestScreenModel::~GuestScreenModel() = default;

void GuestScreenModel::setViewModel(BoothViewModel* viewModel) {
    if (m_viewModel == viewModel) return;
    BoothViewModel* previous = m_viewModel;
    if (previous) {
        disconnect(previous, nullptr, this, nullptr);
        // The settings are a separate sender, so connections a subclass made to them need their
        // own disconnect.
        disconnect(previous->settings(), nullptr, this, nullptr);
    }
    m_viewModel = viewModel;
    // Runs before the signal, so a subclass has its connections in place when bindings read again.
    viewModelReplaced(previous);
    Q_EMIT viewModelChanged();
}

bool GuestScreenModel::takeDecision() {
    if (m_decided) return false;
    m_decided = true;
    return true;
}

void VaClipScreenModel::pickClip(const QString& slot, const QList<RemoteVaClip>& clips, bool randomize) {
    m_clip = m_viewModel ? m_viewModel->pickVaClip(slot, clips, randomize) : std::nullopt;
    Q_EMIT clipChanged();
}

void VaClipScreenModel::pickProcessingClip() {
    if (!m_viewModel || !m_viewModel->settings()->virtualAttendantEnabled()) {
        // Clears a clip left from an earlier showing.
        m_clip.reset();
        Q_EMIT clipChanged();
        return;
    }
    const BoothSettings& settings = *m_viewModel->settings();
    pickClip(processingSlot, settings.vaProcessingClips(), settings.vaProcessingRandomize());
}
