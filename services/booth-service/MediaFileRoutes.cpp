// The media files the service hosts, served with their content type.

#include "Router.h"
#include "Store.h"

#include <QDir>
#include <QFile>

namespace {

const RouteFamily mediaFileRoutes([](Router& router, ServiceContext& context) {
    router.add(QStringLiteral("GET"), QStringLiteral("/media/:file"), Access::Public,
               [&context](const Request& request) {
                   const std::optional<Store::MediaFile> media = context.store.mediaFile(request.parameter("file"));
                   if (!media) return Reply::error(404, QStringLiteral("Not found."), QStringLiteral("not_found"));
                   QFile file(QDir(context.mediaDirectory()).filePath(media->fileName));
                   if (!file.open(QIODevice::ReadOnly))
                       return Reply::error(404, QStringLiteral("Not found."), QStringLiteral("not_found"));
                   Reply reply;
                   reply.contentType = media->contentType.toUtf8();
                   reply.body = file.readAll();
                   reply.headers.append(qMakePair(QByteArray("Cache-Control"), QByteArray("public, max-age=86400")));
                   return reply;
               });
});

}  // namespace
