// The media files the service hosts, served with their content type. A
// single byte range is answered with that part (206), so players can seek
// and loop; see ByteRange for the rest.

#include "ByteRange.h"
#include "Router.h"
#include "Store.h"

#include <QDir>
#include <QFile>

namespace {

const RouteFamily mediaFileRoutes([](Router& router, ServiceContext& context) {
    router.add(QStringLiteral("GET"), QStringLiteral("/media/:file"), Access::Public,
               [&context](const Request& request) {
                   // The path part is only a key into the store. The name on disk comes from the
                   // record found, not from the request.
                   const std::optional<Store::MediaFile> media = context.store.mediaFile(request.parameter("file"));
                   if (!media) return Reply::error(404, QStringLiteral("Not found."), QStringLiteral("not_found"));
                   QFile file(QDir(context.mediaDirectory()).filePath(media->fileName));
                   // A record whose file cannot be opened gives the same 404 as an unknown id.
                   if (!file.open(QIODevice::ReadOnly))
                       return Reply::error(404, QStringLiteral("Not found."), QStringLiteral("not_found"));
                   const qint64 size = file.size();
                   // The size is needed first, because whether a range can be met depends on the
                   // length of the file.
                   const ByteRange range = ByteRange::read(request.header("Range"), size);
                   if (range.answer == ByteRange::Answer::unsatisfiable) {
                       Reply refusal = Reply::error(416, QStringLiteral("The range is outside the file."),
                                                    QStringLiteral("range_not_satisfiable"));
                       refusal.headers.append(qMakePair(QByteArray("Content-Range"), range.contentRange(size)));
                       return refusal;
                   }
                   Reply reply;
                   reply.contentType = media->contentType.toUtf8();
                   // Only the requested bytes are read: for "bytes=100-199" of a longer file,
                   // reading starts at offset 100 and takes 100 bytes. Any other answer that gets
                   // this far sends the whole file.
                   if (range.answer == ByteRange::Answer::part) {
                       reply.status = 206;
                       file.seek(range.first);
                       reply.body = file.read(range.length());
                       reply.headers.append(qMakePair(QByteArray("Content-Range"), range.contentRange(size)));
                   } else {
                       reply.body = file.readAll();
                   }
                   reply.headers.append(qMakePair(QByteArray("Accept-Ranges"), QByteArray("bytes")));
                   // Clients may keep the file for 86400 seconds, one day. That fits because
                   // MediaFiles::add makes a new random id for each file it saves, so new content
                   // gets a new address.
                   reply.headers.append(qMakePair(QByteArray("Cache-Control"), QByteArray("public, max-age=86400")));
                   return reply;
               });
});

}  // namespace
