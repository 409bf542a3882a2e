#include "BoothServer.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QDateTime>
#include <QMetaEnum>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

namespace {

QByteArray methodText(const QHttpServerRequest& request) {
    return QByteArray(QMetaEnum::fromType<QHttpServerRequest::Method>().valueToKey(int(request.method()))).toUpper();
}

}  // namespace

bool BoothServer::setAccessLog(const QString& path) {
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) return false;
    m_accessLog = std::move(file);
    return true;
}

void BoothServer::logAccess(const QHttpServerRequest& request, int status) {
    logAccess(methodText(request), request.url().path(QUrl::FullyEncoded).toUtf8(), status);
}

void BoothServer::logAccess(const QByteArray& method, const QByteArray& path, int status) {
    if (!m_accessLog) return;
    const QByteArray line = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toUtf8() + ' ' + method + ' ' +
                            path + ' ' + QByteArray::number(status) + '\n';
    m_accessLog->write(line);
    m_accessLog->flush();
}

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
    const bool head = request.method() == QHttpServerRequest::Method::Head;
    const QByteArray method = methodText(request);
    const QByteArray path = request.url().path(QUrl::FullyEncoded).toUtf8();
    QPointer<QTcpSocket> connection(socket);
    QTimer::singleShot(reply.delayMs, this, [this, responder, head, method, path, connection, reply] {
        if (!connection || connection->state() != QAbstractSocket::ConnectedState) return;
        logAccess(method, path, reply.status);
        writeReply(*responder, head, reply);
    });
}

void BoothServer::writeReply(QHttpServerResponder& responder, bool head, const Reply& reply) {
    responder.writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(reply.status));
    responder.writeHeader("Content-Type", reply.contentType);
    responder.writeHeader("Content-Length", QByteArray::number(reply.body.size()));
    bool cacheControlGiven = false;
    for (const auto& [name, value] : reply.headers) {
        responder.writeHeader(name, value);
        cacheControlGiven = cacheControlGiven || name.compare("Cache-Control", Qt::CaseInsensitive) == 0;
    }
    if (!cacheControlGiven) responder.writeHeader("Cache-Control", "no-store");
    // A HEAD answer carries the headers of the GET answer and no body.
    if (head) responder.writeBody(QByteArray());
    else responder.writeBody(reply.body);
}
