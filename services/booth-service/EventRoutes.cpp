// The account's events: the list, one document (with the live poll's
// "since"), and PATCH merging the members it carries (refused for an event
// that has taken place, but for the gallery e-mail's three members).

#include "ContentStore.h"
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

QJsonObject findEvent(const Store& store, const Request& request) {
    const std::optional<QJsonObject> document = store.event(request.session().accountId, request.parameter("id"));
    if (!document) throw HttpError(404, QStringLiteral("Event not found."), QStringLiteral("not_found"));
    return *document;
}

const RouteFamily eventRoutes([](Router& router, ServiceContext& context) {
    Store& store = context.store;
    ContentStore& content = ContentStore::of(context);

    router.add(QStringLiteral("GET"), Router::api(QStringLiteral("device/events")), Access::Device,
               [&store](const Request& request) {
                   QJsonArray events;
                   for (const QJsonObject& document : store.events(request.session().accountId)) events.append(document);
                   return Reply::json(QJsonObject{{QStringLiteral("events"), events}});
               });

    router.add(QStringLiteral("GET"), Router::api(QStringLiteral("device/events/:id")), Access::Device,
               [&store](const Request& request) {
                   const QJsonObject document = findEvent(store, request);
                   const QString since = request.query().queryItemValue(QStringLiteral("since"), QUrl::FullyDecoded);
                   if (EventDocument::unchangedSince(document, since))
                       return Reply::json(QJsonObject{{QStringLiteral("unchanged"), true}});
                   return Reply::json(QJsonObject{{eventKey, document}});
               });

    router.add(QStringLiteral("PATCH"), Router::api(QStringLiteral("device/events/:id")), Access::Device,
               [&store, &content](const Request& request) {
                   const QJsonObject document = findEvent(store, request);
                   const QJsonObject sent = request.jsonObject();
                   // A finished event still takes its gallery's display mode and client.
                   if (!GalleryEmail::onlyGalleryMembers(sent))
                       PastEvents::refuseChanges(store, document.value(QStringLiteral("id")).toString());
                   const QJsonObject changes = ModesChoices::resolved(content, request.session().accountId, document, sent);
                   QJsonObject updated = EventDocument::merged(document, changes);
                   // A null clears an optional member: the key leaves the document.
                   for (auto it = changes.begin(); it != changes.end(); ++it)
                       if (it.value().isNull()) updated.remove(it.key());
                   updated = EventEffectsPatch::applied(updated, changes, content, request.session().accountId, document);
                   store.replaceEvent(request.session().accountId, updated);
                   QJsonObject answer{{eventKey, updated}};
                   if (const std::optional<QJsonObject> warning = EventDocument::pastDateWarning(changes))
                       answer.insert(QStringLiteral("warning"), *warning);
                   return Reply::json(answer);
               });
});

}  // namespace
