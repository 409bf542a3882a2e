/*
 * Turns HTTP requests into handler calls, and results or refusals into replies. Route families put
 * themselves on a list while static objects are built, and registerAll later lets them add their
 * routes to the router, so it has to run before requests are dispatched. dispatch compares a
 * request with the routes in the order they were added, checks access and body size, and passes
 * the handler a Request that reads body, headers and session on demand. Handlers and the Body
 * readers refuse by throwing HttpError, which dispatch turns into a JSON error.
 */
#include "Router.h"

#include "Store.h"

#include <QDir>
#include <QHttpServerRequest>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QUrl>

Reply Reply::json(const QJsonObject& object, int status) {
    Reply reply;
    reply.status = status;
    reply.body = QJsonDocument(object).toJson(QJsonDocument::Compact);
    return reply;
}

Reply Reply::json(const QJsonArray& array, int status) {
    Reply reply;
    reply.status = status;
    reply.body = QJsonDocument(array).toJson(QJsonDocument::Compact);
    return reply;
}

Reply Reply::error(int status, const QString& message, const QString& code) {
    QJsonObject body{{QStringLiteral("error"), message}};
    if (!code.isEmpty()) body.insert(QStringLiteral("code"), code);
    return json(body, status);
}

Reply Reply::ok() { return json(QJsonObject{{QStringLiteral("ok"), true}}); }

// Only a reference to the HTTP request is kept, so a Request must not outlive the dispatch call
// that made it. A handler that needs data later has to copy it out.
Request::Request(const QHttpServerRequest& http, QString method, QHash<QString, QString> parameters,
                 std::optional<Session> session)
    : m_http(http), m_method(std::move(method)), m_parameters(std::move(parameters)),
      m_session(std::move(session)) {}

QUrlQuery Request::query() const { return m_http.query(); }

QByteArray Request::body() const { return m_http.body(); }

QByteArray Request::header(const QByteArray& name) const { return m_http.value(name); }

const Session& Request::session() const {
    // Reached when a handler on a Public route asks for a session, since dispatch authenticates
    // Device routes only.
    if (!m_session) throw HttpError(401, QStringLiteral("Unauthorized"), QStringLiteral("unauthorized"));
    return *m_session;
}

QJsonObject Request::jsonObject() const {
    const QByteArray bytes = body();
    // A body of nothing but whitespace also counts as empty. Required members are then reported as
    // missing by the Body readers, rather than the body as bad JSON.
    if (bytes.trimmed().isEmpty()) return {};
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        throw HttpError(400, QStringLiteral("The request body is not valid JSON."),
                        QStringLiteral("invalid_json"));
    if (!document.isObject())
        throw HttpError(400, QStringLiteral("The request body must be a JSON object."),
                        QStringLiteral("invalid_json"));
    return document.object();
}

namespace Body {

namespace {
// Never returns, so the readers can go on after a call to it as if the value had passed. The
// two-argument arg() fills both places in one pass, so a "%2" inside the key would not be
// replaced.
[[noreturn]] void invalid(const QString& key, const QString& what) {
    throw HttpError(400, QStringLiteral("\"%1\" %2.").arg(key, what), QStringLiteral("invalid_request"));
}
}  // namespace

QString requiredString(const QJsonObject& body, const QString& key) {
    const QJsonValue value = body.value(key);
    // Null is treated as missing, but an empty string passes; a caller that needs text has to
    // check for that itself.
    if (value.isUndefined() || value.isNull()) invalid(key, QStringLiteral("is required"));
    if (!value.isString()) invalid(key, QStringLiteral("must be a string"));
    return value.toString();
}

std::optional<QString> optionalString(const QJsonObject& body, const QString& key) {
    const QJsonValue value = body.value(key);
    // A missing member and an explicit null give the same result, so callers cannot tell "leave
    // it" from "clear it" here.
    if (value.isUndefined() || value.isNull()) return std::nullopt;
    if (!value.isString()) invalid(key, QStringLiteral("must be a string"));
    return value.toString();
}

std::optional<double> optionalNumber(const QJsonObject& body, const QString& key) {
    const QJsonValue value = body.value(key);
    if (value.isUndefined() || value.isNull()) return std::nullopt;
    if (!value.isDouble()) invalid(key, QStringLiteral("must be a number"));
    return value.toDouble();
}

}  // namespace Body

namespace {

QString methodName(QHttpServerRequest::Method method) {
    switch (method) {
    case QHttpServerRequest::Method::Get: return QStringLiteral("GET");
    case QHttpServerRequest::Method::Head: return QStringLiteral("HEAD");
    case QHttpServerRequest::Method::Post: return QStringLiteral("POST");
    case QHttpServerRequest::Method::Put: return QStringLiteral("PUT");
    case QHttpServerRequest::Method::Patch: return QStringLiteral("PATCH");
    case QHttpServerRequest::Method::Delete: return QStringLiteral("DELETE");
    case QHttpServerRequest::Method::Options: return QStringLiteral("OPTIONS");
    // Such a request can still match a path, and is then answered with 405 unless a route was
    // added under this very name.
    default: return QStringLiteral("OTHER");
    }
}

// The path's segments as sent, each percent-decoded on its own, so that an
// encoded "/" stays inside its segment.
QStringList pathSegments(const QUrl& url) {
    // The path has to stay encoded until it is split: "/media/a%2Fb" gives "media" and "a/b",
    // where decoding first would give three segments.
    const QString encoded = url.path(QUrl::FullyEncoded);
    QStringList segments = encoded.split(QLatin1Char('/'));
    if (!segments.isEmpty() && segments.first().isEmpty()) segments.removeFirst();
    for (QString& segment : segments) segment = QUrl::fromPercentEncoding(segment.toUtf8());
    return segments;
}

}  // namespace

void Router::add(const QString& method, const QString& pattern, Access access, Handler handler,
                 qsizetype bodyLimit) {
    QStringList segments = pattern.split(QLatin1Char('/'));
    // The leading "/" produces an empty first segment, dropped here just as pathSegments does, so
    // both lists line up. "/api/v1/events/:id" becomes four segments. A trailing "/" is not
    // dropped and counts as one more, empty segment.
    if (!segments.isEmpty() && segments.first().isEmpty()) segments.removeFirst();
    m_routes.append(Route{method, segments, access, std::move(handler), bodyLimit});
}

std::optional<Session> Router::authenticate(const QHttpServerRequest& request) const {
    const QByteArray header = request.value("Authorization");
    static const QByteArray scheme = "Bearer ";
    // The scheme is compared with its exact case and its one space; any other form counts as no
    // token at all.
    if (!header.startsWith(scheme)) return std::nullopt;
    const QString token = QString::fromUtf8(header.mid(scheme.size())).trimmed();
    if (token.isEmpty()) return std::nullopt;
    return m_store.sessionForToken(token);
}

Reply Router::dispatch(const QHttpServerRequest& request) const {
    const QString method = methodName(request.method());
    const QStringList segments = pathSegments(request.url());

    // Remembers that some route had this path, which separates a 405 from a 404 once the loop ends
    // without an answer.
    bool pathKnown = false;
    for (const Route& route : m_routes) {
        if (route.segments.size() != segments.size()) continue;
        QHash<QString, QString> parameters;
        bool matches = true;
        for (qsizetype i = 0; i < segments.size() && matches; ++i) {
            const QString& wanted = route.segments[i];
            if (wanted.startsWith(QLatin1Char(':'))) {
                // A parameter never takes an empty segment, so handlers don't see an empty id when
                // a path ends in "/".
                if (segments[i].isEmpty()) matches = false;
                else parameters.insert(wanted.mid(1), segments[i]);
            } else {
                matches = wanted == segments[i];
            }
        }
        if (!matches) continue;
        pathKnown = true;
        const bool methodMatches =
            route.method == method || (method == QLatin1String("HEAD") && route.method == QLatin1String("GET"));
        // The search goes on, because the same path may be listed again under another method. The
        // first route that fits both path and method gives the answer, so for overlapping patterns
        // the order of add() decides.
        if (!methodMatches) continue;

        try {
            std::optional<Session> session;
            // Access is checked before size, so a caller without a valid token gets a 401 however
            // large the body is.
            if (route.access == Access::Device) {
                session = authenticate(request);
                if (!session) return Reply::error(401, QStringLiteral("Unauthorized"), QStringLiteral("unauthorized"));
            }
            // A body of exactly the limit passes; with the default that is 1048576 bytes.
            if (request.body().size() > route.bodyLimit)
                return Reply::error(413, QStringLiteral("The request body is too large."),
                                    QStringLiteral("payload_too_large"));
            std::optional<PatchFault> fault;
            // Swapping with an empty optional takes the fault and disarms it in one step. PATCH
            // requests turned away above for access or size don't use it up.
            if (method == QLatin1String("PATCH")) std::swap(fault, m_nextPatchFault);
            // A status of 0 means delay only: the handler runs as usual and its reply gets the
            // delay afterwards. With any other status the handler is not called, so nothing
            // changes.
            if (fault && fault->status != 0) {
                Reply refused;
                refused.status = fault->status;
                refused.contentType = fault->contentType;
                refused.body = fault->body;
                refused.delayMs = fault->delayMs;
                return refused;
            }
            // For a HEAD request served by a GET route, the handler still sees "HEAD" as the
            // method.
            Reply reply = route.handler(Request(request, method, parameters, session));
            if (fault) reply.delayMs = fault->delayMs;
            return reply;
        } catch (const HttpError& error) {
            // HttpError is itself a std::exception, so its handler has to come first; otherwise
            // each refusal would end as a 500.
            return Reply::error(error.status, error.message, error.code);
        } catch (const std::exception& error) {
            // The cause goes to the log only, and the client gets a fixed message.
            qWarning("booth-service: %s %s failed: %s", qPrintable(method),
                     qPrintable(request.url().path()), error.what());
            return Reply::error(500, QStringLiteral("Internal server error."), QStringLiteral("internal"));
        }
    }
    if (pathKnown)
        return Reply::error(405, QStringLiteral("Method not allowed."), QStringLiteral("method_not_allowed"));
    return Reply::error(404, QStringLiteral("Not found."), QStringLiteral("not_found"));
}

QString ServiceContext::mediaDirectory() const { return QDir(dataDirectory).filePath(QStringLiteral("media")); }

namespace {
QList<RouteFamily::Registration>& registrations() {
    // A local static is built on first use, so RouteFamily objects in other source files can
    // append to it whatever order their static initialisation runs in.
    static QList<RouteFamily::Registration> list;
    return list;
}
}  // namespace

RouteFamily::RouteFamily(Registration registration) { registrations().append(registration); }

void RouteFamily::registerAll(Router& router, ServiceContext& context) {
    // The order across source files is not fixed by the language, so routes of different families
    // should not rely on being added before one another.
    for (Registration registration : registrations()) registration(router, context);
}
