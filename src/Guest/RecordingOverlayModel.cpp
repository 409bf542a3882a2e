/*
 * Translates the controller's recording state into a phase, texts and a progress value for the
 * overlay. Everything is computed on read except the largest number of seconds seen, which
 * takeRemaining() keeps. One signal covers all the properties.
 */
#include "Guest/RecordingOverlayModel.h"

#include "Booth/BoothViewModel.h"

#include <QFontMetricsF>

#include <algorithm>

void RecordingOverlayModel::viewModelReplaced(BoothViewModel* previous) {
    Q_UNUSED(previous);
    if (BoothViewModel* controller = m_viewModel) {
        connect(controller, &BoothViewModel::recordingSecondsRemainingChanged, this,
                &RecordingOverlayModel::takeRemaining);
        connect(controller, &BoothViewModel::isPreparingToRecordChanged, this, &RecordingOverlayModel::changed);
        connect(controller, &BoothViewModel::isFinalizingRecordingChanged, this, &RecordingOverlayModel::changed);
    }
    // Takes the count the controller already has, without waiting for its next change, and
    // announces the new values.
    takeRemaining();
}

void RecordingOverlayModel::takeRemaining() {
    // Grows only: counts of 10, 9, 8 leave 10 as the length.
    if (m_viewModel) m_totalSeconds = std::max(m_totalSeconds, m_viewModel->recordingSecondsRemaining());
    Q_EMIT changed();
}

double RecordingOverlayModel::progressFor(qint64 totalSeconds, qint64 secondsRemaining) {
    if (totalSeconds < 1) return 0;
    const double done = double(totalSeconds - secondsRemaining) / double(totalSeconds);
    // A total of 10 with 7 left gives 0.3. More seconds left than the total would give a negative
    // share, which becomes 0.
    return std::clamp(done, 0.0, 1.0);
}

double RecordingOverlayModel::digitCellWidth(const QFont& font) {
    const QFontMetricsF metrics(font);
    double widest = 0;
    for (char16_t digit = u'0'; digit <= u'9'; ++digit) widest = std::max(widest, metrics.horizontalAdvance(QChar(digit)));
    return widest;
}

RecordingOverlayModel::Phase RecordingOverlayModel::phase() const {
    if (!m_viewModel) return Phase::Recording;
    // Preparing wins if both flags are set.
    if (m_viewModel->isPreparingToRecord()) return Phase::GettingReady;
    if (m_viewModel->isFinalizingRecording()) return Phase::Finalizing;
    return Phase::Recording;
}

QString RecordingOverlayModel::loadingTitle() const {
    return phase() == Phase::GettingReady ? QStringLiteral("Get ready") : QStringLiteral("Processing…");
}

QString RecordingOverlayModel::loadingSubtitle() const {
    return phase() == Phase::GettingReady ? QStringLiteral("Recording starts in a moment.")
                                          : QStringLiteral("Putting your video together.");
}

QString RecordingOverlayModel::secondsText() const {
    return QString::number(m_viewModel ? m_viewModel->recordingSecondsRemaining() : 0) + QLatin1Char('s');
}

double RecordingOverlayModel::progress() const {
    // Without a controller nothing is left, so a known length reads as 1 and an unknown one as 0.
    return progressFor(m_totalSeconds, m_viewModel ? m_viewModel->recordingSecondsRemaining() : 0);
}
