// Creating, duplicating and deleting events, their booth type and cover.

#include "ContentStore.h"
#include "EventDocument.h"
#include "MediaFiles.h"
#include "Router.h"
#include "ServiceHelpers.h"
#include "Store.h"

#include <QDateTime>
#include <QUuid>

#include <cmath>

namespace {

using namespace ServiceHelpers;

constexpr qsizetype coverLimit = 10 * 1024 * 1024;

QString newEventId() { return QStringLiteral("evt_") + QUuid::createUuid().toString(QUuid::Id128).left(16); }

Reply eventAnswer(const QJsonObject& document, const std::optional<QJsonObject>& warning = std::nullopt) {
    QJsonObject answer{{QStringLiteral("event"), document}};
    if (warning) answer.insert(QStringLiteral("warning"), *warning);
    return Reply::json(answer);
}

const RouteFamily eventLifecycleRoutes([](Router& router, ServiceContext& context) {
    Store& store = context.store;
    ContentStore& content = ContentStore::of(context);

    router.add(QStringLiteral("POST"), Router::api(QStringLiteral("device/events")), Access::Device,
               [&store](const Request& request) {
                   const QJsonObject body = request.jsonObject();
                   const QString accountId = request.session().accountId;
                   const QString name = Body::requiredString(body, QStringLiteral("name")).trimmed();
                   if (name.isEmpty())
                       throw HttpError(400, QStringLiteral("The event needs a name."), QStringLiteral("invalid_request"));
                   const QString type = boothType(body);
                   const std::optional<QString> date = Body::optionalString(body, QStringLiteral("eventDate"));
                   if (date && !QDateTime::fromString(*date, Qt::ISODate).isValid())
                       throw HttpError(400, QStringLiteral("\"eventDate\" must be an ISO 8601 date."),
                                       QStringLiteral("invalid_request"));
                   QJsonObject document = newEventDocument();
                   if (const std::optional<QString> source = Body::optionalString(body, QStringLiteral("copyFromEventId"))) {
                       document = findEvent(store, accountId, *source);
                       for (const char* key : {"coverImageUrl", "assignedWindow", "endedAt", "gallerySlug"})
                           document.remove(QString::fromLatin1(key));
                       document.insert(QStringLiteral("mediaCount"), 0);
                   }
                   document.insert(QStringLiteral("id"), newEventId());
                   document.insert(QStringLiteral("name"), name);
                   document.insert(QStringLiteral("boothType"), type);
                   if (date) document.insert(QStringLiteral("eventDate"), *date);
                   else document.remove(QStringLiteral("eventDate"));
                   const QJsonValue duration = body.value(QStringLiteral("durationHours"));
                   if (!duration.isUndefined() && !duration.isNull()) {
                       if (!duration.isDouble() || duration.toDouble() != std::trunc(duration.toDouble()) ||
                           duration.toDouble() < 1 || duration.toDouble() > 24 * 365)
                           throw HttpError(422, QStringLiteral("\"durationHours\" must be a whole number."),
                                           QStringLiteral("invalid_field"));
                       document.insert(QStringLiteral("durationHours"), duration.toInteger());
                   }
                   document.insert(QStringLiteral("updatedAt"), EventDocument::nextUpdatedAt({}));
                   store.insertEvent(accountId, document);
                   return eventAnswer(document, EventDocument::pastDateWarning(body));
               });

    router.add(QStringLiteral("POST"), Router::api(QStringLiteral("device/events/:id/duplicate")), Access::Device,
               [&store](const Request& request) {
                   const QString accountId = request.session().accountId;
                   QJsonObject document = findEvent(store, accountId, request.parameter("id"));
                   for (const char* key : {"assignedWindow", "endedAt", "gallerySlug"}) document.remove(QString::fromLatin1(key));
                   document.insert(QStringLiteral("id"), newEventId());
                   document.insert(QStringLiteral("name"), document.value(QStringLiteral("name")).toString() +
                                                               QStringLiteral(" (copy)"));
                   document.insert(QStringLiteral("mediaCount"), 0);
                   document.insert(QStringLiteral("updatedAt"), EventDocument::nextUpdatedAt({}));
                   store.insertEvent(accountId, document);
                   return eventAnswer(document);
               });

    router.add(QStringLiteral("DELETE"), Router::api(QStringLiteral("device/events/:id")), Access::Device,
               [&content](const Request& request) {
                   if (!content.deleteEvent(request.session().accountId, request.parameter("id")))
                       throw HttpError(404, QStringLiteral("Event not found."), QStringLiteral("not_found"));
                   return Reply::ok();
               });

    router.add(QStringLiteral("POST"), Router::api(QStringLiteral("device/events/:id/booth-type")), Access::Device,
               [&store](const Request& request) {
                   const QString accountId = request.session().accountId;
                   const QJsonObject document = findEvent(store, accountId, request.parameter("id"));
                   const QString type = boothType(request.jsonObject());
                   store.replaceEvent(accountId, EventDocument::merged(document, {{QStringLiteral("boothType"), type},
                                                                                   {QStringLiteral("needsBoothType"), false}}));
                   return Reply::ok();
               });

    router.add(QStringLiteral("POST"), Router::api(QStringLiteral("device/events/:id/cover")), Access::Device,
               [&store, &context](const Request& request) {
                   const QString accountId = request.session().accountId;
                   const QJsonObject document = findEvent(store, accountId, request.parameter("id"));
                   const QByteArray bytes = request.body();
                   requireBody(bytes);
                   std::optional<FileKind> kind = imageKind(bytes);
                   if (!kind) kind = heifKind(bytes);
                   if (!kind)
                       throw HttpError(415, QStringLiteral("The cover must be a PNG, JPEG, HEIC, GIF or WebP image."),
                                       QStringLiteral("unsupported_media_type"));
                   const QString url = context.mediaUrl(MediaFiles::add(context, bytes, kind->extension,
                                                                        QString::fromLatin1(kind->contentType), accountId));
                   store.replaceEvent(accountId, EventDocument::merged(document, {{QStringLiteral("coverImageUrl"), url}}));
                   return Reply::json(QJsonObject{{QStringLiteral("url"), url}});
               },
               coverLimit);
});

}  // namespace
