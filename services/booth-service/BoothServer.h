#pragma once

#include "Router.h"

#include <QAbstractHttpServer>
#include <QHttpServerResponder>
#include <QFile>

#include <memory>

// The HTTP(S) front: hands every request to the router and writes its reply.
class BoothServer : public QAbstractHttpServer {
public:
    explicit BoothServer(Router& router, QObject* parent = nullptr)
        : QAbstractHttpServer(parent), m_router(router) {}

    // Appends one line per request to `path` ("<UTC time> <METHOD> <path>
    // <status>"; the query is left out, so no code or token in a query
    // reaches the file). False when the file cannot be opened.
    bool setAccessLog(const QString& path);

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    void write(const QHttpServerRequest& request, QTcpSocket* socket, const Reply& reply);
    static void writeReply(QHttpServerResponder& responder, bool head, const Reply& reply);
    // Keeps the request's responder and writes the reply once its delay is
    // over, unless the client has gone by then.
    void writeLater(const QHttpServerRequest& request, QTcpSocket* socket, const Reply& reply);

    void logAccess(const QHttpServerRequest& request, int status);
    void logAccess(const QByteArray& method, const QByteArray& path, int status);

    Router& m_router;
    std::unique_ptr<QFile> m_accessLog;
};
