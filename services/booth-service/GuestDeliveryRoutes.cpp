// Guest delivery and short links of an event's captures.
//
// POST events/<id>/media/<mediaId>/deliver carries no device token: the body's
// "token" must be the event's gallery slug. There is no mail or text service
// here: a delivery is recorded in the event's reports (a "digital_share" with
// the method and the recipient) and answered {"ok": true}.
// POST device/events/<id>/media/<mediaId>/short-link (device token) and
// POST station/media/<mediaId>/short-link (station code) answer {"url"} of a
// share link that serves the capture.

#include "ContentStore.h"
#include "Router.h"
#include "ServiceHelpers.h"
#include "ShareLinks.h"
#include "Store.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

// Pairs an event with the account that holds it. The guest route has no device session to name the
// account, so the lookup has to supply it for the capture check and the report key.
struct DeliveryEvent {
    QString accountId;
    QJsonObject document;
};

// The event with this id, whichever account holds it, or a 404 refusal.
DeliveryEvent deliveryEvent(const Store& store, const QString& eventId) {
    // Walks the events of all accounts and stops at the first whose id matches, because a guest
    // request names only the event.
    for (const auto& [accountId, document] : store.allEvents()) {
        if (document.value(QStringLiteral("id")).toString() == eventId) return {accountId, document};
    }
    throw HttpError(404, QStringLiteral("Event not found."), QStringLiteral("not_found"));
}

// The event's capture with this media id, or a 404 refusal.
void requireCapture(const ContentStore& content, const QString& accountId, const QString& eventId,
                    const QString& mediaId) {
    // Only captures stored under this account and this event are searched, so a media id that
    // exists in another event ends in the same 404 as an unknown one. Returning normally means the
    // capture was found; callers rely on the throw to stop before they record or share anything.
    for (const QJsonObject& capture : content.documents(QStringLiteral("capture"), accountId, eventId)) {
        if (capture.value(QStringLiteral("id")).toString() == mediaId) return;
    }
    throw HttpError(404, QStringLiteral("Media not found."), QStringLiteral("not_found"));
}

// Appends one entry to the event's report list, which is a JSON array kept as text under a single
// setting per account and event. The list is read, extended and written back whole, so earlier
// entries stay in front of the new one.
void recordDelivery(Store& store, const QString& accountId, const QString& eventId, const QJsonObject& entry) {
    const QString key = QStringLiteral("reports/") + accountId + QLatin1Char('/') + eventId;
    // A setting that is absent, or text that is not a JSON array, yields an empty array here, so
    // the first delivery of an event starts the list without a separate case.
    QJsonArray reports = QJsonDocument::fromJson(store.setting(key).value_or(QString()).toUtf8()).array();
    QJsonObject stamped = entry;
    // The time is set on a copy and by the service's own clock in UTC; insert replaces a
    // "receivedAt" the entry might already carry.
    stamped.insert(QStringLiteral("receivedAt"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
    reports.append(stamped);
    store.setSetting(key, QString::fromUtf8(QJsonDocument(reports).toJson(QJsonDocument::Compact)));
}

// The handlers below keep references to the store, the content store and the context, so these
// must live as long as the router can call them.
const RouteFamily guestDeliveryRoutes([](Router& router, ServiceContext& context) {
    Store& store = context.store;
    ContentStore& content = ContentStore::of(context);

    router.add(QStringLiteral("POST"), Router::api(QStringLiteral("events/:id/media/:mediaId/deliver")), Access::Public,
               [&store, &content](const Request& request) {
                   // Throws the 404 for an unknown event before the body is looked at. The account
                   // found here is used for all later steps.
                   const DeliveryEvent event = deliveryEvent(store, request.parameter(QStringLiteral("id")));
                   const QString eventId = event.document.value(QStringLiteral("id")).toString();
                   const QJsonObject body = request.jsonObject();
                   const QString slug = event.document.value(QStringLiteral("gallerySlug")).toString();
                   // The test for an empty slug has to come with the comparison: a missing "token"
                   // reads as an empty string, so an event without a gallery slug would otherwise
                   // match a request that sends no token.
                   if (slug.isEmpty() || body.value(QStringLiteral("token")).toString() != slug)
                       throw HttpError(403, QStringLiteral("This gallery link is not valid."), QStringLiteral("forbidden"));
                   const QString method = Body::requiredString(body, QStringLiteral("method"));
                   // Compared exactly, so "Email" is refused just as "fax" is.
                   if (method != QLatin1String("email") && method != QLatin1String("sms"))
                       throw HttpError(400, QStringLiteral("\"method\" must be \"email\" or \"sms\"."),
                                       QStringLiteral("invalid_request"));
                   // Blanks around the recipient are dropped before the test, so a text of blanks
                   // alone is not recorded, and the report holds the trimmed form.
                   const QString recipient = Body::requiredString(body, QStringLiteral("recipient")).trimmed();
                   if (recipient.isEmpty())
                       throw HttpError(400, QStringLiteral("Enter where the link should go."), QStringLiteral("invalid_recipient"));
                   const QString mediaId = request.parameter(QStringLiteral("mediaId"));
                   // Must run before the report is written; otherwise a delivery of a capture the
                   // event does not have would be listed.
                   requireCapture(content, event.accountId, eventId, mediaId);
                   recordDelivery(store, event.accountId, eventId,
                                  {{QStringLiteral("report"), QStringLiteral("activity")},
                                   {QStringLiteral("kind"), QStringLiteral("digital_share")},
                                   {QStringLiteral("method"), method},
                                   {QStringLiteral("mediaId"), mediaId},
                                   {QStringLiteral("recipient"), recipient}});
                   return Reply::ok();
               });

    router.add(QStringLiteral("POST"), Router::api(QStringLiteral("device/events/:id/media/:mediaId/short-link")),
               Access::Device, [&store, &content, &context](const Request& request) {
                   const QString accountId = request.session().accountId;
                   // The event is looked up within the session's account, and the id is then taken
                   // from the document found rather than from the path.
                   const QString eventId = ServiceHelpers::findEvent(store, accountId, request.parameter(QStringLiteral("id")))
                                               .value(QStringLiteral("id"))
                                               .toString();
                   const QString mediaId = request.parameter(QStringLiteral("mediaId"));
                   // Ties the media id to the event in the path before a link is made, since the
                   // link call itself is given only the media id.
                   requireCapture(content, accountId, eventId, mediaId);
                   return Reply::json(QJsonObject{{QStringLiteral("url"), ShareLinks::create(context, mediaId)}});
               });

    router.add(QStringLiteral("POST"), Router::api(QStringLiteral("station/media/:mediaId/short-link")), Access::Public,
               [&content, &context](const Request& request) {
                   // The station session supplies both the account and the event, which is why
                   // this path has no event id.
                   const ContentStore::StationCode station = ServiceHelpers::stationSession(request, content);
                   const QString mediaId = request.parameter(QStringLiteral("mediaId"));
                   // Limits a station to captures of its own event; a media id from another event
                   // gets the 404 and no link.
                   requireCapture(content, station.accountId, station.eventId, mediaId);
                   return Reply::json(QJsonObject{{QStringLiteral("url"), ShareLinks::create(context, mediaId)}});
               });
});

}  // namespace
