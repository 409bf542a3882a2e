#pragma once

#include "Router.h"

#include <QAbstractHttpServer>

// The HTTP(S) front: hands every request to the router and writes its reply.
class BoothServer : public QAbstractHttpServer {
public:
    explicit BoothServer(Router& router, QObject* parent = nullptr)
        : QAbstractHttpServer(parent), m_router(router) {}

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    void write(const QHttpServerRequest& request, QTcpSocket* socket, const Reply& reply);

    Router& m_router;
};
