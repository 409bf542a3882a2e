#include "BoothServer.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>

bool BoothServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
    write(request, socket, m_router.dispatch(request));
    return true;
}

void BoothServer::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) {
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
