// The tethered camera's aperture, shutter speed, ISO speed and white balance,
// as the vendor's own codes: read back after a session opens, when the camera
// reports a change and on request; written at once and told to the camera in
// the background.

#include "Booth/EDSDKCameraControllerInternal.h"

#include <QTimer>

void EDSDKCameraController::refreshCameraSettings() {
    QTimer::singleShot(0, this, [this] { refreshCameraSettingsAsync(); });
}

QCoro::Task<void> EDSDKCameraController::refreshCameraSettingsAsync() {
    if (!m_camera) co_return;
    QPointer<EDSDKCameraController> self(this);
    const CameraHold current = hold();
    // The four reads run back to back; each starts from 0 and a failed one
    // leaves its value absent.
    const ExposureReadBack values = co_await onEDSDKQueue<ExposureReadBack>([this, current] {
        ExposureReadBack out;
        if (!sessionIsLive(current.generation)) return out;
        const auto read = [&](EdsPropertyID property) -> std::optional<quint32> {
            quint32 value = 0;
            if (m_sdk->EdsGetPropertyData(current.camera, property, 0, sizeof value, &value) != EdsResult::ok)
                return std::nullopt;
            return value;
        };
        out.av = read(EdsProperty::aperture);
        out.tv = read(EdsProperty::shutterSpeed);
        out.iso = read(EdsProperty::isoSpeed);
        out.wb = read(EdsProperty::whiteBalance);
        return out;
    });
    if (!self) co_return;
    if (values.av) {
        m_currentAperture = quint16(*values.av);
        Q_EMIT currentApertureChanged();
    }
    if (values.tv) {
        m_currentShutterSpeed = quint16(*values.tv);
        Q_EMIT currentShutterSpeedChanged();
    }
    if (values.iso) {
        m_currentISOSpeed = quint16(*values.iso);
        Q_EMIT currentISOSpeedChanged();
    }
    if (values.wb) {
        m_currentWhiteBalance = quint8(*values.wb);
        Q_EMIT currentWhiteBalanceChanged();
    }
}

void EDSDKCameraController::setAperture(quint16 code) {
    if (!m_camera) return;
    m_currentAperture = code;
    Q_EMIT currentApertureChanged();
    writeExposure(EdsProperty::aperture, code);
}

void EDSDKCameraController::setShutterSpeed(quint16 code) {
    if (!m_camera) return;
    m_currentShutterSpeed = code;
    Q_EMIT currentShutterSpeedChanged();
    writeExposure(EdsProperty::shutterSpeed, code);
}

void EDSDKCameraController::setISOSpeed(quint16 code) {
    if (!m_camera) return;
    m_currentISOSpeed = code;
    Q_EMIT currentISOSpeedChanged();
    writeExposure(EdsProperty::isoSpeed, code);
}

void EDSDKCameraController::setWhiteBalance(quint8 code) {
    if (!m_camera) return;
    m_currentWhiteBalance = code;
    Q_EMIT currentWhiteBalanceChanged();
    writeExposure(EdsProperty::whiteBalance, code);
}

// No busy retry and no look at the result: the camera's change event (or
// the next read-back) shows what it really holds.
void EDSDKCameraController::writeExposure(EdsPropertyID property, quint32 code) {
    onCamera(hold(), [this, property, code](EdsCameraRef camera) {
        return m_sdk->EdsSetPropertyData(camera, property, 0, sizeof code, &code);
    });
}
