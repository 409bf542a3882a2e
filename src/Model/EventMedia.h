#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <optional>

struct BoothMedia;

// One capture of an event as the gallery, the sharing station, the captures
// tab and the dashboard list it: from the service's media list, or built from
// a capture still waiting in the upload queue.
struct EventMedia {
    QString id;
    QString mediaType;          // "photo", "photo_collage", "gif", "video" or other text
    QString url;
    std::optional<QString> thumbnailUrl;
    std::optional<QString> previewUrl;
    std::optional<QString> animatedPreviewUrl;
    QString createdAt;          // ISO 8601 text
    bool isOriginal = false;
    std::optional<bool> isBoomerangRaw;     // JSON key "isBoomerang"
    std::optional<QString> templateID;      // JSON key "templateId"
    std::optional<QUrl> localFileURL;       // only for items of queued captures

    // The date used when `createdAt` does not parse: the time the record was
    // made, fixed for the record so that sorting by date stays stable.
    // Not part of equality.
    QDateTime fallbackCreatedAt = QDateTime::currentDateTimeUtc();

    static EventMedia fromJson(const QJsonObject& object);   // throws DecodingError
    // The item of a queued capture, or nothing when its file is missing.
    static std::optional<EventMedia> make(const BoothMedia& local);

    bool isPhoto() const;
    bool isGif() const;
    bool isVideo() const;
    bool isBoomerang() const;
    QString gridImageUrl() const;
    QString detailImageUrl() const;
    QString playbackUrl() const;
    QString typeTagLabel() const;
    QDateTime createdAtDate() const;
    // The same moment in milliseconds since 1970, without making a date: what
    // sorting by date compares.
    qint64 createdAtMoment() const;

    // The address a view may load for one of the texts above: http(s) only,
    // or this item's own local file.
    std::optional<QUrl> loadableURL(const QString& text) const;

    bool operator==(const EventMedia& other) const;
};
