#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <optional>

// One capture handed to the upload queue: which event, what kind, where its
// bytes lie ("PendingUploads/<ID>.<ext>"), how far its upload came and what
// the service answered.
struct BoothMedia {
    enum class Status { pending, uploading, uploaded, failed, abandoned };

    QUuid id;
    QString eventServerID;
    QString mediaType;
    QString fileExtension;
    Status status = Status::pending;
    QDateTime createdAt;
    QString sessionID;
    QDateTime capturedAt;
    std::optional<QString> serverMediaID;
    std::optional<QString> serverMediaURL;
    std::optional<QString> shareURL;
    bool isBoomerang = false;
    std::optional<QString> templateID;
    bool isOriginal = false;
    bool keepLocalCopy = true;

    bool operator==(const BoothMedia&) const = default;

    // "PendingUploads" in the user's Application Support folder, created on
    // every read when missing (a failure to create it is ignored).
    static QString pendingUploadsDirectory();
    // The path of this capture's bytes: "<ID>.<fileExtension>" in that
    // folder, the id in upper-case UUID text.
    QString localFileURL() const;
    bool isGif() const { return mediaType == QLatin1String("gif"); }

    static QString rawValue(Status status);
    static std::optional<Status> statusFromRaw(const QString& text);

    static BoothMedia fromJson(const QJsonObject& object);
    QJsonObject toJson() const;
};
