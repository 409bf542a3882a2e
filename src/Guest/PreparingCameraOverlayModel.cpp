/*
 * Passes on the error state of the current view model's camera controller, read live at each call
 * and announced through changed().
 */
#include "Guest/PreparingCameraOverlayModel.h"

#include "Booth/BoothViewModel.h"
#include "Booth/CameraController.h"

void PreparingCameraOverlayModel::viewModelReplaced(BoothViewModel* previous) {
    Q_UNUSED(previous);
    // m_camera still points to the former controller here, so this must come before the
    // reassignment.
    if (m_camera) disconnect(m_camera, nullptr, this, nullptr);
    m_camera = m_viewModel ? m_viewModel->camera() : nullptr;
    if (m_camera)
        connect(m_camera, &CameraController::errorMessageChanged, this, &PreparingCameraOverlayModel::changed);
    Q_EMIT changed();
}

// Tests null, not empty: QString("") counts as a failure, QString() does not.
bool PreparingCameraOverlayModel::showsFailure() const { return m_camera && !m_camera->errorMessage().isNull(); }

QString PreparingCameraOverlayModel::message() const { return m_camera ? m_camera->errorMessage() : QString(); }

void PreparingCameraOverlayModel::back() {
    if (m_viewModel) m_viewModel->finishAndReturnToWelcome();
}
