/*
 * Drives each showing as two steps on one single-shot timer whose timeout is rewired at every
 * step. appear() opens the photo phase, its timeout picks a clip, and the clip's timeout, its end
 * or a tap reaches proceed(). takeDecision() lets one of those routes through, and resetDecision()
 * in appear() readies the next showing. The preview is copied out of the session as it changes, so
 * it can still be drawn after proceed() clears the session's own.
 */
#include "Guest/VirtualAttendantAfterShotOverlayModel.h"

#include "Booth/BoothViewModel.h"
#include "Model/BoothSettings.h"

#include <QTimer>

#include <algorithm>

namespace {
// A timer holds at most about 24 days; a day is far beyond any shot display.
constexpr qint64 longestPhotoDisplayMs = 24LL * 60 * 60 * 1000;
}  // namespace

VirtualAttendantAfterShotOverlayModel::VirtualAttendantAfterShotOverlayModel(QObject* parent)
    : VaClipScreenModel(parent), m_timer(new QTimer(this)) {
    m_timer->setSingleShot(true);
}

VirtualAttendantAfterShotOverlayModel::~VirtualAttendantAfterShotOverlayModel() = default;

void VirtualAttendantAfterShotOverlayModel::viewModelReplaced(BoothViewModel*) {
    if (m_viewModel)
        connect(m_viewModel, &BoothViewModel::justCapturedPreviewChanged, this,
                &VirtualAttendantAfterShotOverlayModel::takePreview);
    takePreview();
}

void VirtualAttendantAfterShotOverlayModel::takePreview() {
    if (!m_viewModel || !m_viewModel->justCapturedPreview()) return;
    m_preview = *m_viewModel->justCapturedPreview();
    Q_EMIT previewChanged();
}

std::chrono::milliseconds VirtualAttendantAfterShotOverlayModel::photoDisplayInterval() const {
    const qint64 seconds =
        std::max(m_viewModel ? m_viewModel->settings()->displayEachPhotoSeconds() : 0, shortestPhotoSeconds);
    // At least 1 ms, so the division below has no zero divisor. Comparing by division also keeps
    // seconds * second from overflowing: at 1000 ms a setting of 5 gives 5000 ms, while 90000
    // exceeds 86400 and gives one day.
    const qint64 second = std::max<qint64>(1, m_second.count());
    return std::chrono::milliseconds(seconds > longestPhotoDisplayMs / second ? longestPhotoDisplayMs
                                                                              : seconds * second);
}

void VirtualAttendantAfterShotOverlayModel::appear() {
    resetDecision();
    startPhotoPhase();
}

void VirtualAttendantAfterShotOverlayModel::disappear() { m_timer->stop(); }

void VirtualAttendantAfterShotOverlayModel::startPhotoPhase() {
    if (m_phase != Phase::photo) {
        m_phase = Phase::photo;
        Q_EMIT phaseChanged();
    }
    // Drops the slot left by an earlier phase; without this a second showing would run
    // startClipPhase() and proceed() on the same timeout.
    m_timer->disconnect(this);
    connect(m_timer, &QTimer::timeout, this, &VirtualAttendantAfterShotOverlayModel::startClipPhase);
    m_timer->start(photoDisplayInterval());
}

void VirtualAttendantAfterShotOverlayModel::startClipPhase() {
    m_timer->stop();
    m_timer->disconnect(this);
    if (m_viewModel) {
        const BoothSettings& settings = *m_viewModel->settings();
        pickClip(afterCaptureSlot, settings.vaAfterCaptureClips(), settings.vaAfterCaptureRandomize());
    }
    if (!hasClip()) {
        proceed();
        return;
    }
    m_phase = Phase::clip;
    Q_EMIT phaseChanged();
    connect(m_timer, &QTimer::timeout, this, &VirtualAttendantAfterShotOverlayModel::proceed);
    m_timer->start(m_clipTimeout);
}

void VirtualAttendantAfterShotOverlayModel::proceed() {
    m_timer->stop();
    // The view model is tested first, so a call without one does not use up the decision.
    if (!m_viewModel || !takeDecision()) return;
    m_viewModel->setJustCapturedPreview(std::nullopt);
    m_viewModel->beginCountdown();
}

void VirtualAttendantAfterShotOverlayModel::tap() {
    if (m_phase == Phase::clip) proceed();
}
