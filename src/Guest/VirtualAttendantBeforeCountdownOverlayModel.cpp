/*
 * Runs one clip against a single-shot timer and turns the ending that arrives first into one call
 * on the session. appear() resets the decision, picks the clip and arms the timer. After that
 * proceed() and back() compete for takeDecision(): the winner calls confirmReadyToStart() or
 * cancel(), the loser changes nothing in the session.
 */
#include "Guest/VirtualAttendantBeforeCountdownOverlayModel.h"

#include "Booth/BoothViewModel.h"
#include "Model/BoothSettings.h"

#include <QTimer>

VirtualAttendantBeforeCountdownOverlayModel::VirtualAttendantBeforeCountdownOverlayModel(QObject* parent)
    : VaClipScreenModel(parent), m_timer(new QTimer(this)) {
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &VirtualAttendantBeforeCountdownOverlayModel::proceed);
}

VirtualAttendantBeforeCountdownOverlayModel::~VirtualAttendantBeforeCountdownOverlayModel() = default;

void VirtualAttendantBeforeCountdownOverlayModel::viewModelReplaced(BoothViewModel*) {
    if (m_viewModel)
        connect(m_viewModel, &BoothViewModel::isReshootChanged, this,
                &VirtualAttendantBeforeCountdownOverlayModel::backLabelChanged);
    Q_EMIT backLabelChanged();
}

QString VirtualAttendantBeforeCountdownOverlayModel::backLabel() const {
    return m_viewModel && m_viewModel->isReshoot() ? QStringLiteral("Start over") : QStringLiteral("Back");
}

void VirtualAttendantBeforeCountdownOverlayModel::appear() {
    resetDecision();
    if (m_viewModel) {
        const BoothSettings& settings = *m_viewModel->settings();
        pickClip(beforeCountdownSlot, settings.vaBeforeCountdownClips(), settings.vaBeforeCountdownRandomize());
    }
    // Armed even when no clip was picked, so the time-out still moves the session on.
    m_timer->start(m_timeout);
}

void VirtualAttendantBeforeCountdownOverlayModel::disappear() { m_timer->stop(); }

void VirtualAttendantBeforeCountdownOverlayModel::proceed() {
    m_timer->stop();
    // Tested before takeDecision(), so a clip end that arrives at another stage leaves the
    // decision unspent and back() can still cancel.
    if (!m_viewModel || m_viewModel->stage() != BoothStage::readyToStart) return;
    if (takeDecision()) m_viewModel->confirmReadyToStart();
}

void VirtualAttendantBeforeCountdownOverlayModel::back() {
    if (!m_viewModel || !takeDecision()) return;
    m_timer->stop();
    m_viewModel->cancel();
}
