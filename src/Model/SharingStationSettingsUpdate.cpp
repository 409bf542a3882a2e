#include "SharingStationSettingsUpdate.h"

#include "Core/Json.h"
#include "Model/RemoteEvent.h"

SharingStationSettingsUpdate SharingStationSettingsUpdate::fromRemote(const RemoteEvent& remote) {
    SharingStationSettingsUpdate b;
    b.sharingStationEnabled = remote.sharingStationEnabled;
    b.sharingStationName = remote.sharingStationName;
    b.sharingStationLogoUrl = remote.sharingStationLogoUrl;
    b.sharingStationBackgroundUrl = remote.sharingStationBackgroundUrl;
    if (remote.sharingStationCaptureMode) b.sharingStationCaptureMode = *remote.sharingStationCaptureMode;
    if (remote.sharingStationHeaderMode) b.sharingStationHeaderMode = *remote.sharingStationHeaderMode;
    if (remote.sharingStationLogoSize) b.sharingStationLogoSize = *remote.sharingStationLogoSize;
    if (remote.sharingStationNameSize) b.sharingStationNameSize = *remote.sharingStationNameSize;
    if (remote.sharingStationNameFont) b.sharingStationNameFont = *remote.sharingStationNameFont;
    if (remote.sharingStationNameColor) b.sharingStationNameColor = *remote.sharingStationNameColor;
    if (remote.sharingStationDimPercent) b.sharingStationDimPercent = *remote.sharingStationDimPercent;
    if (remote.sharingStationMediaTypes) b.sharingStationMediaTypes = *remote.sharingStationMediaTypes;
    return b;
}

SharingStationSettingsUpdate SharingStationSettingsUpdate::fromJson(const QJsonObject& object) {
    const Json::Reader r(object);
    SharingStationSettingsUpdate b;
    b.sharingStationEnabled = r.boolean(QStringLiteral("sharingStationEnabled"));
    b.sharingStationName = r.optString(QStringLiteral("sharingStationName"));
    b.sharingStationLogoUrl = r.optString(QStringLiteral("sharingStationLogoUrl"));
    b.sharingStationBackgroundUrl = r.optString(QStringLiteral("sharingStationBackgroundUrl"));
    b.sharingStationCaptureMode = r.string(QStringLiteral("sharingStationCaptureMode"));
    b.sharingStationHeaderMode = r.string(QStringLiteral("sharingStationHeaderMode"));
    b.sharingStationLogoSize = r.integer(QStringLiteral("sharingStationLogoSize"));
    b.sharingStationNameSize = r.integer(QStringLiteral("sharingStationNameSize"));
    b.sharingStationNameFont = r.string(QStringLiteral("sharingStationNameFont"));
    b.sharingStationNameColor = r.string(QStringLiteral("sharingStationNameColor"));
    b.sharingStationDimPercent = r.integer(QStringLiteral("sharingStationDimPercent"));
    b.sharingStationMediaTypes = r.string(QStringLiteral("sharingStationMediaTypes"));
    return b;
}

QJsonObject SharingStationSettingsUpdate::toJson() const { return fields().toJson(*this); }

QByteArray SharingStationSettingsUpdate::toJsonBytes() const { return fields().toJsonBytes(*this); }

const SettingsBodyFields<SharingStationSettingsUpdate>& SharingStationSettingsUpdate::fields() {
    using B = SharingStationSettingsUpdate;
    // Every field travels: this table is the body's encoding too.
    static const SettingsBodyFields<B> table = SettingsBodyFields<B>()
        .add(QStringLiteral("sharingStationEnabled"), &B::sharingStationEnabled)
        .add(QStringLiteral("sharingStationName"), &B::sharingStationName)
        .add(QStringLiteral("sharingStationLogoUrl"), &B::sharingStationLogoUrl)
        .add(QStringLiteral("sharingStationBackgroundUrl"), &B::sharingStationBackgroundUrl)
        .add(QStringLiteral("sharingStationCaptureMode"), &B::sharingStationCaptureMode)
        .add(QStringLiteral("sharingStationHeaderMode"), &B::sharingStationHeaderMode)
        .add(QStringLiteral("sharingStationLogoSize"), &B::sharingStationLogoSize)
        .add(QStringLiteral("sharingStationNameSize"), &B::sharingStationNameSize)
        .add(QStringLiteral("sharingStationNameFont"), &B::sharingStationNameFont)
        .add(QStringLiteral("sharingStationNameColor"), &B::sharingStationNameColor)
        .add(QStringLiteral("sharingStationDimPercent"), &B::sharingStationDimPercent)
        .add(QStringLiteral("sharingStationMediaTypes"), &B::sharingStationMediaTypes);
    return table;
}
