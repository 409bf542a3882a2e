/*
 * Copies an event's camera settings into a save body and encodes that body as JSON. Apart from one
 * substitution for the camera facing, values pass through as they are, with no range or vocabulary
 * check. Both encoders use the table in fields(), which keeps the object and the byte form on the
 * same keys.
 */
#include "CameraSettingsUpdate.h"

#include "Core/Json.h"
#include "Model/RemoteEvent.h"

// Because the facing is replaced while reading, two bodies read from the same "360" event both
// hold "back" and the substitution alone does not make them differ.
CameraSettingsUpdate CameraSettingsUpdate::fromRemote(const RemoteEvent& remote) {
    CameraSettingsUpdate b;
    // A "360" booth offers only the back and ultra-wide cameras: a stored
    // "front" shows (and is saved with the next save) as "back". Both texts
    // are compared exactly.
    b.cameraFacing = remote.boothType == QLatin1String("360") && remote.cameraFacing == QLatin1String("front")
                         ? QStringLiteral("back")
                         : remote.cameraFacing;
    b.autostartEnabled = remote.autostartEnabled;
    b.slowMoAutoStartSensitivity = remote.slowMoAutoStartSensitivity;
    b.aspectRatioPreset = remote.aspectRatioPreset;
    b.mirroringEnabled = remote.mirroringEnabled;
    b.autoExposureEnabled = remote.autoExposureEnabled;
    // A NaN here would make the body unequal even to its own copy, since the defaulted operator==
    // compares doubles directly.
    b.exposureCompensation = remote.exposureCompensation;
    b.autoWhiteBalanceEnabled = remote.autoWhiteBalanceEnabled;
    // The mode does not filter what follows: with "auto" the ISO value is still copied, so a
    // manual choice survives a switch to automatic and back.
    b.photoIsoMode = remote.photoIsoMode;
    b.photoIsoValue = remote.photoIsoValue;
    b.photoShutterSpeed = remote.photoShutterSpeed;
    b.photoAperture = remote.photoAperture;
    b.photoWhiteBalance = remote.photoWhiteBalance;
    b.videoIsoMode = remote.videoIsoMode;
    b.videoIsoValue = remote.videoIsoValue;
    b.videoShutterSpeed = remote.videoShutterSpeed;
    b.videoAperture = remote.videoAperture;
    b.videoWhiteBalance = remote.videoWhiteBalance;
    return b;
}

QJsonObject CameraSettingsUpdate::toJson() const { return fields().toJson(*this); }

QByteArray CameraSettingsUpdate::toJsonBytes() const { return fields().toJsonBytes(*this); }

// A new setting needs a member, a copy in fromRemote and a line here. Without the copy, a save
// would send the member's default in place of the event's value; without the line, the setting
// would not be sent at all.
const SettingsBodyFields<CameraSettingsUpdate>& CameraSettingsUpdate::fields() {
    using B = CameraSettingsUpdate;
    // Every field travels: this table is the body's encoding too.
    static const SettingsBodyFields<B> table = SettingsBodyFields<B>()
        .add(QStringLiteral("cameraFacing"), &B::cameraFacing)
        .add(QStringLiteral("autostartEnabled"), &B::autostartEnabled)
        .add(QStringLiteral("slowMoAutoStartSensitivity"), &B::slowMoAutoStartSensitivity)
        .add(QStringLiteral("aspectRatioPreset"), &B::aspectRatioPreset)
        .add(QStringLiteral("mirroringEnabled"), &B::mirroringEnabled)
        .add(QStringLiteral("autoExposureEnabled"), &B::autoExposureEnabled)
        .add(QStringLiteral("exposureCompensation"), &B::exposureCompensation)
        .add(QStringLiteral("autoWhiteBalanceEnabled"), &B::autoWhiteBalanceEnabled)
        .add(QStringLiteral("photoIsoMode"), &B::photoIsoMode)
        .add(QStringLiteral("photoIsoValue"), &B::photoIsoValue)
        .add(QStringLiteral("photoShutterSpeed"), &B::photoShutterSpeed)
        .add(QStringLiteral("photoAperture"), &B::photoAperture)
        .add(QStringLiteral("photoWhiteBalance"), &B::photoWhiteBalance)
        .add(QStringLiteral("videoIsoMode"), &B::videoIsoMode)
        .add(QStringLiteral("videoIsoValue"), &B::videoIsoValue)
        .add(QStringLiteral("videoShutterSpeed"), &B::videoShutterSpeed)
        .add(QStringLiteral("videoAperture"), &B::videoAperture)
        .add(QStringLiteral("videoWhiteBalance"), &B::videoWhiteBalance);
    return table;
}
