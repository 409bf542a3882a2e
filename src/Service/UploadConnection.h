#pragma once

#include "Service/HttpTransfer.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>

class QIODevice;
class QTcpSocket;

// One kept-alive HTTP/1.1 connection for requests with a large body (the
// upload queue's chunks, the request routine's large JSON bodies). The
// network access manager leaves Nagle's algorithm on and writes a body in
// 16 KiB pieces, so every 512 KiB chunk sat waiting for the peer's delayed
// acknowledgements; here a request goes out in one write with TCP_NODELAY
// set. HTTPS verifies the peer with the process's default TLS configuration,
// as every other request does; redirects are not followed (the answer is
// handed back as it came).
//
// Requests go one at a time. A request on a kept connection that the server
// had closed in the meantime is sent once more on a new connection, before
// any answer was read; the chunk requests may be sent twice. Destroying the
// connection ends a request under way as cancelled.
class UploadConnection : public QObject {
public:
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    // A body read from `device` as it goes out: `length` bytes from its start,
    // sent with that Content-Length. The device stays open until the request
    // has ended; only a few hundred KiB of it are held at a time.
    struct StreamedBody {
        QIODevice* device = nullptr;
        qint64 length = 0;
    };

    explicit UploadConnection(QObject* parent = nullptr);
    ~UploadConnection() override;

    // `timeout` is the longest the request may go without sending or
    // receiving anything. Answers of any status come back as they are; an
    // answer that is not HTTP has status -1.
    QCoro::Task<HttpOutcome> post(QUrl url, Headers headers, QByteArray body, std::chrono::milliseconds timeout);
    // The same with the body streamed from its device. A device that ends or
    // fails before `length` bytes ends the request: the connection is dropped
    // (the peer never sees a whole body) and the outcome's `bodyUnreadable`
    // is set. A request sent once more reads the device again from its start.
    QCoro::Task<HttpOutcome> post(QUrl url, Headers headers, StreamedBody body, std::chrono::milliseconds timeout);
    // The same as post() with another method (a token such as "PATCH"; any
    // other text fails before anything is sent).
    QCoro::Task<HttpOutcome> send(QByteArray method, QUrl url, Headers headers, QByteArray body,
                                  std::chrono::milliseconds timeout);

private:
    QCoro::Task<HttpOutcome> send(QByteArray method, QUrl url, Headers headers, QByteArray bodyBytes,
                                  StreamedBody streamed, std::chrono::milliseconds timeout);

    std::shared_ptr<QTcpSocket> m_socket;
    QString m_origin;   // scheme, host and port of the kept connection
    std::function<void()> m_cancelExchange;   // set while a request is under way
};
