// The sharing station's own look, changed on the station with its code: the
// station keys of the event and the station's images.

#include "ContentStore.h"
#include "EventDocument.h"
#include "MediaFiles.h"
#include "PastEvents.h"
#include "Router.h"
#include "ServiceHelpers.h"
#include "Store.h"

#include <QStringList>

namespace {

using namespace ServiceHelpers;

// A station image: up to 50 MiB.
constexpr qsizetype stationAssetLimit = 50 * 1024 * 1024;

// The keys a station may change; anything else in the body is left alone.
const QStringList& stationSettingsKeys() {
    static const QStringList keys{
        QStringLiteral("sharingStationEnabled"),     QStringLiteral("sharingStationName"),
        QStringLiteral("sharingStationLogoUrl"),     QStringLiteral("sharingStationBackgroundUrl"),
        QStringLiteral("sharingStationCaptureMode"), QStringLiteral("sharingStationHeaderMode"),
        QStringLiteral("sharingStationLogoSize"),    QStringLiteral("sharingStationNameSize"),
        QStringLiteral("sharingStationNameFont"),    QStringLiteral("sharingStationNameColor"),
        QStringLiteral("sharingStationDimPercent"),  QStringLiteral("sharingStationMediaTypes")};
    return keys;
}

const RouteFamily stationSettingsRoutes([](Router& router, ServiceContext& context) {
    Store& store = context.store;
    ContentStore& content = ContentStore::of(context);

    // Merges the station keys of the body (null clears an optional one).
    router.add(QStringLiteral("PATCH"), Router::api(QStringLiteral("station/settings")), Access::Public,
               [&store, &content](const Request& request) {
                   const ContentStore::StationCode station = stationSession(request, content);
                   const QJsonObject document = findEvent(store, station.accountId, station.eventId);
                   PastEvents::refuseChanges(store, station.eventId);
                   const QJsonObject body = request.jsonObject();
                   QJsonObject changes;
                   for (const QString& key : stationSettingsKeys())
                       if (body.contains(key)) changes.insert(key, body.value(key));
                   store.replaceEvent(station.accountId, EventDocument::merged(document, changes));
                   return Reply::ok();
               });

    // One image as the whole body; answers its address.
    router.add(QStringLiteral("POST"), Router::api(QStringLiteral("station/upload-asset")), Access::Public,
               [&content, &context](const Request& request) {
                   const ContentStore::StationCode station = stationSession(request, content);
                   const QByteArray bytes = request.body();
                   requireBody(bytes);
                   std::optional<FileKind> kind = imageKind(bytes);
                   if (!kind) kind = heifKind(bytes);
                   if (!kind)
                       throw HttpError(415, QStringLiteral("Upload an image (PNG, JPEG, GIF, WebP, HEIC)."),
                                       QStringLiteral("unsupported_media_type"));
                   if (bytes.size() > stationAssetLimit)
                       throw HttpError(413, QStringLiteral("That file is too big (over 50 MB)."),
                                       QStringLiteral("payload_too_large"));
                   const QString id = MediaFiles::add(context, bytes, kind->extension, QString::fromLatin1(kind->contentType),
                                                      station.accountId, QString());
                   return Reply::json(QJsonObject{{QStringLiteral("url"), context.mediaUrl(id)}});
               },
               stationAssetLimit);
});

}  // namespace
