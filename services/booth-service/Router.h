#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <QUrlQuery>

#include <functional>
#include <optional>
#include <stdexcept>

class QHttpServerRequest;
class Store;

// Who may call a route.
enum class Access {
    Public,  // no token looked at
    Device,  // a valid device token ("Authorization: Bearer <token>") is required
};

// The signed-in device behind a request's token.
struct Session {
    QString accountId;
    QString deviceId;
};

// One answer. Every API answer is JSON; media files and the web page carry
// their own content type.
struct Reply {
    int status = 200;
    QByteArray contentType = "application/json";
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
    // Held back this long before it is written, as a slow service answers;
    // the server answers other connections meanwhile.
    int delayMs = 0;

    static Reply json(const QJsonObject& object, int status = 200);
    static Reply json(const QJsonArray& array, int status = 200);
    // A refusal: {"error": message, "code": code}; the code is left out when empty.
    static Reply error(int status, const QString& message, const QString& code = {});
    static Reply ok();  // {"ok": true}
};

// Thrown by a handler (or the helpers below) to answer with a refusal.
struct HttpError : std::runtime_error {
    HttpError(int status, const QString& message, const QString& code = {})
        : std::runtime_error(message.toStdString()), status(status), message(message), code(code) {}
    int status;
    QString message;
    QString code;
};

// What a handler sees of a request.
class Request {
public:
    Request(const QHttpServerRequest& http, QString method, QHash<QString, QString> parameters,
            std::optional<Session> session);

    const QHttpServerRequest& http() const { return m_http; }
    const QString& method() const { return m_method; }
    // A path parameter (":name" in the pattern), percent-decoded.
    QString parameter(const QString& name) const { return m_parameters.value(name); }
    QUrlQuery query() const;
    QByteArray body() const;
    QByteArray header(const QByteArray& name) const;
    // The session of a device route (always set there).
    const Session& session() const;

    // The body as a JSON object; an empty body counts as {}. Throws HttpError
    // 400 when the body is no JSON or not an object.
    QJsonObject jsonObject() const;

private:
    const QHttpServerRequest& m_http;
    QString m_method;
    QHash<QString, QString> m_parameters;
    std::optional<Session> m_session;
};

// Reads members of a request body, failing with a 400 that names the member.
namespace Body {
QString requiredString(const QJsonObject& body, const QString& key);
std::optional<QString> optionalString(const QJsonObject& body, const QString& key);
std::optional<double> optionalNumber(const QJsonObject& body, const QString& key);
}  // namespace Body

using Handler = std::function<Reply(const Request&)>;

// Maps method and path onto handlers. Patterns are full paths whose segments
// are literal or ":name"; a parameter matches exactly one percent-decoded
// segment, so an id holding "/" or ".." never reaches another route.
class Router {
public:
    static constexpr qsizetype defaultBodyLimit = 1024 * 1024;

    explicit Router(Store& store) : m_store(store) {}

    void add(const QString& method, const QString& pattern, Access access, Handler handler,
             qsizetype bodyLimit = defaultBodyLimit);

    // Shorthand for a path under the API base "/api/v1/".
    static QString api(const QString& path) { return QStringLiteral("/api/v1/") + path; }

    Reply dispatch(const QHttpServerRequest& request) const;

    // A test's fault for the next PATCH, armed through "POST /test/next-patch"
    // when the service runs with --test-controls: with a status the PATCH is
    // answered with it (and `body`) and changes nothing; otherwise it is
    // applied and its answer held back `delayMs`. Used once.
    struct PatchFault {
        int delayMs = 0;
        int status = 0;
        QByteArray contentType = "application/json";
        QByteArray body;
    };
    void armNextPatchFault(const PatchFault& fault) const { m_nextPatchFault = fault; }

private:
    struct Route {
        QString method;
        QStringList segments;
        Access access;
        Handler handler;
        qsizetype bodyLimit;
    };
    std::optional<Session> authenticate(const QHttpServerRequest& request) const;

    Store& m_store;
    QList<Route> m_routes;
    mutable std::optional<PatchFault> m_nextPatchFault;
};

// Shared state the route families need.
struct ServiceContext {
    Store& store;
    QString dataDirectory;
    QString origin;  // e.g. "https://127.0.0.1:43210", set once listening

    QString mediaDirectory() const;
    // The public URL of a hosted media file.
    QString mediaUrl(const QString& mediaId) const {
        return origin + QStringLiteral("/media/") + QString::fromLatin1(QUrl::toPercentEncoding(mediaId));
    }
};

// A family of routes registers itself from its own file:
//   static const RouteFamily events([](Router& router, ServiceContext& context) { ... });
// so adding endpoints needs no edit anywhere else.
class RouteFamily {
public:
    using Registration = void (*)(Router&, ServiceContext&);
    explicit RouteFamily(Registration registration);
    static void registerAll(Router& router, ServiceContext& context);
};
