/*
 * Turns the session controller's published values into what the capture overlay draws. The
 * connected controller signals lead to one refresh, which hands the previews to the slot list,
 * rebuilds the ring's list and then announces that the rest changed. The other values are worked
 * out from the controller on each read, so they need no copies here. Without a controller the
 * getters fall back to neutral values such as zero shots and an empty centre.
 */
#include "Guest/CaptureOverlayModel.h"

#include "Booth/BoothViewModel.h"

#include <algorithm>

CaptureOverlayModel::CaptureOverlayModel(QObject* parent)
    : GuestScreenModel(parent), m_slots(new ShotSlotListModel(this)) {}

void CaptureOverlayModel::viewModelReplaced(BoothViewModel* previous) {
    Q_UNUSED(previous);
    if (BoothViewModel* controller = m_viewModel) {
        for (auto signal : {&BoothViewModel::countdownValueChanged, &BoothViewModel::isCapturingFromDSLRChanged,
                            &BoothViewModel::isProcessingShotChanged, &BoothViewModel::currentShotNumberChanged,
                            &BoothViewModel::totalShotCountChanged, &BoothViewModel::reshootTargetIndexChanged,
                            &BoothViewModel::capturedShotsPreviewChanged, &BoothViewModel::stageChanged})
            connect(controller, signal, this, &CaptureOverlayModel::refresh);
    }
    refresh();
}

void CaptureOverlayModel::refresh() {
    m_slots->setSlots(m_viewModel ? m_viewModel->capturedShotsPreview() : QList<QImage>(), totalShots());
    QVariantList ring;
    // The list is empty unless the ring has the centre, so a spinner between two equal countdown
    // values still makes the second one a new ring.
    if (center() == Center::Ring) ring.append(countdownValue());
    if (ring != m_ringModel) {
        m_ringModel = ring;
        // Only a list with an entry counts as a start; clearing the ring changes the list but not
        // the count.
        if (!ring.isEmpty()) ++m_ringsStarted;
        Q_EMIT ringModelChanged();
    }
    Q_EMIT changed();
}

qint64 CaptureOverlayModel::totalShots() const { return m_viewModel ? m_viewModel->totalShotCount() : 0; }

QString CaptureOverlayModel::remainingLabelFor(std::optional<qint64> reshootTargetIndex, CaptureMode mode,
                                               qint64 totalShots, qint64 currentShot) {
    // The index counts from 0 and the label from 1, so index 2 in photo mode reads "Retaking photo
    // 3". A retake ignores the shot counts.
    if (reshootTargetIndex) {
        const bool still = mode == CaptureMode::photo || mode == CaptureMode::gif;
        return QStringLiteral("Retaking ") + (still ? QStringLiteral("photo") : QStringLiteral("video")) +
               QLatin1Char(' ') + QString::number(*reshootTargetIndex + 1);
    }
    // With 4 shots in all, current shot 2 gives "2 more!" and 4 gives "Last one!".
    const qint64 remaining = totalShots - currentShot;
    if (remaining <= 0) return QStringLiteral("Last one!");
    return QString::number(remaining) + QStringLiteral(" more!");
}

QString CaptureOverlayModel::remainingLabel() const {
    if (!m_viewModel) return {};
    return remainingLabelFor(m_viewModel->reshootTargetIndex(), m_viewModel->activeCaptureMode(), totalShots(),
                             m_viewModel->currentShotNumber());
}

CaptureOverlayModel::Center CaptureOverlayModel::center() const {
    if (!m_viewModel) return Center::Nothing;
    // The spinner is tested first, so it wins over a countdown value still above 0.
    if (m_viewModel->isCapturingFromDSLR() || m_viewModel->isProcessingShot()) return Center::Spinner;
    if (m_viewModel->countdownValue() > 0) return Center::Ring;
    return Center::Nothing;
}

QString CaptureOverlayModel::spinnerText() const {
    if (m_viewModel && m_viewModel->isCapturingFromDSLR()) return QStringLiteral("Capturing…");
    return QStringLiteral("Processing photo…");
}

int CaptureOverlayModel::countdownValue() const {
    // Clamped while still 64 bits wide, so the narrowing to int cannot overflow and a negative
    // value reads as 0.
    return m_viewModel ? int(std::clamp<qint64>(m_viewModel->countdownValue(), 0, 1000000)) : 0;
}

double CaptureOverlayModel::aspectRatioFor(const QList<QImage>& previews) {
    // The height test keeps a null first preview from causing a division by zero.
    if (!previews.isEmpty() && previews.first().height() > 0)
        return double(previews.first().width()) / double(previews.first().height());
    return 0.75;
}

double CaptureOverlayModel::thumbnailAspectRatio() const {
    return aspectRatioFor(m_viewModel ? m_viewModel->capturedShotsPreview() : QList<QImage>());
}

void CaptureOverlayModel::cancel() {
    if (m_viewModel) m_viewModel->cancel();
}
