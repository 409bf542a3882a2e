// Per-event content: uploaded assets, the captures list, the sharing survey,
// gallery delivery, and the account's attract screens.

#include "ContentStore.h"
#include "EventDocument.h"
#include "MediaFiles.h"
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

const QString captureKind = QStringLiteral("capture");
const QString surveyKind = QStringLiteral("sharing-survey");
const QString attractKind = QStringLiteral("attract-screen");
// Images (and videos in general) up to 25 MiB, songs up to 50 MiB, and the
// digital host's clips, the largest assets, up to 100 MiB.
constexpr qsizetype imageLimit = 25 * 1024 * 1024;
constexpr qsizetype audioLimit = 50 * 1024 * 1024;
constexpr qsizetype videoLimit = 100 * 1024 * 1024;

QString eventIdOf(const Store& store, const Request& request) {
    return findEvent(store, request.session().accountId, request.parameter("id")).value(QStringLiteral("id")).toString();
}

// The survey as the app reads it; a 400 refusal names the first fault.
QJsonObject checkedSurvey(const QJsonObject& body) {
    const auto fail = [](const QString& what) {
        throw HttpError(400, what, QStringLiteral("invalid_request"));
    };
    QJsonObject survey;
    if (!body.value(QStringLiteral("enabled")).isBool()) fail(QStringLiteral("\"enabled\" must be true or false."));
    survey.insert(QStringLiteral("enabled"), body.value(QStringLiteral("enabled")));
    if (const auto title = Body::optionalString(body, QStringLiteral("title"))) survey.insert(QStringLiteral("title"), *title);
    if (!body.value(QStringLiteral("questions")).isArray()) fail(QStringLiteral("\"questions\" must be a list."));
    QJsonArray questions;
    for (const QJsonValue& value : body.value(QStringLiteral("questions")).toArray()) {
        const QJsonObject question = value.toObject();
        if (!value.isObject() || !question.value(QStringLiteral("id")).isString() ||
            !question.value(QStringLiteral("text")).isString() ||
            !question.value(QStringLiteral("allowMultipleChoice")).isBool() ||
            !question.value(QStringLiteral("choices")).isArray() || !question.value(QStringLiteral("allowOpenEnded")).isBool())
            fail(QStringLiteral("Every question needs id, text, allowMultipleChoice, choices and allowOpenEnded."));
        for (const QJsonValue& choice : question.value(QStringLiteral("choices")).toArray())
            if (!choice.isString()) fail(QStringLiteral("Choices must be texts."));
        questions.append(QJsonObject{{QStringLiteral("id"), question.value(QStringLiteral("id"))},
                                     {QStringLiteral("text"), question.value(QStringLiteral("text"))},
                                     {QStringLiteral("allowMultipleChoice"), question.value(QStringLiteral("allowMultipleChoice"))},
                                     {QStringLiteral("choices"), question.value(QStringLiteral("choices"))},
                                     {QStringLiteral("allowOpenEnded"), question.value(QStringLiteral("allowOpenEnded"))}});
    }
    survey.insert(QStringLiteral("questions"), questions);
    return survey;
}

const RouteFamily eventContentRoutes([](Router& router, ServiceContext& context) {
    Store& store = context.store;
    ContentStore& content = ContentStore::of(context);

    // A logo, background, video, song or overlay for the event's settings.
    // The file's kind is told from its bytes. The name it came with, made
    // plain, is kept in the address ("<32 hex>-<name>") but never becomes
    // part of a path on disk.
    router.add(QStringLiteral("POST"), Router::api(QStringLiteral("device/events/:id/upload-asset")), Access::Device,
               [&store, &context](const Request& request) {
                   eventIdOf(store, request);
                   const QByteArray sentName = request.header("X-File-Name");
                   const QString name = sentName.isEmpty() ? QString() : plainedFileName(QUrl::fromPercentEncoding(sentName));
                   const QByteArray bytes = request.body();
                   requireBody(bytes);
                   std::optional<FileKind> kind = imageKind(bytes);
                   if (!kind) kind = heifKind(bytes);
                   qsizetype limit = imageLimit;
                   if (!kind && (kind = audioKind(bytes))) limit = audioLimit;
                   if (!kind && (kind = videoKind(bytes))) limit = videoLimit;
                   if (!kind)
                       throw HttpError(415, QStringLiteral("Upload an image (PNG, JPEG, GIF, WebP, HEIC), a video (MP4, QuickTime, WebM) "
                                                           "or a song (MP3, M4A, AAC, WAV, AIFF, FLAC)."),
                                       QStringLiteral("unsupported_media_type"));
                   if (bytes.size() > limit)
                       throw HttpError(413, QStringLiteral("That file is too big (over %1 MB).").arg(limit / (1024 * 1024)),
                                       QStringLiteral("payload_too_large"));
                   const QString id = MediaFiles::add(context, bytes, kind->extension, QString::fromLatin1(kind->contentType),
                                                      request.session().accountId, name);
                   return Reply::json(QJsonObject{{QStringLiteral("url"), context.mediaUrl(id)}});
               },
               videoLimit);

    router.add(QStringLiteral("GET"), Router::api(QStringLiteral("device/events/:id/media")), Access::Device,
               [&store, &content](const Request& request) {
                   const QString eventId = eventIdOf(store, request);
                   QJsonArray media;
                   for (const QJsonObject& capture : content.documents(captureKind, request.session().accountId, eventId))
                       media.append(capture);
                   return Reply::json(QJsonObject{{QStringLiteral("media"), media}});
               });

    // The sharing station's list: the same answer, for the event its code names.
    router.add(QStringLiteral("GET"), Router::api(QStringLiteral("station/media")), Access::Public,
               [&content](const Request& request) {
                   const ContentStore::StationCode station = stationSession(request, content);
                   QJsonArray media;
                   for (const QJsonObject& capture : content.documents(captureKind, station.accountId, station.eventId))
                       media.append(capture);
                   return Reply::json(QJsonObject{{QStringLiteral("media"), media}});
               });

    router.add(QStringLiteral("DELETE"), Router::api(QStringLiteral("device/events/:id/media/:mediaId")), Access::Device,
               [&store, &content](const Request& request) {
                   // Only a capture of the event named in the path.
                   const QString eventId = eventIdOf(store, request);
                   if (!content.removeFromEvent(captureKind, request.session().accountId, eventId,
                                                request.parameter("mediaId")))
                       throw HttpError(404, QStringLiteral("Media not found."), QStringLiteral("not_found"));
                   return Reply::ok();
               });

    router.add(QStringLiteral("DELETE"), Router::api(QStringLiteral("device/events/:id/media")), Access::Device,
               [&store, &content](const Request& request) {
                   const QString eventId = eventIdOf(store, request);
                   const QJsonValue ids = request.jsonObject().value(QStringLiteral("mediaIds"));
                   if (!ids.isArray())
                       throw HttpError(400, QStringLiteral("\"mediaIds\" must be a list."), QStringLiteral("invalid_request"));
                   for (const QJsonValue& id : ids.toArray())
                       content.removeFromEvent(captureKind, request.session().accountId, eventId, id.toString());
                   return Reply::ok();
               });

    router.add(QStringLiteral("GET"), Router::api(QStringLiteral("device/events/:id/sharing-survey")), Access::Device,
               [&store, &content](const Request& request) {
                   const QString eventId = eventIdOf(store, request);
                   const std::optional<QJsonObject> survey = content.document(surveyKind, request.session().accountId, eventId);
                   if (!survey)
                       return Reply::json(QJsonObject{{QStringLiteral("enabled"), false}, {QStringLiteral("questions"), QJsonArray()}});
                   QJsonObject answer = *survey;
                   answer.remove(QStringLiteral("id"));
                   return Reply::json(answer);
               });

    router.add(QStringLiteral("PUT"), Router::api(QStringLiteral("device/events/:id/sharing-survey")), Access::Device,
               [&store, &content](const Request& request) {
                   const QString eventId = eventIdOf(store, request);
                   PastEvents::refuseChanges(store, eventId);
                   const QJsonObject survey = checkedSurvey(request.jsonObject());
                   QJsonObject stored = survey;
                   stored.insert(QStringLiteral("id"), eventId);
                   content.put(surveyKind, request.session().accountId, stored, eventId);
                   return Reply::json(survey);
               });

    // There is no mail here: a delivery to a plausible address is recorded
    // in the event's reports.
    router.add(QStringLiteral("POST"), Router::api(QStringLiteral("device/events/:id/deliver")), Access::Device,
               [&store](const Request& request) {
                   const QString accountId = request.session().accountId;
                   const QString eventId = eventIdOf(store, request);
                   const QString recipient = Body::requiredString(request.jsonObject(), QStringLiteral("recipient")).trimmed();
                   const qsizetype at = recipient.indexOf(QLatin1Char('@'));
                   if (at <= 0 || at == recipient.size() - 1 || recipient.contains(QLatin1Char(' ')))
                       throw HttpError(400, QStringLiteral("Enter a valid e-mail address."), QStringLiteral("invalid_recipient"));
                   const QString key = QStringLiteral("reports/") + accountId + QLatin1Char('/') + eventId;
                   QJsonArray reports = QJsonDocument::fromJson(store.setting(key).value_or(QString()).toUtf8()).array();
                   reports.append(QJsonObject{{QStringLiteral("report"), QStringLiteral("activity")},
                                              {QStringLiteral("kind"), QStringLiteral("gallery_delivery")},
                                              {QStringLiteral("method"), QStringLiteral("email")},
                                              {QStringLiteral("receivedAt"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)}});
                   store.setSetting(key, QString::fromUtf8(QJsonDocument(reports).toJson(QJsonDocument::Compact)));
                   return Reply::ok();
               });

    router.add(QStringLiteral("GET"), Router::api(QStringLiteral("device/attract-screens")), Access::Device,
               [&content](const Request& request) {
                   QJsonArray screens;
                   for (const QJsonObject& screen : content.documents(attractKind, request.session().accountId)) screens.append(screen);
                   return Reply::json(QJsonObject{{QStringLiteral("attractScreens"), screens}});
               });
});

}  // namespace
