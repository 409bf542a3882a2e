#include "EventDocument.h"

#include "Router.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QSet>

#include <cmath>

namespace EventDocument {

namespace {

const QSet<QString>& optionalKeys() {
    static const QSet<QString> keys = {
        "eventDate", "needsBoothType", "coverImageUrl", "notes", "externalId", "durationHours",
        "gallerySlug", "eventAutoStartBackgroundUrl", "glamFilterEnabled", "stickerSet", "passcode",
        "superPasscode", "maxPrintsPerEvent", "attractScreen", "startScreenImageUrl", "standbyScreenMessage",
        "standbyScreenMediaUrl", "disclaimerBody", "virtualStartButtonImageUrl", "virtualHeaderLogoUrl", "virtualHeroBackgroundHex",
        "virtualHeroTitleColorHex", "virtualHeroSubtitleColorHex", "virtualHeroFontFamily", "virtualHeroTitleSize", "virtualHeroSubtitleFontFamily",
        "virtualFullScreenEnabled", "virtualFullScreenUrl", "slowMoIntroVideoUrl", "slowMoOutroVideoUrl", "slowMoImageOverlayUrl",
        "slowMoAnimatedOverlayUrl", "slowMoSoundtrackUrl", "gifOverlayUrl", "boomerangOverlayUrl", "videoOverlayUrl",
        "gifOverlayTemplateId", "boomerangOverlayTemplateId", "videoOverlayTemplateId", "maxRetakesPerSession", "addLocationMetadata",
        "disableTemplatePreview", "disableLooksGoodScreen", "videoPreRecordingText", "videoIntroUrl", "videoOutroUrl",
        "galleryLogoUrl", "endedAt", "clientName", "clientEmail", "assignedWindow",
        "supportPhone", "galleryPasswordHint", "galleryEmptyStateText", "galleryEmptyStateImageUrl", "galleryExpiresAt",
        "galleryDeletedAt", "sharingStationName", "sharingStationLogoUrl", "sharingStationBackgroundUrl", "sharingStationCaptureMode",
        "sharingStationHeaderMode", "sharingStationLogoSize", "sharingStationNameSize", "sharingStationNameFont", "sharingStationNameColor",
        "sharingStationDimPercent", "sharingStationMediaTypes", "emailSenderName", "emailSubject", "emailReplyTo",
        "emailMessagingHeadline", "emailMessagingBody", "textMessageBody", "vaStartScreenUrl",
    };
    return keys;
}

// The JSON kind of every key of the app's settings bodies, for the keys an
// event document may not hold yet (or holds as null): a value of another kind
// is refused as it is for a key the document holds.
const QHash<QString, QJsonValue::Type>& settingsKeyKinds() {
    static const QHash<QString, QJsonValue::Type> kinds = {
        {"eventDate", QJsonValue::String},
        {"durationHours", QJsonValue::Double},
        {"startTitle", QJsonValue::String},
        {"startSubtitle", QJsonValue::String},
        {"titleColorHex", QJsonValue::String},
        {"subtitleColorHex", QJsonValue::String},
        {"startMessageHidden", QJsonValue::Bool},
        {"backgroundStartColorHex", QJsonValue::String},
        {"startScreenBackgroundMode", QJsonValue::String},
        {"startScreenImageUrl", QJsonValue::String},
        {"startScreenImageFit", QJsonValue::String},
        {"galleryButtonMode", QJsonValue::String},
        {"startScreenButtonsPosition", QJsonValue::String},
        {"startScreenButtonsGlass", QJsonValue::Bool},
        {"startScreenButtonIconScale", QJsonValue::Double},
        {"startScreenButtonsCustomLayout", QJsonValue::Bool},
        {"startScreenButtonPositions", QJsonValue::Object},
        {"eventAutoStartBackgroundUrl", QJsonValue::String},
        {"standbyScreenMessageHidden", QJsonValue::Bool},
        {"startTitleFontFamily", QJsonValue::String},
        {"startTitleFontSize", QJsonValue::String},
        {"primaryColorHex", QJsonValue::String},
        {"buttonIconColorHex", QJsonValue::String},
        {"captureButtonLabelColorHex", QJsonValue::String},
        {"captureButtonFontFamily", QJsonValue::String},
        {"captureButtonCustomizations", QJsonValue::Object},
        {"customizeButtonsEnabled", QJsonValue::Bool},
        {"attractScreenId", QJsonValue::String},
        {"attractScreenDelaySeconds", QJsonValue::Double},
        {"attractScreenCloseOnFace", QJsonValue::Bool},
        {"attractScreenShowOn", QJsonValue::String},
        {"idleTimeoutSeconds", QJsonValue::Double},
        {"virtualAttendantEnabled", QJsonValue::Bool},
        {"vaStartScreenUrl", QJsonValue::String},
        {"vaBeforeCountdownClips", QJsonValue::Array},
        {"vaBeforeCountdownRandomize", QJsonValue::Bool},
        {"vaProcessingClips", QJsonValue::Array},
        {"vaProcessingRandomize", QJsonValue::Bool},
        {"vaAfterCaptureClips", QJsonValue::Array},
        {"vaAfterCaptureRandomize", QJsonValue::Bool},
        {"standbyScreenEnabled", QJsonValue::Bool},
        {"standbyScreenMessage", QJsonValue::String},
        {"standbyScreenMediaUrl", QJsonValue::String},
        {"eventAutoStartEnabled", QJsonValue::Bool},
        {"eventAutoStartDurationMinutes", QJsonValue::Double},
        {"eventDate", QJsonValue::String},
        {"disclaimerEnabled", QJsonValue::Bool},
        {"disclaimerTitle", QJsonValue::String},
        {"disclaimerBody", QJsonValue::String},
        {"virtualStartButtonImageUrl", QJsonValue::String},
        {"virtualHeaderBackgroundColorHex", QJsonValue::String},
        {"virtualHeaderTitleColorHex", QJsonValue::String},
        {"virtualHeaderSubtitleColorHex", QJsonValue::String},
        {"virtualHeaderLogoUrl", QJsonValue::String},
        {"virtualHeroBackgroundHex", QJsonValue::String},
        {"virtualHeroTitleColorHex", QJsonValue::String},
        {"virtualHeroSubtitleColorHex", QJsonValue::String},
        {"virtualHeroFontFamily", QJsonValue::String},
        {"virtualHeroTitleSize", QJsonValue::Double},
        {"virtualHeroSubtitleFontFamily", QJsonValue::String},
        {"virtualFullScreenEnabled", QJsonValue::Bool},
        {"virtualFullScreenUrl", QJsonValue::String},
        {"handsFreeModeEnabled", QJsonValue::Bool},
        {"settingsPasscode", QJsonValue::String},
        {"screenOrientation", QJsonValue::String},
        {"cameraFacing", QJsonValue::String},
        {"autostartEnabled", QJsonValue::Bool},
        {"slowMoAutoStartSensitivity", QJsonValue::Double},
        {"aspectRatioPreset", QJsonValue::String},
        {"mirroringEnabled", QJsonValue::Bool},
        {"autoExposureEnabled", QJsonValue::Bool},
        {"exposureCompensation", QJsonValue::Double},
        {"autoWhiteBalanceEnabled", QJsonValue::Bool},
        {"photoIsoMode", QJsonValue::String},
        {"photoIsoValue", QJsonValue::String},
        {"photoShutterSpeed", QJsonValue::String},
        {"photoAperture", QJsonValue::String},
        {"photoWhiteBalance", QJsonValue::String},
        {"videoIsoMode", QJsonValue::String},
        {"videoIsoValue", QJsonValue::String},
        {"videoShutterSpeed", QJsonValue::String},
        {"videoAperture", QJsonValue::String},
        {"videoWhiteBalance", QJsonValue::String},
        {"captureModes", QJsonValue::Array},
        {"boomerangRecordingSeconds", QJsonValue::Double},
        {"slowMoRecordingSeconds", QJsonValue::Double},
        {"slowMoTimelineClips", QJsonValue::Array},
        {"slowMoSoundtrackUrl", QJsonValue::String},
        {"filterIds", QJsonValue::Array},
        {"stickerSetId", QJsonValue::String},
        {"glamFilterEnabled", QJsonValue::Bool},
        {"galleryLogoUrl", QJsonValue::String},
        {"galleryHeaderColorHex", QJsonValue::String},
        {"galleryBackgroundColorHex", QJsonValue::String},
        {"sharedGalleryEnabled", QJsonValue::Bool},
        {"galleryCaptureDisplayMode", QJsonValue::String},
        {"galleryDownloadAllEnabled", QJsonValue::Bool},
        {"galleryUseBrandingSettings", QJsonValue::Bool},
        {"passcode", QJsonValue::String},
        {"galleryPasswordHint", QJsonValue::String},
        {"gallerySharePasswordWithGuests", QJsonValue::Bool},
        {"galleryEmptyStateText", QJsonValue::String},
        {"galleryEmptyStateImageUrl", QJsonValue::String},
        {"galleryAutoSendOnEnd", QJsonValue::Bool},
        {"clientName", QJsonValue::String},
        {"clientEmail", QJsonValue::String},
        {"sharingOptions", QJsonValue::Array},
        {"emailSenderName", QJsonValue::String},
        {"emailSubject", QJsonValue::String},
        {"emailReplyTo", QJsonValue::String},
        {"emailMessagingEnabled", QJsonValue::Bool},
        {"emailMessagingHeadline", QJsonValue::String},
        {"emailMessagingBody", QJsonValue::String},
        {"textMessageBody", QJsonValue::String},
        {"printingEnabled", QJsonValue::Bool},
        {"maxPrintsPerSession", QJsonValue::Double},
        {"maxPrintsPerEvent", QJsonValue::Double},
        {"printAutomatically", QJsonValue::Bool},
        {"autoPrintTriggerOn", QJsonValue::String},
        {"printScale", QJsonValue::Double},
        {"printHorizontalOffset", QJsonValue::Double},
        {"printVerticalOffset", QJsonValue::Double},
        {"sharingStationEnabled", QJsonValue::Bool},
        {"sharingStationName", QJsonValue::String},
        {"sharingStationLogoUrl", QJsonValue::String},
        {"sharingStationBackgroundUrl", QJsonValue::String},
        {"sharingStationCaptureMode", QJsonValue::String},
        {"sharingStationHeaderMode", QJsonValue::String},
        {"sharingStationNameFont", QJsonValue::String},
        {"sharingStationNameColor", QJsonValue::String},
        {"sharingStationMediaTypes", QJsonValue::String},
        {"sharingStationLogoSize", QJsonValue::Double},
        {"sharingStationNameSize", QJsonValue::Double},
        {"sharingStationDimPercent", QJsonValue::Double},
    };
    return kinds;
}

// Settings keys the app reads as whole numbers: a fraction stored there
// would fail every later load of the event.
const QSet<QString>& wholeNumberKeys() {
    static const QSet<QString> keys = {
        "slowMoAutoStartSensitivity", "sharingStationLogoSize", "sharingStationNameSize", "sharingStationDimPercent",
        "mediaCount", "mediaBytes", "galleryRetentionDays", "durationHours",
    };
    return keys;
}

bool isWholeNumber(const QJsonValue& value) {
    const double number = value.toDouble();
    return std::isfinite(number) && std::trunc(number) == number;
}

QString kindName(QJsonValue::Type type) {
    switch (type) {
    case QJsonValue::Bool: return QStringLiteral("a boolean");
    case QJsonValue::Double: return QStringLiteral("a number");
    case QJsonValue::String: return QStringLiteral("a string");
    case QJsonValue::Array: return QStringLiteral("an array");
    case QJsonValue::Object: return QStringLiteral("an object");
    default: return QStringLiteral("a value");
    }
}

QDateTime parseTime(const QString& text) {
    QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!time.isValid()) time = QDateTime::fromString(text, Qt::ISODate);
    return time;
}

}  // namespace

bool isOptionalKey(const QString& key) { return optionalKeys().contains(key); }

QJsonObject merged(const QJsonObject& stored, const QJsonObject& changes) {
    static const QString idKey = QStringLiteral("id");
    static const QString updatedAtKey = QStringLiteral("updatedAt");
    QJsonObject result = stored;
    for (auto it = changes.begin(); it != changes.end(); ++it) {
        const QString& key = it.key();
        const QJsonValue value = it.value();
        if (key == updatedAtKey) continue;
        if (key == idKey) {
            if (value != stored.value(idKey))
                throw HttpError(422, QStringLiteral("\"id\" cannot be changed."), QStringLiteral("invalid_field"));
            continue;
        }
        const QJsonValue current = stored.value(key);
        if (value.isNull()) {
            if (!isOptionalKey(key) && !current.isUndefined())
                throw HttpError(422, QStringLiteral("\"%1\" cannot be null.").arg(key),
                                QStringLiteral("invalid_field"));
        } else {
            QJsonValue::Type expected = QJsonValue::Undefined;
            if (!current.isUndefined() && !current.isNull()) expected = current.type();
            else expected = settingsKeyKinds().value(key, QJsonValue::Undefined);
            if (expected != QJsonValue::Undefined && expected != value.type())
                throw HttpError(422, QStringLiteral("\"%1\" must be %2.").arg(key, kindName(expected)),
                                QStringLiteral("invalid_field"));
            if (wholeNumberKeys().contains(key) && !isWholeNumber(value))
                throw HttpError(422, QStringLiteral("\"%1\" must be a whole number.").arg(key),
                                QStringLiteral("invalid_field"));
        }
        result.insert(key, value);
    }
    result.insert(updatedAtKey, nextUpdatedAt(stored.value(updatedAtKey).toString()));
    return result;
}

std::optional<QJsonObject> pastDateWarning(const QJsonObject& changes) {
    const QJsonValue date = changes.value(QStringLiteral("eventDate"));
    if (!date.isString()) return std::nullopt;
    const QDateTime when = QDateTime::fromString(date.toString(), Qt::ISODate);
    if (!when.isValid() || when >= QDateTime::currentDateTimeUtc()) return std::nullopt;
    return QJsonObject{{QStringLiteral("code"), QStringLiteral("EVENT_DATE_PAST")},
                       {QStringLiteral("message"),
                        QStringLiteral("The event date is in the past. Guests won't be able to find it among "
                                       "upcoming events.")}};
}

QString nextUpdatedAt(const QString& previous) {
    QDateTime now = QDateTime::currentDateTimeUtc();
    const QDateTime before = parseTime(previous);
    if (before.isValid() && now <= before) now = before.toUTC().addMSecs(1);
    return now.toString(Qt::ISODateWithMs);
}

bool unchangedSince(const QJsonObject& document, const QString& since) {
    if (since.isEmpty()) return false;
    const QString updatedAt = document.value(QStringLiteral("updatedAt")).toString();
    if (updatedAt == since) return true;
    const QDateTime updated = parseTime(updatedAt);
    const QDateTime known = parseTime(since);
    return updated.isValid() && known.isValid() && updated <= known;
}

QJsonValue withStringsMapped(const QJsonValue& value, const std::function<QString(const QString&)>& map) {
    if (value.isString()) return map(value.toString());
    if (value.isArray()) {
        QJsonArray array;
        for (const QJsonValue& element : value.toArray()) array.append(withStringsMapped(element, map));
        return array;
    }
    if (value.isObject()) {
        QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) it.value() = withStringsMapped(it.value(), map);
        return object;
    }
    return value;
}

QJsonValue withPrefixReplaced(const QJsonValue& value, const QString& from, const QString& to) {
    return withStringsMapped(value, [&](const QString& text) {
        return text.startsWith(from) ? to + text.mid(from.size()) : text;
    });
}

}  // namespace EventDocument
