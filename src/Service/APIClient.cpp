#include "APIClient.h"

#include "Core/DebugLog.h"
#include "Core/PathSegment.h"
#include "Core/ServiceOrigin.h"
#include "Service/HttpTransfer.h"
#include "Service/OfflineCache.h"
#include "Service/OfflineOutbox.h"
#include "Service/ServiceTrust.h"
#include "Service/UploadConnection.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrlQuery>

#include <QCoro/QCoroTimer>

namespace ApiDecoding {

bool isJsonNull(const QByteArray& bytes) { return bytes.trimmed() == "null"; }

QJsonDocument parseDocument(const QByteArray& bytes) {
    QJsonParseError error;
    // QJsonDocument takes only objects and arrays at the top; wrap to accept
    // any JSON value, then unwrap.
    const QJsonDocument wrapped = QJsonDocument::fromJson("[" + bytes + "]", &error);
    if (error.error != QJsonParseError::NoError || bytes.trimmed().isEmpty() || wrapped.array().size() != 1)
        throw DecodingError(QString(), QStringLiteral("not JSON"));
    const QJsonValue value = wrapped.array().first();
    if (value.isObject()) return QJsonDocument(value.toObject());
    if (value.isArray()) return QJsonDocument(value.toArray());
    return QJsonDocument(wrapped.array());
}

}  // namespace ApiDecoding

namespace {

bool isIdempotent(const QString& method) {
    return method == QLatin1String("GET") || method == QLatin1String("HEAD") ||
           method == QLatin1String("PUT") || method == QLatin1String("DELETE") ||
           method == QLatin1String("OPTIONS");
}

// At most this many large-body connections are kept open between requests.
constexpr qsizetype keptConnections = 2;

}  // namespace

APIClient::APIClient(const QUrl& baseURL, Timing timing, QObject* parent)
    : QObject(parent),
      m_baseURL(baseURL),
      m_timing(timing),
      m_session(new QNetworkAccessManager(this)) {
    ServiceTrust::install();
}

APIClient::~APIClient() = default;

APIClient& APIClient::shared() {
    static APIClient* instance = new APIClient();
    return *instance;
}

QUrl APIClient::baseURL() { return apiBaseURL(); }

std::optional<QUrl> APIClient::makeURL(const QUrl& base, const QString& path, const QueryItems& queryItems) {
    QString trimmed = path;
    while (trimmed.startsWith(QLatin1Char('/'))) trimmed.remove(0, 1);
    QString basePath = base.path(QUrl::FullyEncoded);
    if (!basePath.endsWith(QLatin1Char('/'))) basePath += QLatin1Char('/');
    QUrl url = base;
    url.setPath(basePath + trimmed, QUrl::TolerantMode);
    url.setQuery(QString());
    if (!url.isValid()) return std::nullopt;
    // Check the segments as the URL now holds them (percent-decoding of
    // unreserved characters may have turned "%2E%2E" back into "..").
    const QStringList segments = url.path(QUrl::FullyEncoded).mid(basePath.size()).split(QLatin1Char('/'));
    for (qsizetype i = 0; i < segments.size(); ++i) {
        const bool trailing = i == segments.size() - 1 && segments.at(i).isEmpty() && i > 0;
        if (!trailing && PathSegment::isUnsafe(segments.at(i))) return std::nullopt;
    }
    if (!queryItems.isEmpty()) {
        QUrlQuery query;
        for (const auto& [name, value] : queryItems) {
            query.addQueryItem(QString::fromLatin1(QUrl::toPercentEncoding(name)),
                               QString::fromLatin1(QUrl::toPercentEncoding(value)));
        }
        url.setQuery(query.query(QUrl::FullyEncoded), QUrl::StrictMode);
    }
    return url;
}

bool APIClient::answerFromSavedCopy(const std::optional<QUrl>& cacheKey, const QString& path,
                                    const Decoder& decode) {
    if (!cacheKey) return false;
    QFile file(OfflineCache::fileURL(*cacheKey));
    if (!file.open(QIODevice::ReadOnly)) return false;
    QByteArray bytes = file.readAll();
    if (const std::optional<QString> id = OfflineOutbox::eventID(path)) bytes = OfflineOutbox::overlay(bytes, *id);
    try {
        decode(bytes);
    } catch (const DecodingError&) {
        return false;
    }
    OfflineCache::setServedFromSavedCopy(QDateTime::currentDateTimeUtc());
    return true;
}

// A large body goes out on a kept connection of the client's own, in one
// write with TCP_NODELAY: the session leaves Nagle's algorithm on and writes
// a body in pieces, and its last piece then waits for the service's delayed
// acknowledgement (some 40 ms). A redirect is left to the session, which
// sends the request again and follows it as it follows every other.
QCoro::Task<HttpOutcome> APIClient::exchange(QNetworkRequest request, QByteArray method, QByteArray body,
                                             std::chrono::milliseconds timeout) {
    if (body.size() < ownConnectionFrom || method == "GET" || method == "HEAD")
        co_return co_await sendHttpRequest(*m_session, std::move(request), std::move(method), std::move(body), timeout);
    QPointer<APIClient> self(this);
    QPointer<UploadConnection> connection =
        m_idleConnections.isEmpty() ? new UploadConnection(this) : m_idleConnections.takeLast();
    UploadConnection::Headers headers;
    for (const QByteArray& name : request.rawHeaderList()) headers.append({name, request.rawHeader(name)});
    HttpOutcome outcome = co_await connection->send(method, request.url(), std::move(headers), body, timeout);
    if (!self || !connection) co_return outcome;
    if (m_idleConnections.size() < keptConnections) m_idleConnections.append(connection.data());
    else connection->deleteLater();
    if (!outcome.failure && outcome.status >= 300 && outcome.status <= 399)
        outcome = co_await sendHttpRequest(*m_session, std::move(request), std::move(method), std::move(body), timeout);
    co_return outcome;
}

QCoro::Task<void> APIClient::perform(QString path, QString method, std::optional<QueryItems> queryItems,
                                     std::optional<AnyEncodable> body, std::optional<QString> token,
                                     Decoder decode) {
    ServiceTrust::install();
    // 1. URL.
    const std::optional<QUrl> url = makeURL(base(), path, queryItems.value_or(QueryItems()));
    if (!url) throw APIError::server(QStringLiteral("Request failed (invalid path)."));

    // 2-3. Request and body.
    QNetworkRequest request(*url);
    request.setRawHeader("Content-Type", "application/json");
    if (token) request.setRawHeader("Authorization", "Bearer " + token->toUtf8());
    const QByteArray bytes = body ? body->encoded() : QByteArray();

    // 4-5. Cache key and the short time-out when a saved copy exists.
    std::optional<QUrl> cacheKey;
    if (method == QLatin1String("GET") && OfflineCache::isCacheable(path)) cacheKey = *url;
    std::chrono::milliseconds timeout = m_timing.timeout;
    if (cacheKey && OfflineCache::hasSavedCopy(*cacheKey)) timeout = m_timing.timeoutWithSavedCopy;

    // 6. Send, and once more after a transport failure (a method that may not
    // run twice only when the first attempt never reached the service).
    QPointer<APIClient> self(this);
    HttpOutcome outcome = co_await exchange(request, method.toLatin1(), bytes, timeout);
    if (outcome.failure && (isIdempotent(method) || neverLeft(*outcome.failure))) {
        co_await QCoro::sleepFor(m_timing.retryDelay);
        if (!self) throw APIError::network({QNetworkReply::OperationCanceledError,
                                            QStringLiteral("The request was cancelled."), true});
        outcome = co_await exchange(request, method.toLatin1(), bytes, timeout);
    }
    if (outcome.failure) {
        if (outcome.failure->error == QNetworkReply::SslHandshakeFailedError)
            DebugLog::log(QStringLiteral("DEBUG: APIClient TLS refused %1: %2")
                              .arg(url->host(), outcome.failure->description));
        if (answerFromSavedCopy(cacheKey, path, decode)) co_return;
        throw APIError::network(*outcome.failure);
    }

    // 7. Not an HTTP answer.
    if (outcome.status < 0) {
        throw APIError::network({QNetworkReply::ProtocolFailure, QStringLiteral("Bad server response."), false});
    }
    // 8. Unauthorized, only for a call that carried a token.
    if (token && outcome.status == 401) throw APIError::unauthorized();
    // 9. Server errors fall back to the saved copy.
    if (outcome.status >= 500 && answerFromSavedCopy(cacheKey, path, decode)) co_return;

    // 10. Pending offline edits over event documents.
    QByteArray answer = outcome.body;
    if (cacheKey) {
        if (const std::optional<QString> id = OfflineOutbox::eventID(path))
            answer = OfflineOutbox::overlay(answer, *id);
    }

    // 11. Refusals.
    if (outcome.status < 200 || outcome.status > 299) {
        if (const std::optional<ErrorResponse> error = ErrorResponse::decode(answer))
            throw APIError::server(error->error, error->code, outcome.status);
        throw APIError::server(QStringLiteral("Request failed (%1).").arg(outcome.status), std::nullopt, outcome.status);
    }

    // 12. Decode.
    try {
        decode(answer);
    } catch (const DecodingError& error) {
        throw APIError::decoding(QString::fromUtf8(error.what()));
    }
    // 13. Save.
    if (cacheKey) OfflineCache::save(answer, *cacheKey);
}
