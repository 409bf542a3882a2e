// The event's camera settings, pushed to the webcam and the tethered DSLR.

#include "Booth/BoothViewModel.h"

#include "Booth/CameraController.h"
#include "Booth/DSLRCameraControlling.h"
#include "Model/BoothSettings.h"
#include "Model/CanonEOSValues.h"

namespace BoothCameraSettings {
// ISO (automatic unless the mode says otherwise), then shutter speed, aperture
// and white balance when their tables know the names.
void sendDSLRExposure(DSLRCameraControlling& dslr, const BoothViewModel::DSLRPhotoSettingsSnapshot& values);
}  // namespace BoothCameraSettings

void BoothViewModel::applyCameraSettings() {
    m_camera->setAutoExposureEnabled(m_settings->autoExposureEnabled());
    m_camera->setExposureCompensation(m_settings->exposureCompensation());
    m_camera->setAutoWhiteBalanceEnabled(m_settings->autoWhiteBalanceEnabled());

    const bool isDSLR = shouldUseTetheredDSLR();
    if (m_camera->preferredFacing() != m_settings->cameraFacing() || m_camera->allowExternalCamera() != isDSLR) {
        m_camera->setPreferredFacing(m_settings->cameraFacing());
        m_camera->setAllowExternalCamera(isDSLR);
        m_camera->refreshPreferredCamera();
    }
    if (!isDSLR) return;

    const DSLRPhotoSettingsSnapshot snapshot{m_settings->photoIsoMode(), m_settings->photoIsoValue(),
                                             m_settings->photoShutterSpeed(), m_settings->photoAperture(),
                                             m_settings->photoWhiteBalance()};
    if (m_lastAppliedDSLRPhotoSettings == snapshot) return;
    // A camera that is not ready gets nothing; the values count as unsent.
    if (!m_dslr->isReadyForCapture()) return;
    m_lastAppliedDSLRPhotoSettings = snapshot;

    BoothCameraSettings::sendDSLRExposure(*m_dslr, snapshot);
}

namespace BoothCameraSettings {

void sendDSLRExposure(DSLRCameraControlling& dslr, const BoothViewModel::DSLRPhotoSettingsSnapshot& values) {
    // ISO, shutter speed, aperture, white balance, in this order. ISO falls
    // back to automatic (0); the others are only sent when the table knows them.
    const quint16 iso = values.isoMode == QLatin1String("auto") ? 0 : CanonEOSValues::iso().value(values.isoValue, 0);
    dslr.setISOSpeed(iso);
    if (const auto tv = CanonEOSValues::shutterSpeed().find(values.shutterSpeed);
        tv != CanonEOSValues::shutterSpeed().end())
        dslr.setShutterSpeed(*tv);
    if (const auto av = CanonEOSValues::aperture().find(values.aperture); av != CanonEOSValues::aperture().end())
        dslr.setAperture(*av);
    if (const auto wb = CanonEOSValues::whiteBalance().find(values.whiteBalance);
        wb != CanonEOSValues::whiteBalance().end())
        dslr.setWhiteBalance(*wb);
}

}  // namespace BoothCameraSettings
