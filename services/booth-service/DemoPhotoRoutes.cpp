// The four sample photographs that template previews show in their photo
// slots: GET /demo-photos/1.jpg to /demo-photos/4.jpg on the web origin.

#include "Router.h"

#include <QFile>

namespace {

// Constructing this constant is what hands the route over; nothing else in the file refers to it.
const RouteFamily demoPhotoRoutes([](Router& router, ServiceContext&) {
    router.add(QStringLiteral("GET"), QStringLiteral("/demo-photos/:file"), Access::Public,
               [](const Request& request) {
                   // The name is checked against this list before it becomes part of a resource
                   // path. The comparison is exact, so "5.jpg" and "1.JPG" both get the 404.
                   static const QStringList names = {QStringLiteral("1.jpg"), QStringLiteral("2.jpg"),
                                                     QStringLiteral("3.jpg"), QStringLiteral("4.jpg")};
                   const QString name = request.parameter(QStringLiteral("file"));
                   if (!names.contains(name))
                       return Reply::error(404, QStringLiteral("Not found."), QStringLiteral("not_found"));
                   QFile file(QStringLiteral(":/demo-photos/") + name);
                   if (!file.open(QIODevice::ReadOnly))
                       return Reply::error(404, QStringLiteral("Not found."), QStringLiteral("not_found"));
                   Reply reply;
                   reply.contentType = "image/jpeg";
                   reply.body = file.readAll();
                   // 86400 seconds let browsers and shared caches keep a photograph for one day.
                   reply.headers.append(qMakePair(QByteArray("Cache-Control"), QByteArray("public, max-age=86400")));
                   return reply;
               });
});

}  // namespace
