/*
 * Sends a guest's photo to the service once and sorts whatever comes back into image bytes or a
 * typed failure. generate() checks the token, then the address built by path(), and only then
 * posts, so a missing token or unusable id costs no traffic. Failures travel as returned values
 * instead of exceptions, and errorDescription() later supplies the sentence to show.
 */
#include "AiGenerationClient.h"

#include "Core/PathSegment.h"
#include "Platform/KeychainStore.h"
#include "Service/APIClient.h"
#include "Service/AuthService.h"
#include "Service/HttpTransfer.h"
#include "Service/ServiceTrust.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QPointer>

#include <QCoro/QCoroTask>

QString AiGenerationError::errorDescription() const {
    switch (m_kind) {
    case Kind::server: return m_message;
    case Kind::unauthorized: return QStringLiteral("You've been signed out. Please sign in again.");
    case Kind::network: return QStringLiteral("Couldn't reach the server. Check your connection and try again.");
    }
    return m_message;
}

// More lenient than ErrorResponse::decode: {"error":"x","code":5} is accepted here, since "code"
// is never looked at.
std::optional<AiGenerationErrorResponse> AiGenerationErrorResponse::decode(const QByteArray& bytes) {
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
    const QJsonValue error = document.object().value(QStringLiteral("error"));
    if (!error.isString()) return std::nullopt;
    return AiGenerationErrorResponse{error.toString()};
}

namespace AiGenerationClient {

namespace {

// The calls' own session, made on first use and owned by the application
// object (so it goes before Qt's network back end does).
QNetworkAccessManager& aiGenerationSession() {
    // The QPointer turns null when the application object deletes the session, so a later call
    // makes a new one instead of following a dangling pointer.
    static QPointer<QNetworkAccessManager> session;
    if (!session) session = new QNetworkAccessManager(QCoreApplication::instance());
    return *session;
}

}  // namespace

std::optional<QString> path(const QString& eventServerID, const QString& promptID) {
    // The check runs on the ids as given, before encoding. For example, "e1" and "p2" give
    // device/events/e1/ai-prompts/p2/generate.
    if (PathSegment::isUnsafe(eventServerID) || PathSegment::isUnsafe(promptID)) return std::nullopt;
    return QStringLiteral("device/events/") + PathSegment::encode(eventServerID) + QStringLiteral("/ai-prompts/") +
           PathSegment::encode(promptID) + QStringLiteral("/generate");
}

// The parameters are taken by value so they live in the coroutine frame; references could outlive
// the caller's arguments while the request is awaited.
QCoro::Task<AiGenerationResult> generate(QString eventServerID, QString promptID, QByteArray photoData,
                                         AiGenerationOptions options) {
    // 1. The device token; without one nothing is sent.
    const std::optional<QString> token = KeychainStore::get(QString::fromLatin1(AuthService::tokenKey));
    if (!token || token->isEmpty()) co_return AiGenerationResult::failure(AiGenerationError::unauthorized());

    // 2. The address. An id that cannot be one path segment never leaves.
    const std::optional<QString> relative = path(eventServerID, promptID);
    // Named locals, no conditional-operator temporaries: g++ 12 destroys
    // those twice inside a coroutine.
    QUrl base = options.baseURL;
    // Resolved on every call, so a changed service setting applies to the next photo.
    if (base.isEmpty()) base = APIClient::baseURL();
    std::optional<QUrl> url;
    // A rejected id leaves url empty as well, so both address failures end in the single check
    // below.
    if (relative) url = APIClient::makeURL(base, *relative);
    if (!url)
        co_return AiGenerationResult::failure(
            AiGenerationError::server(QStringLiteral("AI photos aren't available for this event.")));

    // 3-4. One POST of the raw bytes.
    ServiceTrust::install();
    // The trust setup above is repeated per call because this code uses only static functions of
    // APIClient, whose constructor may not have run it yet.
    QNetworkRequest request(*url);
    request.setRawHeader("Authorization", "Bearer " + token->toUtf8());
    request.setRawHeader("Content-Type", "image/jpeg");
    // The photo is moved away, so photoData can't be reused for a second send after this line.
    const HttpOutcome outcome = co_await sendHttpRequest(aiGenerationSession(), std::move(request), "POST",
                                                         std::move(photoData), options.timeout);

    // 5. The outcome table, first match wins.
    if (outcome.failure || outcome.status < 0) co_return AiGenerationResult::failure(AiGenerationError::network());
    // Must come before the error body is decoded; otherwise a 401 carrying an "error" text would
    // be reported as a server failure.
    if (outcome.status == 401) co_return AiGenerationResult::failure(AiGenerationError::unauthorized());
    // The bytes aren't inspected: even an empty 2xx body sets imageData, so succeeded() is true.
    if (outcome.status >= 200 && outcome.status <= 299) co_return AiGenerationResult::success(outcome.body);
    if (const std::optional<AiGenerationErrorResponse> body = AiGenerationErrorResponse::decode(outcome.body))
        co_return AiGenerationResult::failure(AiGenerationError::server(body->error));
    // Reached when the body holds no readable "error" text; a 502 with an HTML page reads "AI
    // photo generation failed (502).".
    co_return AiGenerationResult::failure(AiGenerationError::server(
        QStringLiteral("AI photo generation failed (%1).").arg(outcome.status)));
}

}  // namespace AiGenerationClient
