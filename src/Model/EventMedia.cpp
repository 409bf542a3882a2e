#include "EventMedia.h"

#include "Core/Json.h"
#include "Core/UuidText.h"
#include "Core/WebURL.h"
#include "Model/BoothMedia.h"

#include <QFileInfo>

EventMedia EventMedia::fromJson(const QJsonObject& object) {
    const Json::Reader r(object);
    EventMedia m;
    m.id = r.string(QStringLiteral("id"));
    m.mediaType = r.string(QStringLiteral("mediaType"));
    m.url = r.string(QStringLiteral("url"));
    m.thumbnailUrl = r.optString(QStringLiteral("thumbnailUrl"));
    m.previewUrl = r.optString(QStringLiteral("previewUrl"));
    m.animatedPreviewUrl = r.optString(QStringLiteral("animatedPreviewUrl"));
    m.createdAt = r.string(QStringLiteral("createdAt"));
    m.isOriginal = r.boolean(QStringLiteral("isOriginal"));
    m.isBoomerangRaw = r.optBoolean(QStringLiteral("isBoomerang"));
    m.templateID = r.optString(QStringLiteral("templateId"));
    return m;
}

std::optional<EventMedia> EventMedia::make(const BoothMedia& local) {
    const QString path = local.localFileURL();
    if (!QFileInfo::exists(path)) return std::nullopt;
    const QUrl file = QUrl::fromLocalFile(path);
    EventMedia m;
    m.id = local.serverMediaID.value_or(uuidText(local.id));
    m.mediaType = local.mediaType;
    m.url = file.toString(QUrl::FullyEncoded);
    m.createdAt = Json::isoString(local.capturedAt);
    m.isOriginal = local.isOriginal;
    m.isBoomerangRaw = local.isBoomerang;
    m.templateID = local.templateID;
    m.localFileURL = file;
    return m;
}

bool EventMedia::isPhoto() const {
    return mediaType == QLatin1String("photo") || mediaType == QLatin1String("photo_collage");
}

bool EventMedia::isGif() const { return mediaType == QLatin1String("gif"); }

bool EventMedia::isVideo() const { return mediaType == QLatin1String("video"); }

bool EventMedia::isBoomerang() const { return isBoomerangRaw.value_or(false); }

QString EventMedia::gridImageUrl() const {
    if (thumbnailUrl) return *thumbnailUrl;
    if (isVideo() && previewUrl) return *previewUrl;
    return url;
}

QString EventMedia::detailImageUrl() const { return previewUrl.value_or(url); }

QString EventMedia::playbackUrl() const { return animatedPreviewUrl.value_or(url); }

QString EventMedia::typeTagLabel() const {
    if (isVideo()) return isBoomerang() ? QStringLiteral("BOOMERANG") : QStringLiteral("VIDEO");
    if (isGif()) return QStringLiteral("GIF");
    return QStringLiteral("PHOTO");
}

QDateTime EventMedia::createdAtDate() const {
    return Json::parseIsoDate(createdAt).value_or(fallbackCreatedAt);
}

qint64 EventMedia::createdAtMoment() const {
    if (const std::optional<qint64> moment = Json::isoMilliseconds(createdAt)) return *moment;
    return fallbackCreatedAt.toMSecsSinceEpoch();
}

std::optional<QUrl> EventMedia::loadableURL(const QString& text) const {
    if (localFileURL && QUrl(text) == *localFileURL) return localFileURL;
    return webURL(text);
}

bool EventMedia::operator==(const EventMedia& o) const {
    return id == o.id && mediaType == o.mediaType && url == o.url &&
           thumbnailUrl == o.thumbnailUrl && previewUrl == o.previewUrl &&
           animatedPreviewUrl == o.animatedPreviewUrl && createdAt == o.createdAt &&
           isOriginal == o.isOriginal && isBoomerangRaw == o.isBoomerangRaw &&
           templateID == o.templateID && localFileURL == o.localFileURL;
}
