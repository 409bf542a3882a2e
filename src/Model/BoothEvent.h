#pragma once

#include "Model/BrandFont.h"
#include "Model/CaptureMode.h"
#include "Model/PhotoLayoutID.h"
#include "Model/PrintMethod.h"
#include "Model/SharingOption.h"

#include <QDateTime>
#include <QJsonObject>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>

struct RemoteEvent;

// The device's record of one event of the account, kept by the event store as
// a JSON array under the user default "com.vorquillane.events". Member
// initialisers are the values of a record made on the device; `make` adds the
// identity, the name and the default settings passcode.
struct BoothEvent {
    QUuid id;
    QString name;
    QString startTitle = QStringLiteral("Your Title Here");
    QString startSubtitle = QStringLiteral("Your Subtitle Here");
    QSet<CaptureMode> captureModes{CaptureMode::photo};
    bool greenScreenEnabled = false;
    bool virtualAttendantEnabled = false;
    bool surveyEnabled = false;
    bool printAutomatically = false;
    PrintMethod printMethod = PrintMethod::airPrint;
    QSet<SharingOption> sharingOptions{SharingOption::email, SharingOption::sms,
                                       SharingOption::qrCode, SharingOption::airDrop};
    qint64 countdownSeconds = 3;
    PhotoLayoutID photoLayout = PhotoLayoutID::single;
    qint64 videoLengthSeconds = 8;
    qint64 gifFrameCount = 4;
    QString backgroundStartColorHex = QStringLiteral("#238BFC");
    QString backgroundEndColorHex = QStringLiteral("#000000");
    QString primaryColorHex = QStringLiteral("#238BFC");
    QString titleColorHex = QStringLiteral("#FFFFFF");
    BrandFont titleFont = BrandFont::rounded;
    QString subtitleColorHex = QStringLiteral("#FFFFFF");
    BrandFont subtitleFont = BrandFont::rounded;
    bool showGalleryButton = true;
    QString settingsPasscode;
    std::optional<QString> gallerySlug;
    std::optional<QString> serverID;
    std::optional<QString> serverUpdatedAt;
    std::optional<QDateTime> eventDate;
    QString boothType = QStringLiteral("iPad");
    std::optional<bool> needsBoothType;
    std::optional<QString> coverImageUrl;
    qint64 mediaCount = 0;
    std::optional<QString> notes;
    std::optional<QString> externalId;
    // The event's length in whole hours, when the service gave one.
    std::optional<qint64> durationHours;
    std::optional<QString> clientName;
    std::optional<QString> assignedWindowAccessStartAt;
    std::optional<QString> assignedWindowAccessEndAt;
    std::optional<QString> supportPhone;

    // A record made on the device: a new random id, the given name, the
    // default settings passcode and the values above.
    static BoothEvent make(const QString& name);

    // The settings passcode of new records and of fresh live settings: the
    // user default "defaultSettingsPasscode", "9157" when it is not set.
    static QString defaultSettingsPasscode();

    // Stored form: every key required except the optional fields; dates are
    // seconds since 1 January 2001 UTC. Throws DecodingError.
    static BoothEvent fromJson(const QJsonObject& object);
    QJsonObject toJson() const;

    // The device's record of a service event. Every field is set from the
    // document (or to a fixed value), nothing is carried over from an older
    // record; the id is the same on every device and at every sync.
    static BoothEvent fromRemote(const RemoteEvent& remote);

    // A service event's local id: the first 16 bytes of the SHA-256 digest
    // of the id's UTF-8 bytes, used as they are (no version bits set).
    static QUuid stableID(const QString& remoteID);

    // The service's date texts: RFC 3339 date-time with fractional seconds,
    // else without; anything else (or no text) gives no date.
    static std::optional<QDateTime> parseISODate(const std::optional<QString>& text);

    // A list of records, as the event store keeps it. Throws DecodingError
    // when any element fails.
    static QList<BoothEvent> listFromJson(const QJsonArray& array);
    static QJsonArray listToJson(const QList<BoothEvent>& events);

    // The support phone, trimmed, when it is not empty and the event date
    // falls on today in the local time zone. `now` is for tests.
    std::optional<QString> supportPhoneToday(const QDateTime& now = QDateTime::currentDateTime()) const;

    bool operator==(const BoothEvent& other) const;
};

size_t qHash(const BoothEvent& event, size_t seed = 0);
