#pragma once

#include "Model/SettingsBodyFields.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

struct RemoteEvent;

// The body of the camera tab's save, sent whole as the PATCH of the event:
// which camera faces the guest, automatic start, the picture's shape and
// mirroring, exposure and white balance, and the photo and video exposure
// values (ISO, shutter speed, aperture, white balance) of a tethered camera.
// Every field travels (18 keys); none is optional.
struct CameraSettingsUpdate {
    QString cameraFacing = QStringLiteral("front");
    bool autostartEnabled = false;
    qint64 slowMoAutoStartSensitivity = 50;
    QString aspectRatioPreset = QStringLiteral("portrait-3-4");
    bool mirroringEnabled = false;
    bool autoExposureEnabled = true;
    double exposureCompensation = 0.0;
    bool autoWhiteBalanceEnabled = true;
    QString photoIsoMode = QStringLiteral("auto");
    QString photoIsoValue = QStringLiteral("200");
    QString photoShutterSpeed = QStringLiteral("1/200");
    QString photoAperture = QStringLiteral("8.0");
    QString photoWhiteBalance = QStringLiteral("auto");
    QString videoIsoMode = QStringLiteral("auto");
    QString videoIsoValue = QStringLiteral("200");
    QString videoShutterSpeed = QStringLiteral("1/200");
    QString videoAperture = QStringLiteral("8.0");
    QString videoWhiteBalance = QStringLiteral("auto");

    // The event's values of the same-named members of the document, but a
    // "360" event's "front" camera, which becomes "back". The document's
    // screenOrientation is not part of this body.
    static CameraSettingsUpdate fromRemote(const RemoteEvent& remote);
    // A real number that is not finite is left out (it could only be null).
    QJsonObject toJson() const;
    // The same body as the compact JSON text a save sends.
    QByteArray toJsonBytes() const;
    bool operator==(const CameraSettingsUpdate&) const = default;

    static const SettingsBodyFields<CameraSettingsUpdate>& fields();
};
