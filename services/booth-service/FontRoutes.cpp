// The account's own font files.

#include "ContentStore.h"
#include "MediaFiles.h"
#include "Router.h"
#include "ServiceHelpers.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QUuid>

namespace {

using namespace ServiceHelpers;

const QString fontKindName = QStringLiteral("font");
constexpr qsizetype fontLimit = 5 * 1024 * 1024;

QString formatName(const QString& extension) {
    if (extension == QLatin1String("otf")) return QStringLiteral("opentype");
    if (extension == QLatin1String("woff")) return QStringLiteral("woff");
    if (extension == QLatin1String("woff2")) return QStringLiteral("woff2");
    return QStringLiteral("truetype");
}

const RouteFamily fontRoutes([](Router& router, ServiceContext& context) {
    ContentStore& content = ContentStore::of(context);

    router.add(QStringLiteral("GET"), Router::api(QStringLiteral("device/fonts")), Access::Device,
               [&content](const Request& request) {
                   QJsonArray fonts;
                   for (const QJsonObject& font : content.documents(fontKindName, request.session().accountId)) fonts.append(font);
                   return Reply::json(QJsonObject{{QStringLiteral("fonts"), fonts}});
               });

    // The same list for a sharing station, with its code as the token.
    router.add(QStringLiteral("GET"), Router::api(QStringLiteral("station/fonts")), Access::Public,
               [&content](const Request& request) {
                   const ContentStore::StationCode station = stationSession(request, content);
                   QJsonArray fonts;
                   for (const QJsonObject& font : content.documents(fontKindName, station.accountId)) fonts.append(font);
                   return Reply::json(QJsonObject{{QStringLiteral("fonts"), fonts}});
               });

    // The file is the body; its name comes in the query and only names the
    // font (the file on disk gets a name of the service's own).
    router.add(QStringLiteral("POST"), Router::api(QStringLiteral("device/fonts")), Access::Device,
               [&content, &context](const Request& request) {
                   const QString fileName = plainFileName(request.query().queryItemValue(QStringLiteral("name"), QUrl::FullyDecoded));
                   const QByteArray bytes = request.body();
                   requireBody(bytes);
                   const std::optional<FileKind> kind = fontKind(bytes);
                   if (!kind)
                       throw HttpError(415, QStringLiteral("The font must be a TrueType, OpenType or WOFF file."),
                                       QStringLiteral("unsupported_media_type"));
                   const QString accountId = request.session().accountId;
                   const QString media = MediaFiles::add(context, bytes, kind->extension, QString::fromLatin1(kind->contentType), accountId);
                   QString name = QFileInfo(fileName).completeBaseName().trimmed();
                   if (name.isEmpty()) name = fileName;
                   const QJsonObject font{{QStringLiteral("id"), QStringLiteral("font_") + QUuid::createUuid().toString(QUuid::Id128).left(12)},
                                          {QStringLiteral("name"), name},
                                          {QStringLiteral("fileUrl"), context.mediaUrl(media)},
                                          {QStringLiteral("format"), formatName(kind->extension)}};
                   content.put(fontKindName, accountId, font);
                   return Reply::json(QJsonObject{{QStringLiteral("font"), font}}, 201);
               },
               fontLimit);

    router.add(QStringLiteral("DELETE"), Router::api(QStringLiteral("device/fonts/:id")), Access::Device,
               [&content](const Request& request) {
                   if (!content.remove(fontKindName, request.session().accountId, request.parameter("id")))
                       throw HttpError(404, QStringLiteral("Font not found."), QStringLiteral("not_found"));
                   return Reply::ok();
               });
});

}  // namespace
