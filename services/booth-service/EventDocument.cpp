#include "EventDocument.h"

#include "Router.h"

#include <QDateTime>
#include <QJsonArray>
#include <QSet>

namespace EventDocument {

namespace {

const QSet<QString>& optionalKeys() {
    static const QSet<QString> keys = {
        "eventDate", "needsBoothType", "coverImageUrl", "notes", "externalId",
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
        } else if (!current.isUndefined() && !current.isNull() && current.type() != value.type()) {
            throw HttpError(422, QStringLiteral("\"%1\" must be %2.").arg(key, kindName(current.type())),
                            QStringLiteral("invalid_field"));
        }
        result.insert(key, value);
    }
    result.insert(updatedAtKey, nextUpdatedAt(stored.value(updatedAtKey).toString()));
    return result;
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
