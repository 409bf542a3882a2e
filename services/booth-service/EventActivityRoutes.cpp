// Live sessions, public links, the gallery e-mail, guest activity reports
// and the analytics computed from them.

#include "ContentStore.h"
#include "EventCounts.h"
#include "EventDocument.h"
#include "GalleryEmail.h"
#include "PastEvents.h"
#include "Router.h"
#include "ServiceHelpers.h"
#include "Store.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>

namespace {

using namespace ServiceHelpers;

QString segment(const QString& text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); }

// The event's report list, a JSON array in the service's settings under
// "reports/<account>/<event>": {"report": "print", "count"} and
// {"report": "activity", "kind", "method"?, "mediaId"?} entries.
QString reportsKey(const QString& accountId, const QString& eventId) {
    return QStringLiteral("reports/") + accountId + QLatin1Char('/') + eventId;
}

QJsonArray reports(const Store& store, const QString& accountId, const QString& eventId) {
    return QJsonDocument::fromJson(store.setting(reportsKey(accountId, eventId)).value_or(QString()).toUtf8()).array();
}

void appendReport(Store& store, const QString& accountId, const QString& eventId, QJsonObject entry) {
    entry.insert(QStringLiteral("receivedAt"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
    QJsonArray list = reports(store, accountId, eventId);
    list.append(entry);
    store.setSetting(reportsKey(accountId, eventId), QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact)));
}

// A report body as a list entry: a print of `count` copies, or an activity
// of a kind and method.
QJsonObject reportEntry(const QJsonObject& body, bool printsByKind) {
    if (!printsByKind || body.value(QStringLiteral("kind")).toString() == QLatin1String("print")) {
        if (!printsByKind || body.contains(QStringLiteral("count")))
            return {{QStringLiteral("report"), QStringLiteral("print")},
                    {QStringLiteral("count"), requiredInteger(body, QStringLiteral("count"), 1, 1000)}};
    }
    QJsonObject entry{{QStringLiteral("report"), QStringLiteral("activity")},
                      {QStringLiteral("kind"), Body::requiredString(body, QStringLiteral("kind"))}};
    if (const auto method = Body::optionalString(body, QStringLiteral("method"))) entry.insert(QStringLiteral("method"), *method);
    if (const auto mediaId = Body::optionalString(body, QStringLiteral("mediaId"))) entry.insert(QStringLiteral("mediaId"), *mediaId);
    return entry;
}

// The captures are those of the event's media list, originals included, so
// the total is the list's length and the document's "mediaCount".
QJsonObject analytics(const Store& store, const ContentStore& content, const QString& accountId, const QString& eventId) {
    qint64 photo = 0, video = 0, boomerang = 0, gif = 0;
    for (const QJsonObject& capture : content.documents(QStringLiteral("capture"), accountId, eventId)) {
        const QString type = capture.value(QStringLiteral("mediaType")).toString();
        if (type == QLatin1String("gif")) ++gif;
        else if (type == QLatin1String("video") && (capture.value(QStringLiteral("isBoomerang")).toBool() ||
                                                     capture.value(QStringLiteral("isBoomerangRaw")).toBool()))
            ++boomerang;
        else if (type == QLatin1String("video")) ++video;
        else ++photo;
    }
    QHash<QString, qint64> shares;
    qint64 shareTotal = 0, printed = 0, webShares = 0, webViews = 0, downloads = 0;
    for (const QJsonValue& value : reports(store, accountId, eventId)) {
        const QJsonObject entry = value.toObject();
        const QString kind = entry.value(QStringLiteral("kind")).toString();
        if (entry.value(QStringLiteral("report")).toString() == QLatin1String("print")) {
            printed += entry.value(QStringLiteral("count")).toInteger(1);
        } else if (kind == QLatin1String("digital_share")) {
            shares[entry.value(QStringLiteral("method")).toString()] += 1;
            ++shareTotal;
        } else if (kind == QLatin1String("web_share")) ++webShares;
        else if (kind == QLatin1String("web_view")) ++webViews;
        else if (kind == QLatin1String("download")) ++downloads;
    }
    return QJsonObject{
        {QStringLiteral("captures"), QJsonObject{{QStringLiteral("total"), photo + video + boomerang + gif},
                                                 {QStringLiteral("photo"), photo},
                                                 {QStringLiteral("video"), video},
                                                 {QStringLiteral("boomerang"), boomerang},
                                                 {QStringLiteral("gif"), gif}}},
        {QStringLiteral("digitalShares"), QJsonObject{{QStringLiteral("total"), shareTotal},
                                                      {QStringLiteral("email"), shares.value(QStringLiteral("email"))},
                                                      {QStringLiteral("sms"), shares.value(QStringLiteral("sms"))},
                                                      {QStringLiteral("qr"), shares.value(QStringLiteral("qr"))},
                                                      {QStringLiteral("airdrop"), shares.value(QStringLiteral("airdrop"))}}},
        {QStringLiteral("copiesPrinted"), printed},
        {QStringLiteral("webShares"), webShares},
        {QStringLiteral("webViews"), webViews},
        {QStringLiteral("downloads"), downloads},
    };
}

const RouteFamily eventActivityRoutes([](Router& router, ServiceContext& context) {
    Store& store = context.store;
    ContentStore& content = ContentStore::of(context);

    router.add(QStringLiteral("POST"), Router::api(QStringLiteral("device/events/:id/start-session")), Access::Device,
               [&store](const Request& request) {
                   const QString accountId = request.session().accountId;
                   const QJsonObject document = findEvent(store, accountId, request.parameter("id"));
                   store.replaceEvent(accountId, EventDocument::merged(document, {{QStringLiteral("endedAt"), QJsonValue::Null}}));
                   return Reply::ok();
               });

    router.add(QStringLiteral("POST"), Router::api(QStringLiteral("device/events/:id/end-session")), Access::Device,
               [&store](const Request& request) {
                   const QString accountId = request.session().accountId;
                   const QJsonObject document = findEvent(store, accountId, request.parameter("id"));
                   if (requiredBoolean(request.jsonObject(), QStringLiteral("ending"))) {
                       const QString now = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
                       store.replaceEvent(accountId, EventDocument::merged(document, {{QStringLiteral("endedAt"), now}}));
                   }
                   return Reply::ok();
               });

    router.add(QStringLiteral("GET"), Router::api(QStringLiteral("device/events/:id/virtual-link")), Access::Device,
               [&store, &context](const Request& request) {
                   const QJsonObject document = findEvent(store, request.session().accountId, request.parameter("id"));
                   const QString url = context.origin + QStringLiteral("/virtual/") +
                                       segment(document.value(QStringLiteral("id")).toString());
                   return Reply::json(QJsonObject{{QStringLiteral("url"), url}});
               });

    router.add(QStringLiteral("GET"), Router::api(QStringLiteral("device/events/:id/gallery-link")), Access::Device,
               [&store, &context](const Request& request) {
                   const QJsonObject document = findEvent(store, request.session().accountId, request.parameter("id"));
                   QString slug = document.value(QStringLiteral("gallerySlug")).toString();
                   if (slug.isEmpty()) slug = document.value(QStringLiteral("id")).toString();
                   return Reply::json(QJsonObject{{QStringLiteral("url"), context.origin + QStringLiteral("/gallery/") + segment(slug)}});
               });

    // There is no mail here: a send is recorded, and answered as sent when
    // the event names a client address (as not sent when the event's
    // gallery e-mail is switched off, or the account switched the address off).
    router.add(QStringLiteral("POST"), Router::api(QStringLiteral("device/events/:id/send-gallery-email")), Access::Device,
               [&store](const Request& request) {
                   const QString accountId = request.session().accountId;
                   const QJsonObject document = findEvent(store, accountId, request.parameter("id"));
                   if (GalleryEmail::isEventDisabled(store, accountId, document.value(QStringLiteral("id")).toString()))
                       return Reply::json(QJsonObject{{QStringLiteral("sent"), false}});
                   if (document.value(QStringLiteral("clientEmail")).toString().trimmed().isEmpty())
                       throw HttpError(422, QStringLiteral("Add the client's e-mail address first."),
                                       QStringLiteral("missing_client_email"));
                   if (GalleryEmail::isDisabled(store, accountId, document.value(QStringLiteral("clientEmail")).toString()))
                       return Reply::json(QJsonObject{{QStringLiteral("sent"), false}});
                   appendReport(store, accountId, document.value(QStringLiteral("id")).toString(),
                                {{QStringLiteral("report"), QStringLiteral("activity")},
                                 {QStringLiteral("kind"), QStringLiteral("gallery_email")}});
                   return Reply::json(QJsonObject{{QStringLiteral("sent"), true}});
               });

    router.add(QStringLiteral("POST"), Router::api(QStringLiteral("device/events/:id/register-print")), Access::Device,
               [&store, &content](const Request& request) {
                   const QString accountId = request.session().accountId;
                   const QString eventId = findEvent(store, accountId, request.parameter("id")).value(QStringLiteral("id")).toString();
                   appendReport(store, accountId, eventId, reportEntry(request.jsonObject(), false));
                   return Reply::ok();
               });

    router.add(QStringLiteral("POST"), Router::api(QStringLiteral("device/events/:id/activity")), Access::Device,
               [&store, &content](const Request& request) {
                   const QString accountId = request.session().accountId;
                   const QString eventId = findEvent(store, accountId, request.parameter("id")).value(QStringLiteral("id")).toString();
                   appendReport(store, accountId, eventId, reportEntry(request.jsonObject(), true));
                   return Reply::ok();
               });

    router.add(QStringLiteral("GET"), Router::api(QStringLiteral("device/events/:id/analytics")), Access::Device,
               [&store, &content](const Request& request) {
                   const QString accountId = request.session().accountId;
                   const QString eventId = findEvent(store, accountId, request.parameter("id")).value(QStringLiteral("id")).toString();
                   return Reply::json(analytics(store, content, accountId, eventId));
               });

    // The sharing station's own calls, with its code as the token.
    router.add(QStringLiteral("GET"), Router::api(QStringLiteral("station/event")), Access::Public,
               [&store, &content, &context](const Request& request) {
                   const ContentStore::StationCode station = stationSession(request, content);
                   return Reply::json(QJsonObject{
                       {QStringLiteral("event"), EventCounts::withHeldCounts(context, station.accountId,
                                                                             findEvent(store, station.accountId, station.eventId))}});
               });

    router.add(QStringLiteral("PATCH"), Router::api(QStringLiteral("station/printing")), Access::Public,
               [&store, &content](const Request& request) {
                   const ContentStore::StationCode station = stationSession(request, content);
                   const QJsonObject document = findEvent(store, station.accountId, station.eventId);
                   PastEvents::refuseChanges(store, station.eventId);
                   store.replaceEvent(station.accountId, EventDocument::merged(document, request.jsonObject()));
                   return Reply::ok();
               });

    router.add(QStringLiteral("POST"), Router::api(QStringLiteral("station/activity")), Access::Public,
               [&store, &content](const Request& request) {
                   const ContentStore::StationCode station = stationSession(request, content);
                   appendReport(store, station.accountId, station.eventId, reportEntry(request.jsonObject(), true));
                   return Reply::ok();
               });
});

}  // namespace
