#pragma once

#include "Model/SettingsBodyFields.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

struct RemoteEvent;

// The event's sharing-station settings: whether the event offers a station,
// and how the station's kiosk looks and what it lists. The sharing-station
// tab keeps one as its own form and saves it whole as the PATCH of the
// event; a station device's settings screen sends the same JSON.
//
// Wire form: the nine plain fields always; the name, logo and background
// only when present (an empty text is present and travels as ""), never as
// null. Decoding is strict for the nine (missing or of another kind fails);
// the three optional texts may be missing or null. Unknown keys are ignored
// and no default fills a missing key.
struct SharingStationSettingsUpdate {
    bool sharingStationEnabled = false;
    std::optional<QString> sharingStationName;
    std::optional<QString> sharingStationLogoUrl;
    std::optional<QString> sharingStationBackgroundUrl;
    QString sharingStationCaptureMode = QStringLiteral("all");
    QString sharingStationHeaderMode = QStringLiteral("both");
    qint64 sharingStationLogoSize = 70;
    qint64 sharingStationNameSize = 30;
    QString sharingStationNameFont = QStringLiteral("default");
    QString sharingStationNameColor = QStringLiteral("#FFFFFF");
    qint64 sharingStationDimPercent = 60;
    QString sharingStationMediaTypes = QStringLiteral("photo,gif,boomerang,video");

    // The document's same-named fields; only a missing one takes its
    // default (an empty or unknown value passes unchanged).
    static SharingStationSettingsUpdate fromRemote(const RemoteEvent& remote);
    // Throws DecodingError.
    static SharingStationSettingsUpdate fromJson(const QJsonObject& object);
    QJsonObject toJson() const;
    // The same body as the compact JSON text a save sends.
    QByteArray toJsonBytes() const;
    bool operator==(const SharingStationSettingsUpdate&) const = default;

    static const SettingsBodyFields<SharingStationSettingsUpdate>& fields();
};
