/*
 * Passes each HTTP request to the router and writes the Reply it gives back, at once or after the
 * reply's delay. handleRequest chooses between write and writeLater; both end in writeReply, which
 * puts out status line, headers and body. When an access log has been set, its line is written
 * just before the reply, so a delayed reply is logged at the moment it is sent and a reply dropped
 * because the client left is not logged.
 */
#include "BoothServer.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaEnum>
#include <QUrlQuery>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

namespace {

// valueToKey gives the enum's own spelling, such as "Get", which becomes "GET" for the log.
QByteArray methodText(const QHttpServerRequest& request) {
    return QByteArray(QMetaEnum::fromType<QHttpServerRequest::Method>().valueToKey(int(request.method()))).toUpper();
}

// Query values that carry a secret are never written to the log.
bool isSecretQueryKey(const QString& key) {
    // The words match anywhere in the key and in any case, so "accessToken" is masked, and so is a
    // harmless key such as "encoded", which contains "code".
    static const QStringList secretWords = {QStringLiteral("code"), QStringLiteral("token"),
                                            QStringLiteral("password"), QStringLiteral("secret")};
    for (const QString& word : secretWords)
        if (key.contains(word, Qt::CaseInsensitive)) return true;
    return false;
}

// Works on the list of pairs so that order and repeated keys survive: "code=1234&page=2" is logged
// as "code=-&page=2".
QString loggedQuery(const QUrl& url) {
    QUrlQuery query(url);
    QList<QPair<QString, QString>> items = query.queryItems(QUrl::FullyEncoded);
    for (auto& [key, value] : items)
        if (isSecretQueryKey(key)) value = QStringLiteral("-");
    query.setQueryItems(items);
    return query.toString(QUrl::FullyEncoded);
}

// The top-level key names of a JSON object body; none for any other body.
QJsonArray bodyKeys(const QHttpServerRequest& request) {
    QJsonArray keys;
    const QByteArray body = request.body();
    // Looking at the first byte spares parsing a body that cannot be an object, such as an array
    // or binary data.
    if (body.isEmpty() || body.front() != '{') return keys;
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (!document.isObject()) return keys;
    for (const QString& key : document.object().keys()) keys.append(key);
    return keys;
}

}  // namespace

// Copies everything the log needs into values of its own, so the result can be kept after the
// request is gone. writeLater depends on that.
BoothServer::LoggedRequest BoothServer::describe(const QHttpServerRequest& request) {
    return {.method = QString::fromLatin1(methodText(request)),
            .path = request.url().path(QUrl::FullyEncoded),
            .query = loggedQuery(request.url()),
            .contentType = QString::fromUtf8(request.value("Content-Type")),
            .size = request.body().size(),
            .keys = bodyKeys(request)};
}

bool BoothServer::setAccessLog(const QString& path) {
    auto file = std::make_unique<QFile>(path);
    // The new file is opened before the old one is let go, so a failed call leaves the current log
    // in use.
    if (!file->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) return false;
    m_accessLog = std::move(file);
    return true;
}

// Tests for a log first, because describe parses the body, which would be wasted work without one.
void BoothServer::logAccess(const QHttpServerRequest& request, int status) {
    if (m_accessLog) logAccess(describe(request), status);
}

// writeLater's timer comes here directly, so the test for a log is needed here too.
void BoothServer::logAccess(const LoggedRequest& request, int status) {
    if (!m_accessLog) return;
    const QJsonObject line{{QStringLiteral("time"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)},
                           {QStringLiteral("method"), request.method},
                           {QStringLiteral("path"), request.path},
                           {QStringLiteral("query"), request.query},
                           {QStringLiteral("status"), status},
                           {QStringLiteral("contentType"), request.contentType},
                           {QStringLiteral("size"), double(request.size)},
                           {QStringLiteral("keys"), request.keys}};
    // Compact JSON holds no line breaks, which keeps each request on one line.
    m_accessLog->write(QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n');
    m_accessLog->flush();
}

// Returning true tells Qt that the request is taken care of; on false it would call
// missingHandler. A delay of zero or less is answered at once.
bool BoothServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
    const Reply reply = m_router.dispatch(request);
    if (reply.delayMs > 0) {
        writeLater(request, socket, reply);
        return true;
    }
    logAccess(request, reply.status);
    write(request, socket, reply);
    return true;
}

void BoothServer::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) {
    logAccess(request, 404);
    write(request, socket, Reply::error(404, QStringLiteral("Not found."), QStringLiteral("not_found")));
}

void BoothServer::write(const QHttpServerRequest& request, QTcpSocket* socket, const Reply& reply) {
    QHttpServerResponder responder = makeResponder(request, socket);
    writeReply(responder, request.method() == QHttpServerRequest::Method::Head, reply);
}

void BoothServer::writeLater(const QHttpServerRequest& request, QTcpSocket* socket, const Reply& reply) {
    // The client sends nothing more on this connection before it has its
    // answer, so the request the responder refers to stays as it is; the
    // request and the responder's socket go together, so a closed
    // connection is only dropped.
    auto responder = std::make_shared<QHttpServerResponder>(makeResponder(request, socket));
    // The timer's function runs after this call has returned, so the method and the log fields are
    // read now and captured by value.
    const bool head = request.method() == QHttpServerRequest::Method::Head;
    const LoggedRequest logged = m_accessLog ? describe(request) : LoggedRequest{};
    QPointer<QTcpSocket> connection(socket);
    // Passing this as context cancels the call if the server is destroyed during the wait.
    QTimer::singleShot(reply.delayMs, this, [this, responder, head, logged, connection, reply] {
        // The QPointer turns null when the socket is deleted, so this test must come before the
        // responder is used.
        if (!connection || connection->state() != QAbstractSocket::ConnectedState) return;
        logAccess(logged, reply.status);
        writeReply(*responder, head, reply);
    });
}

// The calls must stay in this order, since the responder sends status line, headers and body as
// they come.
void BoothServer::writeReply(QHttpServerResponder& responder, bool head, const Reply& reply) {
    responder.writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(reply.status));
    responder.writeHeader("Content-Type", reply.contentType);
    responder.writeHeader("Content-Length", QByteArray::number(reply.body.size()));
    bool cacheControlGiven = false;
    for (const auto& [name, value] : reply.headers) {
        responder.writeHeader(name, value);
        cacheControlGiven = cacheControlGiven || name.compare("Cache-Control", Qt::CaseInsensitive) == 0;
    }
    // Replies are kept out of caches unless the route gave its own Cache-Control, in any letter
    // case.
    if (!cacheControlGiven) responder.writeHeader("Cache-Control", "no-store");
    // A HEAD answer carries the headers of the GET answer and no body.
    if (head) responder.writeBody(QByteArray());
    else responder.writeBody(reply.body);
}
