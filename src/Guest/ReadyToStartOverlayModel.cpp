/*
 * Turns the guest's tap, wave or back press into a single call on the booth controller. Every sign
 * passes through takeDecision(), so the controller is called only when that returns true. Apart
 * from that, updateArming() compares what the camera should be doing with what it is doing, and
 * runs again whenever the screen's visibility, the hands-free setting or the controller changes.
 */
#include "Guest/ReadyToStartOverlayModel.h"

#include "Booth/BoothViewModel.h"
#include "Booth/CameraController.h"
#include "Core/DebugLog.h"
#include "Model/BoothSettings.h"

ReadyToStartOverlayModel::ReadyToStartOverlayModel(QObject* parent) : GuestScreenModel(parent) {}

ReadyToStartOverlayModel::~ReadyToStartOverlayModel() { disarm(); }

void ReadyToStartOverlayModel::viewModelReplaced(BoothViewModel*) {
    disarm();
    if (m_viewModel) {
        connect(m_viewModel->settings(), &BoothSettings::handsFreeModeEnabledChanged, this, [this] {
            Q_EMIT handsFreeChanged();
            updateArming();
        });
        for (auto signal : {&BoothViewModel::isReshootChanged, &BoothViewModel::reshootTargetIndexChanged,
                            &BoothViewModel::totalShotCountChanged, &BoothViewModel::stageChanged})
            connect(m_viewModel, signal, this, &ReadyToStartOverlayModel::textsChanged);
    }
    // Sent even without a controller, since every value shown may differ from the previous
    // controller's.
    Q_EMIT handsFreeChanged();
    Q_EMIT textsChanged();
    updateArming();
}

bool ReadyToStartOverlayModel::handsFree() const {
    return m_viewModel && m_viewModel->settings()->handsFreeModeEnabled();
}

bool ReadyToStartOverlayModel::isReshoot() const { return m_viewModel && m_viewModel->isReshoot(); }

QString ReadyToStartOverlayModel::backLabel() const {
    return isReshoot() ? QStringLiteral("Start over") : QStringLiteral("Back");
}

QString ReadyToStartOverlayModel::reshootLine() const {
    if (!m_viewModel) return {};
    return reshootText(m_viewModel->activeCaptureMode(), m_viewModel->totalShotCount(),
                       m_viewModel->reshootTargetIndex());
}

QString ReadyToStartOverlayModel::reshootText(CaptureMode mode, qint64 totalShotCount,
                                              std::optional<qint64> targetIndex) {
    // With a target index the total is ignored: video mode, 4 shots and a target give "You're
    // reshooting 1 video.", while photo mode with 3 shots and no target gives "You're reshooting 3
    // photos."
    const qint64 count = targetIndex ? 1 : totalShotCount;
    const bool stills = mode == CaptureMode::photo || mode == CaptureMode::gif;
    const QString noun = stills ? QStringLiteral("photo") : QStringLiteral("video");
    return QStringLiteral("You're reshooting %1 %2%3.").arg(count).arg(noun, count == 1 ? QString() : QStringLiteral("s"));
}

void ReadyToStartOverlayModel::appear() {
    // A gate shown again has to accept a new decision.
    resetDecision();
    DebugLog::log(QStringLiteral("DEBUG: ReadyToStartOverlay appeared, handsFree=") +
                  (handsFree() ? QStringLiteral("true") : QStringLiteral("false")) + QStringLiteral(", pad=true"));
    // Must be set before updateArming(), which reads it.
    m_shown = true;
    updateArming();
}

void ReadyToStartOverlayModel::disappear() {
    m_shown = false;
    updateArming();
}

void ReadyToStartOverlayModel::tapGateTapped() { confirm(); }

void ReadyToStartOverlayModel::handsFreeGateTapped() {
    // Tested here as well as in confirm(), so that a late tap leaves no line in the log.
    if (!m_viewModel || decided()) return;
    DebugLog::log(QStringLiteral("DEBUG: hands-free gate tapped"));
    confirm();
}

void ReadyToStartOverlayModel::waveDetected() {
    if (!m_viewModel || decided()) return;
    DebugLog::log(QStringLiteral("DEBUG: hands-free wave detected"));
    confirm();
}

void ReadyToStartOverlayModel::confirm() {
    // The controller is tested first, so a tap without one does not use up the decision.
    if (m_viewModel && takeDecision()) m_viewModel->confirmReadyToStart();
}

void ReadyToStartOverlayModel::back() {
    if (m_viewModel && takeDecision()) m_viewModel->cancel();
}

void ReadyToStartOverlayModel::updateArming() {
    CameraController* camera = m_viewModel ? m_viewModel->camera() : nullptr;
    const bool wanted = m_shown && handsFree() && camera;
    // Already armed on this camera: the action and the detector are left alone. A different camera
    // falls through, and the old one is disarmed before the new one is armed.
    if (wanted && m_armedCamera == camera) return;
    disarm();
    if (!wanted) return;
    // The camera holds this callback and may outlive the model, so it captures a guarded pointer
    // instead of this.
    QPointer<ReadyToStartOverlayModel> self(this);
    camera->setOnHandWaveDetected([self] {
        if (self) self->waveDetected();
    });
    camera->setHandWaveDetectionArmed(true);
    m_armedCamera = camera;
}

void ReadyToStartOverlayModel::disarm() {
    // The guarded pointer is also null once the camera has been destroyed, and then there is
    // nothing to disarm.
    if (!m_armedCamera) return;
    m_armedCamera->setHandWaveDetectionArmed(false);
    m_armedCamera->setOnHandWaveDetected({});
    m_armedCamera.clear();
}
