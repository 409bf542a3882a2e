#include "ShareLinks.h"

#include "Router.h"
#include "Store.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

namespace {

const QString shareLinkSettingPrefix = QStringLiteral("share/");

const RouteFamily shareLinkRoutes([](Router& router, ServiceContext& context) {
    router.add(QStringLiteral("GET"), QStringLiteral("/share/:code"), Access::Public,
               [&context](const Request& request) {
                   const Reply missing = Reply::error(404, QStringLiteral("Not found."), QStringLiteral("not_found"));
                   const std::optional<QString> mediaId =
                       context.store.setting(shareLinkSettingPrefix + request.parameter(QStringLiteral("code")));
                   const std::optional<Store::MediaFile> media =
                       mediaId ? context.store.mediaFile(*mediaId) : std::nullopt;
                   if (!media) return missing;
                   QFile file(QDir(context.mediaDirectory()).filePath(media->fileName));
                   if (!file.open(QIODevice::ReadOnly)) return missing;
                   Reply reply;
                   reply.contentType = media->contentType.toUtf8();
                   reply.body = file.readAll();
                   return reply;
               });
});

}  // namespace

namespace ShareLinks {

QString create(ServiceContext& context, const QString& mediaId) {
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    const QString code = QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(words), sizeof words).toHex());
    context.store.setSetting(shareLinkSettingPrefix + code, mediaId);
    return context.origin + QStringLiteral("/share/") + code;
}

}  // namespace ShareLinks
