// Captures uploaded in chunks: POST device/events/<id>/media, one chunk per
// request, keyed by the X-Media-Id header and the chunk index. Chunks wait on
// disk until the last one is there; the whole file then becomes a hosted
// media file and a capture of the event, and the answer carries
// {"media": {"id", "url", "shareUrl"}}. A chunk sent again is taken again; any chunk of a
// finished capture (a re-sent last one) gets the same answer again.

#include "ContentStore.h"
#include "MediaFiles.h"
#include "Router.h"
#include "ServiceHelpers.h"
#include "ShareLinks.h"
#include "Store.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSaveFile>

namespace {

// The largest chunk in bytes, 512 * 1024. With at most 150 chunks, an upload can reach 78,643,200
// bytes (75 MiB), which joinedChunks holds in memory at once.
constexpr qint64 chunkLimit = 524288;
constexpr qint64 maxChunkCount = 150;

struct MediaKind {
    QString extension;
    QString contentType;
};

// Chooses the file extension and content type for a media type. Anything but "gif" and "video", an
// empty text included, is hosted as a JPEG.
MediaKind kindOf(const QString& mediaType) {
    if (mediaType == QLatin1String("gif")) return {QStringLiteral("gif"), QStringLiteral("image/gif")};
    if (mediaType == QLatin1String("video")) return {QStringLiteral("mov"), QStringLiteral("video/quicktime")};
    return {QStringLiteral("jpg"), QStringLiteral("image/jpeg")};
}

qint64 headerNumber(const Request& request, const QByteArray& name) {
    bool ok = false;
    // Blanks around the number are accepted, so " 3 " gives 3. An empty value fails the conversion
    // and ends in the 400, so a header without a value is not taken for chunk 0.
    const qint64 value = request.header(name).trimmed().toLongLong(&ok);
    if (!ok) throw HttpError(400, QStringLiteral("The header %1 must be a number.").arg(QString::fromLatin1(name)),
                             QStringLiteral("invalid_request"));
    return value;
}

QString headerText(const Request& request, const QByteArray& name) {
    return QString::fromUtf8(request.header(name)).trimmed();
}

// Names on disk come from a digest, never from what the device sent.
QString uploadKey(const QString& accountId, const QString& eventId, const QString& mediaId) {
    // The line breaks keep the three parts apart; without them "ab" + "c" and "a" + "bc" would
    // give the same digest and share a folder. The digest covers account and event too, so the
    // same media id in two events makes two uploads.
    const QByteArray joined = (accountId + QLatin1Char('\n') + eventId + QLatin1Char('\n') + mediaId).toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(joined, QCryptographicHash::Sha256).toHex());
}

// Reads the chunks by counting up from 0. The order must be numeric: a folder listing sorted by
// name would put "10" before "2" and scramble the file.
QByteArray joinedChunks(const QDir& folder, qint64 count) {
    QByteArray whole;
    for (qint64 i = 0; i < count; ++i) {
        QFile part(folder.filePath(QString::number(i)));
        if (!part.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read a chunk");
        whole += part.readAll();
    }
    return whole;
}

const RouteFamily mediaUploadRoutes([](Router& router, ServiceContext& context) {
    router.add(
        QStringLiteral("POST"), Router::api(QStringLiteral("device/events/:id/media")), Access::Device,
        [&context](const Request& request) {
            Store& store = context.store;
            const QString accountId = request.session().accountId;
            const QString eventId =
                ServiceHelpers::findEvent(store, accountId, request.parameter(QStringLiteral("id")))
                    .value(QStringLiteral("id"))
                    .toString();

            // The device's id only identifies the upload across its requests. The finished capture
            // gets the id that MediaFiles::add makes.
            const QString mediaId = headerText(request, "X-Media-Id");
            if (mediaId.isEmpty() || mediaId.size() > 100)
                throw HttpError(400, QStringLiteral("The header X-Media-Id is missing."), QStringLiteral("invalid_request"));
            const qint64 index = headerNumber(request, "X-Chunk-Index");
            const qint64 count = headerNumber(request, "X-Chunk-Count");
            // Indexes run from 0 to count - 1, so a count of 3 allows 0, 1 and 2. The upper bound
            // on the count also limits the loops over the chunks below.
            if (count < 1 || count > maxChunkCount || index < 0 || index >= count)
                throw HttpError(400, QStringLiteral("Chunk %1 of %2 is out of range.").arg(index).arg(count),
                                QStringLiteral("invalid_request"));
            const QByteArray chunk = request.body();
            if (chunk.size() > chunkLimit)
                throw HttpError(413, QStringLiteral("A chunk holds at most 512 KiB."), QStringLiteral("too_large"));

            const QString key = uploadKey(accountId, eventId, mediaId);
            const QString doneKey = QStringLiteral("upload/") + key;
            // Has to come before anything is written. The folder of a finished upload is gone, so
            // a re-sent chunk would otherwise begin a new one, and a re-sent single-chunk upload
            // would be hosted as a second capture.
            if (const std::optional<QString> done = store.setting(doneKey))
                return Reply::json(QJsonDocument::fromJson(done->toUtf8()).object());

            const QDir folder(context.dataDirectory + QStringLiteral("/uploads/") + key);
            if (!QDir().mkpath(folder.path())) throw std::runtime_error("cannot make the upload folder");
            // Each chunk is a file named by its index. The commit puts it in place whole, so the
            // existence check below does not count a half-written chunk, and a re-sent chunk
            // replaces the earlier one.
            QSaveFile file(folder.filePath(QString::number(index)));
            if (!file.open(QIODevice::WriteOnly) || file.write(chunk) != chunk.size() || !file.commit())
                throw std::runtime_error("cannot store a chunk");
            // Completeness is judged by the files present, not by the index just received, so
            // chunks may come in any order. With a count of 3 and chunks 0 and 2 on disk, chunk 1
            // is missing and the answer is a plain ok without "media".
            for (qint64 i = 0; i < count; ++i) {
                if (!QFile::exists(folder.filePath(QString::number(i)))) return Reply::ok();
            }

            // From here on, the descriptive headers are those of the request that completed the
            // set, whichever index it carried; the same headers on earlier chunks are not kept.
            const QString mediaType = headerText(request, "X-Media-Type");
            const MediaKind kind = kindOf(mediaType);
            const QString hosted =
                MediaFiles::add(context, joinedChunks(folder, count), kind.extension, kind.contentType, accountId);
            const QString url = context.mediaUrl(hosted);

            // The capture as the event's media list shows it.
            QJsonObject capture{{QStringLiteral("id"), hosted},
                                {QStringLiteral("mediaType"), mediaType.isEmpty() ? QStringLiteral("photo") : mediaType},
                                {QStringLiteral("url"), url},
                                {QStringLiteral("createdAt"),
                                 QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)},
                                {QStringLiteral("isOriginal"), headerText(request, "X-Is-Original") == QLatin1String("true")}};
            // Images serve as their own thumbnail. A video's address is not an image, so its
            // capture goes without the field.
            if (kind.extension != QLatin1String("mov")) capture.insert(QStringLiteral("thumbnailUrl"), url);
            if (headerText(request, "X-Is-Boomerang") == QLatin1String("true"))
                capture.insert(QStringLiteral("isBoomerang"), true);
            // The optional fields are left out when their header is empty, rather than stored as
            // empty texts.
            if (const QString templateId = headerText(request, "X-Template-Id"); !templateId.isEmpty())
                capture.insert(QStringLiteral("templateId"), templateId);
            // The session a capture belongs to and when it was taken, as the booth sent them.
            if (const QString sessionId = headerText(request, "X-Session-Id"); !sessionId.isEmpty())
                capture.insert(QStringLiteral("sessionId"), sessionId);
            if (const QString capturedAt = headerText(request, "X-Captured-At"); !capturedAt.isEmpty())
                capture.insert(QStringLiteral("capturedAt"), capturedAt);
            // Stored under the event with the hosted id, which is the id the short-link and
            // delivery routes look for.
            ContentStore::of(context).put(QStringLiteral("capture"), accountId, capture, eventId);

            const QJsonObject answer{
                {QStringLiteral("media"), QJsonObject{{QStringLiteral("id"), hosted},
                                                     {QStringLiteral("url"), url},
                                                     {QStringLiteral("shareUrl"), ShareLinks::create(context, hosted)}}}};
            // The answer is saved before the chunks are removed. If the service stops between the
            // two steps, a re-sent chunk still gets this answer; in the reverse order it would
            // wait in a new folder for chunks that were already deleted.
            store.setSetting(doneKey, QString::fromUtf8(QJsonDocument(answer).toJson(QJsonDocument::Compact)));
            QDir(folder).removeRecursively();
            return Reply::json(answer);
        },
        chunkLimit + 4096);
});

}  // namespace
