// The account's events: the list, one document (with the live poll's
// "since"), and PATCH merging the members it carries (refused for an event
// that has taken place, but for the gallery e-mail's three members). The
// interface tab sends its attract screen as "attractScreenId"; the document
// holds the whole record as "attractScreen".

#include "ContentStore.h"
#include "EventCounts.h"
#include "EventDocument.h"
#include "EventEffectsPatch.h"
#include "GalleryEmail.h"
#include "ModesChoices.h"
#include "PastEvents.h"
#include "Router.h"
#include "Store.h"

#include <QJsonArray>

namespace {

const QString eventKey = QStringLiteral("event");

// "attractScreenId" becomes the account's screen of that id under
// "attractScreen" (null removes it), or the record the event already shows
// under that id; any other id is refused with 422.
QJsonObject withAttractScreenResolved(const ContentStore& content, const QString& accountId, const QJsonObject& event,
                                      QJsonObject changes) {
    static const QString idKey = QStringLiteral("attractScreenId");
    if (!changes.contains(idKey)) return changes;
    const QJsonValue id = changes.take(idKey);
    if (id.isNull()) {
        changes.insert(QStringLiteral("attractScreen"), QJsonValue::Null);
        return changes;
    }
    if (!id.isString())
        throw HttpError(422, QStringLiteral("\"attractScreenId\" must be text or null."), QStringLiteral("invalid_field"));
    std::optional<QJsonObject> screen = content.document(QStringLiteral("attract-screen"), accountId, id.toString());
    const QJsonObject shown = event.value(QStringLiteral("attractScreen")).toObject();
    if (!screen && !shown.isEmpty() && shown.value(QStringLiteral("id")).toString() == id.toString()) screen = shown;
    if (!screen)
        throw HttpError(422, QStringLiteral("Unknown attract screen: %1").arg(id.toString()), QStringLiteral("invalid_field"));
    changes.insert(QStringLiteral("attractScreen"), *screen);
    return changes;
}

QJsonObject findEvent(const Store& store, const Request& request) {
    const std::optional<QJsonObject> document = store.event(request.session().accountId, request.parameter("id"));
    if (!document) throw HttpError(404, QStringLiteral("Event not found."), QStringLiteral("not_found"));
    return *document;
}

const RouteFamily eventRoutes([](Router& router, ServiceContext& context) {
    Store& store = context.store;
    ContentStore& content = ContentStore::of(context);

    router.add(QStringLiteral("GET"), Router::api(QStringLiteral("device/events")), Access::Device,
               [&store, &context](const Request& request) {
                   const QString accountId = request.session().accountId;
                   QJsonArray events;
                   for (const QJsonObject& document : store.events(accountId))
                       events.append(EventCounts::withHeldCounts(context, accountId, document));
                   return Reply::json(QJsonObject{{QStringLiteral("events"), events}});
               });

    router.add(QStringLiteral("GET"), Router::api(QStringLiteral("device/events/:id")), Access::Device,
               [&store, &context](const Request& request) {
                   const QJsonObject document = findEvent(store, request);
                   const QString since = request.query().queryItemValue(QStringLiteral("since"), QUrl::FullyDecoded);
                   if (EventDocument::unchangedSince(document, since))
                       return Reply::json(QJsonObject{{QStringLiteral("unchanged"), true}});
                   return Reply::json(QJsonObject{
                       {eventKey, EventCounts::withHeldCounts(context, request.session().accountId, document)}});
               });

    router.add(QStringLiteral("PATCH"), Router::api(QStringLiteral("device/events/:id")), Access::Device,
               [&store, &content, &context](const Request& request) {
                   const QJsonObject document = findEvent(store, request);
                   const QJsonObject sent = request.jsonObject();
                   // A finished event still takes its gallery's display mode and client.
                   if (!GalleryEmail::onlyGalleryMembers(sent))
                       PastEvents::refuseChanges(store, document.value(QStringLiteral("id")).toString());
                   const QJsonObject changes = withAttractScreenResolved(
                       content, request.session().accountId, document,
                       ModesChoices::resolved(content, request.session().accountId, document, sent));
                   QJsonObject updated = EventDocument::merged(document, changes);
                   // A null clears an optional member: the key leaves the document.
                   for (auto it = changes.begin(); it != changes.end(); ++it)
                       if (it.value().isNull()) updated.remove(it.key());
                   updated = EventEffectsPatch::applied(updated, changes, content, request.session().accountId, document);
                   store.replaceEvent(request.session().accountId, updated);
                   QJsonObject answer{{eventKey, EventCounts::withHeldCounts(context, request.session().accountId, updated)}};
                   if (const std::optional<QJsonObject> warning = EventDocument::pastDateWarning(changes))
                       answer.insert(QStringLiteral("warning"), *warning);
                   return Reply::json(answer);
               });
});

}  // namespace
