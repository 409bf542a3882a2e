#include "BoothServer.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QDateTime>
#include <QMetaEnum>

bool BoothServer::setAccessLog(const QString& path) {
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) return false;
    m_accessLog = std::move(file);
    return true;
}

void BoothServer::logAccess(const QHttpServerRequest& request, int status) {
    if (!m_accessLog) return;
    const QByteArray method =
        QByteArray(QMetaEnum::fromType<QHttpServerRequest::Method>().valueToKey(int(request.method()))).toUpper();
    const QByteArray line = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toUtf8() + ' ' + method + ' ' +
                            request.url().path(QUrl::FullyEncoded).toUtf8() + ' ' + QByteArray::number(status) + '\n';
    m_accessLog->write(line);
    m_accessLog->flush();
}

bool BoothServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
    const Reply reply = m_router.dispatch(request);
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
    if (request.method() == QHttpServerRequest::Method::Head) responder.writeBody(QByteArray());
    else responder.writeBody(reply.body);
}
