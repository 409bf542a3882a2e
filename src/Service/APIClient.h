#pragma once

#include "Core/AnyEncodable.h"
#include "Core/Json.h"
#include "Service/APIError.h"

#include <QCoro/QCoroTask>
#include <QJsonDocument>
#include <QList>
#include <QObject>
#include <QUrl>

#include <chrono>
#include <functional>
#include <optional>
#include <utility>

class QNetworkAccessManager;
class QNetworkRequest;
class UploadConnection;
struct HttpOutcome;

// How an answer body becomes the caller's record type T:
// - a record with `static T fromJson(const QJsonObject&)`;
// - a record with `static T fromDocument(const QJsonDocument&)` (any JSON);
// - a record with `static T fromBytes(const QByteArray&)` (reads the text);
// - QJsonObject itself;
// - std::optional<U>: a JSON null gives no value, anything else decodes U.
// A failure throws DecodingError.
namespace ApiDecoding {

template <typename T> struct IsOptional : std::false_type {};
template <typename U> struct IsOptional<std::optional<U>> : std::true_type { using Inner = U; };

bool isJsonNull(const QByteArray& bytes);
QJsonDocument parseDocument(const QByteArray& bytes);

template <typename T>
T decode(const QByteArray& bytes) {
    if constexpr (IsOptional<T>::value) {
        if (isJsonNull(bytes)) return std::nullopt;
        return decode<typename IsOptional<T>::Inner>(bytes);
    } else if constexpr (std::is_same_v<T, QByteArray>) {
        return bytes;  // the answer as it came, for callers that decode it elsewhere
    } else if constexpr (std::is_same_v<T, QJsonObject>) {
        return Json::parseObject(bytes);
    } else if constexpr (requires(const QByteArray& b) { { T::fromBytes(b) } -> std::same_as<T>; }) {
        return T::fromBytes(bytes);  // a record that reads the text itself
    } else if constexpr (requires(const QJsonDocument& d) { { T::fromDocument(d) } -> std::same_as<T>; }) {
        return T::fromDocument(parseDocument(bytes));
    } else {
        return T::fromJson(Json::parseObject(bytes));
    }
}

}  // namespace ApiDecoding

// Time-outs and the retry wait of the request routine (tests shorten them).
struct APIClientTiming {
    std::chrono::milliseconds timeout{60000};
    std::chrono::milliseconds timeoutWithSavedCopy{8000};
    std::chrono::milliseconds retryDelay{300};
};

// The one routine through which the system's JSON calls reach the booth web
// service: bearer token, time-outs, one retry, saved copies of cacheable
// answers, the outbox's pending edits laid over event documents, and the
// service's errors turned into APIError.
class APIClient : public QObject {
    Q_OBJECT
public:
    using QueryItems = QList<std::pair<QString, QString>>;

    using Timing = APIClientTiming;

    // `baseURL` empty means the configured service (apiBaseURL(), read at
    // every call, so a changed setting takes effect at once).
    explicit APIClient(const QUrl& baseURL = QUrl(), Timing timing = Timing(), QObject* parent = nullptr);
    ~APIClient() override;

    static APIClient& shared();

    // The configured service's API base: its web origin + "/api/v1".
    static QUrl baseURL();
    QUrl base() const { return m_baseURL.isEmpty() ? baseURL() : m_baseURL; }

    // `path` appended to `base` as path segments, with the query when given.
    // No value for a path holding an empty, "." or ".." segment: those could
    // reach another resource than the one named.
    static std::optional<QUrl> makeURL(const QUrl& base, const QString& path,
                                       const QueryItems& queryItems = {});

    template <typename T>
    QCoro::Task<T> request(QString path, QString method, std::optional<QueryItems> queryItems = std::nullopt,
                           std::optional<AnyEncodable> body = std::nullopt,
                           std::optional<QString> token = std::nullopt) {
        std::optional<T> result;
        co_await perform(std::move(path), std::move(method), std::move(queryItems), std::move(body),
                         std::move(token), [&result](const QByteArray& bytes) {
                             result = ApiDecoding::decode<T>(bytes);
                         });
        co_return std::move(*result);
    }

    QNetworkAccessManager& session() { return *m_session; }
    const Timing& timing() const { return m_timing; }

    // A request body from this size on goes out on a connection of the
    // client's own (see exchange()).
    static constexpr qsizetype ownConnectionFrom = 16 * 1024;

private:
    using Decoder = std::function<void(const QByteArray&)>;
    QCoro::Task<void> perform(QString path, QString method, std::optional<QueryItems> queryItems,
                              std::optional<AnyEncodable> body, std::optional<QString> token, Decoder decode);
    bool answerFromSavedCopy(const std::optional<QUrl>& cacheKey, const QString& path, const Decoder& decode);
    QCoro::Task<HttpOutcome> exchange(QNetworkRequest request, QByteArray method, QByteArray body,
                                      std::chrono::milliseconds timeout);

    QUrl m_baseURL;
    Timing m_timing;
    QNetworkAccessManager* m_session;
    // Kept-alive connections for large bodies, free for the next request.
    QList<UploadConnection*> m_idleConnections;
};
