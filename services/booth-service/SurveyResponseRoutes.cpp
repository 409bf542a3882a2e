// Guests' survey answers from a running booth: the pre-session and
// post-capture surveys, and the sharing survey. Each answer is checked for
// its shape, kept as it came, and acknowledged with {"ok": true}.

#include "ContentStore.h"
#include "Router.h"
#include "ServiceHelpers.h"
#include "Store.h"

#include <QDateTime>
#include <QUuid>

namespace {

using namespace ServiceHelpers;

// Separate kinds keep the two surveys' answers apart in the content store, although their records
// have the same outer shape.
const QString surveyResponseKind = QStringLiteral("survey-response");
const QString sharingSurveyResponseKind = QStringLiteral("sharing-survey-response");

[[noreturn]] void refuseSurveyAnswer(const QString& what) {
    throw HttpError(400, what, QStringLiteral("invalid_request"));
}

// {"stage": "pre"|"post", "sessionId": text, "answers": {id: text}}
void checkSurveyResponse(const QJsonObject& body) {
    const QString stage = Body::requiredString(body, QStringLiteral("stage"));
    if (stage != QLatin1String("pre") && stage != QLatin1String("post"))
        refuseSurveyAnswer(QStringLiteral("\"stage\" must be \"pre\" or \"post\"."));
    // Called for its check alone; the text itself is kept as part of the whole body.
    Body::requiredString(body, QStringLiteral("sessionId"));
    const QJsonValue answers = body.value(QStringLiteral("answers"));
    if (!answers.isObject()) refuseSurveyAnswer(QStringLiteral("\"answers\" must be an object."));
    // Iterating a QJsonObject gives its values, so the question ids are not examined, and an empty
    // object passes.
    for (const QJsonValue& answer : answers.toObject())
        if (!answer.isString()) refuseSurveyAnswer(QStringLiteral("Every answer must be a text."));
}

// {"sessionId": text, "answers": [{"questionId": text, "choice"?: text, "openEnded"?: text}]}
void checkSharingSurveyResponse(const QJsonObject& body) {
    Body::requiredString(body, QStringLiteral("sessionId"));
    const QJsonValue answers = body.value(QStringLiteral("answers"));
    if (!answers.isArray()) refuseSurveyAnswer(QStringLiteral("\"answers\" must be a list."));
    for (const QJsonValue& value : answers.toArray()) {
        if (!value.isObject()) refuseSurveyAnswer(QStringLiteral("Every answer must be an object."));
        const QJsonObject answer = value.toObject();
        Body::requiredString(answer, QStringLiteral("questionId"));
        // The results of these two calls are dropped as well: the values are stored with the body,
        // so only the check counts.
        Body::optionalString(answer, QStringLiteral("choice"));
        Body::optionalString(answer, QStringLiteral("openEnded"));
    }
}

// Makes the handler for both routes; `check` refuses a body by throwing. The two stores are
// captured by reference and must outlive the handler, while kind and check are copied into it.
Handler keepSurveyAnswer(Store& store, ContentStore& content, QString kind, void (*check)(const QJsonObject&)) {
    return [&store, &content, kind, check](const Request& request) {
        const QString accountId = request.session().accountId;
        // The id stored with the answer is read from the event document found, not taken from the
        // path.
        const QString eventId = findEvent(store, accountId, request.parameter("id")).value(QStringLiteral("id")).toString();
        const QJsonObject body = request.jsonObject();
        // Must stay ahead of put(): a refusal leaves by exception, so a malformed answer is not
        // stored.
        check(body);
        // Each post gets a fresh id, so an answer sent twice does not share one. The guest's body
        // sits under a member of its own, where its keys cannot replace "id" or "receivedAt".
        content.put(kind, accountId,
                    {{QStringLiteral("id"), QUuid::createUuid().toString(QUuid::WithoutBraces)},
                     {QStringLiteral("receivedAt"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)},
                     {QStringLiteral("body"), body}},
                    eventId);
        return Reply::ok();
    };
}

// The two routes differ only in the kind they store under and the check they pass.
const RouteFamily surveyResponseRoutes([](Router& router, ServiceContext& context) {
    Store& store = context.store;
    ContentStore& content = ContentStore::of(context);
    router.add(QStringLiteral("POST"), Router::api(QStringLiteral("device/events/:id/survey-responses")), Access::Device,
               keepSurveyAnswer(store, content, surveyResponseKind, checkSurveyResponse));
    router.add(QStringLiteral("POST"), Router::api(QStringLiteral("device/events/:id/sharing-survey/responses")),
               Access::Device, keepSurveyAnswer(store, content, sharingSurveyResponseKind, checkSharingSurveyResponse));
});

}  // namespace
