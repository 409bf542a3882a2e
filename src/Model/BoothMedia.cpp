#include "BoothMedia.h"

#include "Core/AppPaths.h"
#include "Core/Json.h"
#include "Core/UuidText.h"


QString BoothMedia::pendingUploadsDirectory() {
    const QString path = AppPaths::applicationSupport() + QStringLiteral("/PendingUploads");
    AppPaths::ensureDirectory(path);
    return path;
}

QString BoothMedia::localFileURL() const {
    return pendingUploadsDirectory() + QLatin1Char('/') + uuidText(id) + QLatin1Char('.') + fileExtension;
}

QString BoothMedia::rawValue(Status status) {
    switch (status) {
    case Status::pending: return QStringLiteral("pending");
    case Status::uploading: return QStringLiteral("uploading");
    case Status::uploaded: return QStringLiteral("uploaded");
    case Status::failed: return QStringLiteral("failed");
    case Status::abandoned: return QStringLiteral("abandoned");
    }
    return QString();
}

std::optional<BoothMedia::Status> BoothMedia::statusFromRaw(const QString& text) {
    for (Status status : {Status::pending, Status::uploading, Status::uploaded, Status::failed, Status::abandoned}) {
        if (rawValue(status) == text) return status;
    }
    return std::nullopt;
}

BoothMedia BoothMedia::fromJson(const QJsonObject& object) {
    const Json::Reader reader(object);
    BoothMedia media;
    const QString idText = reader.string(QStringLiteral("id"));
    media.id = QUuid::fromString(idText);
    if (media.id.isNull()) reader.fail(QStringLiteral("id"), QStringLiteral("not a UUID"));
    media.eventServerID = reader.string(QStringLiteral("eventServerID"));
    media.mediaType = reader.string(QStringLiteral("mediaType"));
    media.fileExtension = reader.string(QStringLiteral("fileExtension"));
    const std::optional<Status> status = statusFromRaw(reader.string(QStringLiteral("status")));
    if (!status) reader.fail(QStringLiteral("status"), QStringLiteral("unknown status"));
    media.status = *status;
    media.createdAt = reader.referenceDate(QStringLiteral("createdAt"));
    media.sessionID = reader.string(QStringLiteral("sessionID"));
    media.capturedAt = reader.referenceDate(QStringLiteral("capturedAt"));
    media.serverMediaID = reader.optString(QStringLiteral("serverMediaID"));
    media.serverMediaURL = reader.optString(QStringLiteral("serverMediaURL"));
    media.shareURL = reader.optString(QStringLiteral("shareURL"));
    media.isBoomerang = reader.optBoolean(QStringLiteral("isBoomerang")).value_or(false);
    media.templateID = reader.optString(QStringLiteral("templateID"));
    media.isOriginal = reader.optBoolean(QStringLiteral("isOriginal")).value_or(false);
    media.keepLocalCopy = reader.optBoolean(QStringLiteral("keepLocalCopy")).value_or(true);
    return media;
}

QJsonObject BoothMedia::toJson() const {
    Json::Writer writer;
    writer.set(QStringLiteral("id"), uuidText(id))
        .set(QStringLiteral("eventServerID"), eventServerID)
        .set(QStringLiteral("mediaType"), mediaType)
        .set(QStringLiteral("fileExtension"), fileExtension)
        .set(QStringLiteral("status"), rawValue(status))
        .setReferenceDate(QStringLiteral("createdAt"), createdAt)
        .set(QStringLiteral("sessionID"), sessionID)
        .setReferenceDate(QStringLiteral("capturedAt"), capturedAt)
        .set(QStringLiteral("serverMediaID"), serverMediaID)
        .set(QStringLiteral("serverMediaURL"), serverMediaURL)
        .set(QStringLiteral("shareURL"), shareURL)
        .set(QStringLiteral("isOriginal"), isOriginal)
        .set(QStringLiteral("keepLocalCopy"), keepLocalCopy)
        .set(QStringLiteral("isBoomerang"), isBoomerang)
        .set(QStringLiteral("templateID"), templateID);
    return writer.object();
}
