#pragma once

#include "Router.h"

#include <QAbstractHttpServer>
#include <QHttpServerResponder>
#include <QFile>
#include <QJsonArray>

#include <memory>

// The HTTP(S) front: hands every request to the router and writes its reply.
class BoothServer : public QAbstractHttpServer {
public:
    explicit BoothServer(Router& router, QObject* parent = nullptr)
        : QAbstractHttpServer(parent), m_router(router) {}

    // Appends one JSON line per request to `path`: {time, method, path,
    // query, status, contentType, size, keys}, `keys` being the top-level key
    // names of a JSON object body. Never a header or a body value; query
    // values whose key names a code, token, password or secret read "-".
    // False when the file cannot be opened.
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

    struct LoggedRequest {
        QString method;
        QString path;
        QString query;
        QString contentType;
        qint64 size = 0;
        QJsonArray keys;
    };
    static LoggedRequest describe(const QHttpServerRequest& request);
    void logAccess(const QHttpServerRequest& request, int status);
    void logAccess(const LoggedRequest& request, int status);

    Router& m_router;
    std::unique_ptr<QFile> m_accessLog;
};
