/*
 * Trades the stored device token for a link that a web view can load. open() turns a missing
 * token, a failed request or an unusable answer into text in the returned Outcome.
 */
#include "WebHandoff.h"

#include "Core/AnyEncodable.h"
#include "Model/MacHandoff.h"
#include "Platform/KeychainStore.h"
#include "Service/APIClient.h"
#include "Service/APIError.h"
#include "Service/AuthService.h"

namespace WebHandoff {

bool isLoadableLink(const QUrl& url) {
    const QString scheme = url.scheme();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

QCoro::Task<Outcome> open(QPointer<APIClient> client, const QString& next, const QString& unusableLinkText) {
    Outcome outcome;
    const std::optional<QString> token = KeychainStore::get(QString::fromLatin1(AuthService::tokenKey));
    if (!token || token->isEmpty()) {
        outcome.errorMessage = QStringLiteral("Please sign in again.");
        co_return outcome;
    }
    try {
        // Thrown inside the try so that a client already destroyed ends in the same handler as a
        // failed request.
        if (!client) throw APIError::network({QNetworkReply::OperationCanceledError, QString(), true});
        // Named before the await: g++ 12 destroys some temporaries of an
        // awaited expression twice.
        const QJsonObject body = MacHandoffBody{next}.toJson();
        const MacHandoffResponse answer = co_await client->request<MacHandoffResponse>(
            QStringLiteral("device/web-handoff"), QStringLiteral("POST"), std::nullopt, AnyEncodable(body), *token);
        // Strict parsing makes a malformed address invalid, where the default mode would try to
        // repair it.
        const QUrl url(answer.url, QUrl::StrictMode);
        if (isLoadableLink(url)) outcome.url = url;
    } catch (const APIError& error) {
        outcome.errorMessage = error.errorDescription();
    } catch (const std::exception&) {
    }
    // Reached with no text after a link that isLoadableLink() refused, an exception other than
    // APIError, or an APIError whose description is empty.
    if (!outcome.url && outcome.errorMessage.isEmpty()) outcome.errorMessage = unusableLinkText;
    co_return outcome;
}

}  // namespace WebHandoff
