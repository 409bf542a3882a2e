/*
 * Words the composing title by the session's capture mode, with the photo wording while no
 * controller is set.
 */
#include "Guest/ComposingViewModel.h"

#include "Booth/BoothViewModel.h"

QString ComposingViewModel::titleFor(CaptureMode mode) {
    switch (mode) {
    case CaptureMode::photo: return QStringLiteral("Preparing your photo\u2026");
    case CaptureMode::gif: return QStringLiteral("Preparing your GIF\u2026");
    case CaptureMode::slowMo360:
    case CaptureMode::boomerang:
    case CaptureMode::video: return QStringLiteral("Preparing your video\u2026");
    case CaptureMode::aiCards: return QStringLiteral("Preparing your AI Card\u2026");
    }
    // Reached only by a value outside the listed modes. Leaving out a default label lets compilers
    // warn when a new mode lacks a case.
    return QStringLiteral("Preparing your photo\u2026");
}

QString ComposingViewModel::title() const {
    return titleFor(m_viewModel ? m_viewModel->activeCaptureMode() : CaptureMode::photo);
}
