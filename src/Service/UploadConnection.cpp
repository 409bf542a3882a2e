/*
 * Sends one HTTP/1.1 request at a time over a raw TCP or TLS socket that is kept for the next
 * request to the same origin. The public calls end in the private send(), which checks the input,
 * builds the head, picks or makes the socket and hands it to exchange(). There, socket signals
 * drive a set of lambdas over one coroutine frame: pump() writes, the parser reads, and whichever
 * ending comes first settles the promise that the coroutine awaits. send() then decides from the
 * result whether the socket is kept and whether a second attempt is due.
 */
#include "UploadConnection.h"

#include "Service/HttpAnswerParser.h"

#include <QIODevice>
#include <QPointer>
#include <QPromise>
#include <QSslSocket>
#include <QTimer>

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>

#include <algorithm>

namespace {

struct ExchangeResult {
    HttpOutcome outcome;
    // False unless a complete answer allows reuse, so each failure path makes send() drop the
    // socket.
    bool keepAlive = false;
    // The connection failed before a byte of an answer came.
    bool closedBeforeAnswer = false;
};

APIError::Transport transportFailure(QNetworkReply::NetworkError error, const QString& description) {
    // The last field is false because these failures are not cancellations; the cancelled outcomes
    // build the struct themselves with true there.
    return APIError::Transport{error, description, false};
}

// The socket's failure in the terms the network access manager uses, so that
// callers tell failures apart the same way for every request.
QNetworkReply::NetworkError networkError(QAbstractSocket::SocketError error) {
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError: return QNetworkReply::ConnectionRefusedError;
    case QAbstractSocket::RemoteHostClosedError: return QNetworkReply::RemoteHostClosedError;
    case QAbstractSocket::HostNotFoundError: return QNetworkReply::HostNotFoundError;
    case QAbstractSocket::SocketTimeoutError: return QNetworkReply::TimeoutError;
    case QAbstractSocket::SslHandshakeFailedError: return QNetworkReply::SslHandshakeFailedError;
    case QAbstractSocket::ProxyConnectionRefusedError: return QNetworkReply::ProxyConnectionRefusedError;
    case QAbstractSocket::ProxyNotFoundError: return QNetworkReply::ProxyNotFoundError;
    // Errors without a counterpart here keep their detail only in the description that goes with
    // them.
    default: return QNetworkReply::UnknownNetworkError;
    }
}

// The request line and headers, for a body of `bodyLength` bytes.
QByteArray requestHead(const QByteArray& method, const QUrl& url, const UploadConnection::Headers& headers,
                       qint64 bodyLength) {
    QByteArray target = url.path(QUrl::FullyEncoded).toUtf8();
    if (target.isEmpty()) target = "/";
    if (url.hasQuery()) target += '?' + url.query(QUrl::FullyEncoded).toUtf8();
    QByteArray host = url.host(QUrl::FullyEncoded).toUtf8();
    // QUrl gives an IPv6 host without its brackets, and without them its colons could not be told
    // from the one before the port.
    if (host.contains(':')) host = '[' + host + ']';
    // port() is -1 when the address names none, and the Host header then leaves it out too.
    if (url.port() != -1) host += ':' + QByteArray::number(url.port());

    QByteArray bytes = method + ' ' + target + " HTTP/1.1\r\nHost: " + host + "\r\n";
    for (const auto& [name, value] : headers) bytes += name + ": " + value + "\r\n";
    bytes += "Content-Length: " + QByteArray::number(bodyLength) + "\r\n\r\n";
    return bytes;
}

// A streamed body goes out in blocks of this size, with at most
// `streamQueued` bytes waiting in the socket: large writes, as curl makes,
// and a bounded amount of the file in memory.
constexpr qint64 streamBlock = 256 * 1024;
constexpr qint64 streamQueued = 1024 * 1024;

// One request and its answer on `socket`, connecting it first when asked:
// `request` (and then `streamed`'s device, when it has one). `cancel` is set
// to end the exchange as cancelled while it runs.
QCoro::Task<ExchangeResult> exchange(std::shared_ptr<QTcpSocket> socket, QUrl url, bool connect,
                                     QByteArray request, UploadConnection::StreamedBody streamed,
                                     std::chrono::milliseconds timeout, std::function<void()>& cancel) {
    // The lambdas below capture this frame by reference. That holds because the coroutine stays
    // suspended on the future until finish() has run, and finish() cuts the socket off from them.
    QPromise<ExchangeResult> promise;
    promise.start();
    QFuture<ExchangeResult> answered = promise.future();
    bool finished = false;
    HttpAnswerParser parser;
    // Every connection below ends with this context, before the frame goes.
    QObject context;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    watchdog.setInterval(timeout);

    // Several signals can report the same ending, such as an error followed by a disconnect. The
    // first one wins, since the promise may be finished only once. Disconnecting the socket here
    // also means that an abort() made after finish() cannot come back in through ended().
    const auto finish = [&](ExchangeResult result) {
        if (finished) return;
        finished = true;
        watchdog.stop();
        QObject::disconnect(socket.get(), nullptr, &context, nullptr);
        promise.addResult(std::move(result));
        promise.finish();
    };
    // `beforeAnswer` is what allows send() to try again, so timeouts, cancellations and oversized
    // answers pass false and are final.
    const auto fail = [&](APIError::Transport transport, bool beforeAnswer) {
        ExchangeResult result;
        result.outcome.failure = std::move(transport);
        result.closedBeforeAnswer = beforeAnswer;
        finish(std::move(result));
    };
    const bool secure = url.scheme() == QLatin1String("https");
    // Stays 0 for a body held in memory, which is already part of `request`; only streamed bytes
    // are counted.
    qint64 bodyLeft = streamed.device ? streamed.length : 0;
    // Drops the connection on a later turn: from inside one of its own
    // signals (a TLS socket's `encrypted` among them) an abort would pull
    // the connection from under the code that emitted it.
    const auto abortLater = [&socket] {
        // The captured copy of the pointer keeps the socket alive until the queued call has run,
        // even if its other owners let go first.
        QMetaObject::invokeMethod(socket.get(), [kept = socket] { kept->abort(); }, Qt::QueuedConnection);
    };
    const auto answer = [&] {
        // Every status counts as an answer, not as a failure. When a server refuses a streamed
        // upload with, say, 300 KiB still unsent, its answer is handed back, but the peer still
        // expects those bytes, so the connection cannot carry another request.
        ExchangeResult result;
        result.outcome.status = parser.status();
        result.outcome.body = parser.body();
        result.outcome.contentType = parser.header("content-type");
        // An answer that came before the whole body leaves the connection unusable.
        result.keepAlive = parser.keepAlive() && bodyLeft == 0;
        finish(std::move(result));
        if (bodyLeft > 0) abortLater();
    };
    const auto handle = [&](HttpAnswerParser::Progress progress) {
        switch (progress) {
        case HttpAnswerParser::Progress::needMore: return;
        case HttpAnswerParser::Progress::complete: answer(); return;
        case HttpAnswerParser::Progress::notHttp: {
            // No failure is set and `closedBeforeAnswer` stays false, so the caller sees only the
            // status and the request is not repeated.
            ExchangeResult result;   // status -1: not an HTTP answer
            finish(std::move(result));
            socket->abort();
            return;
        }
        case HttpAnswerParser::Progress::tooLarge:
            fail(transportFailure(QNetworkReply::ProtocolFailure, QStringLiteral("The answer is too large.")), false);
            socket->abort();
            return;
        }
    };
    // Reached from both errorOccurred and disconnected. The close can itself complete an answer,
    // because HTTP allows a body that runs until the connection ends, so the parser is asked
    // before a failure is reported.
    const auto ended = [&] {
        if (finished) return;
        if (parser.closed() == HttpAnswerParser::Progress::complete) {
            answer();
            return;
        }
        // A socket that closed without an error still reads UnknownSocketError, which is reported
        // as the remote host closing.
        const QAbstractSocket::SocketError error = socket->error();
        fail(transportFailure(error == QAbstractSocket::UnknownSocketError ? QNetworkReply::RemoteHostClosedError
                                                                            : networkError(error),
                              socket->errorString()),
             !parser.hasStarted());
    };
    QByteArray block;
    bool sending = false;
    const auto queued = [&] {
        qint64 bytes = socket->bytesToWrite();
        // On TLS, data waits in two places: plain bytes not yet encrypted and encrypted bytes not
        // yet written. Both count towards the limit.
        if (secure) bytes += static_cast<QSslSocket*>(socket.get())->encryptedBytesToWrite();
        return bytes;
    };
    // Tops the socket up from the streamed body.
    const auto pump = [&] {
        // `sending` holds the body back until the head is written; handshake traffic on a TLS
        // socket also triggers this function. The limit is checked before each block, so the queue
        // may pass it by up to one block: with 1000 KiB waiting, another 256 KiB still goes in.
        while (!finished && sending && bodyLeft > 0 && queued() < streamQueued) {
            // A body of 600 KiB goes out as 256, 256 and 88 KiB. A read may also return less than
            // wanted, so only what was got is taken off the remainder.
            const qint64 wanted = std::min(bodyLeft, streamBlock);
            if (block.size() < wanted) block.resize(wanted);
            const qint64 got = streamed.device->read(block.data(), wanted);
            // Zero means the device ended early, a negative value that it failed. Content-Length
            // has already promised the full length, so the request cannot be completed on this
            // connection.
            if (got <= 0) {
                ExchangeResult result;
                result.outcome.failure =
                    transportFailure(QNetworkReply::UnknownContentError, QStringLiteral("The body could not be read."));
                result.outcome.bodyUnreadable = true;
                finish(std::move(result));
                abortLater();
                return;
            }
            socket->write(block.constData(), got);
            bodyLeft -= got;
        }
    };
    const auto send = [&] {
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        socket->write(request);
        // Set only after the head is queued, so that no body byte can precede it.
        sending = true;
        pump();
        watchdog.start();
    };
    const auto progressed = [&] {
        // Each write or read restarts the timer, so the timeout limits silence and not the whole
        // transfer: with 30 seconds, an upload may take minutes as long as no gap gets that long.
        watchdog.start();
        pump();
    };
    // Handed out through the caller's reference and valid only while this frame lives; send()
    // empties it once the exchange returns.
    cancel = [&] {
        if (finished) return;
        fail(APIError::Transport{QNetworkReply::OperationCanceledError, QStringLiteral("The request was cancelled."), true},
             false);
        socket->abort();
    };

    QObject::connect(&watchdog, &QTimer::timeout, &context, [&] {
        fail(transportFailure(QNetworkReply::TimeoutError, QStringLiteral("The request timed out.")), false);
        socket->abort();
    });
    QObject::connect(socket.get(), &QIODevice::readyRead, &context, [&] {
        watchdog.start();
        handle(parser.feed(socket->readAll()));
    });
    QObject::connect(socket.get(), &QIODevice::bytesWritten, &context, progressed);
    QObject::connect(socket.get(), &QAbstractSocket::errorOccurred, &context, ended);
    QObject::connect(socket.get(), &QAbstractSocket::disconnected, &context, ended);

    if (secure)
        QObject::connect(static_cast<QSslSocket*>(socket.get()), &QSslSocket::encryptedBytesWritten, &context, progressed);
    if (connect) {
        const quint16 port = quint16(url.port(secure ? 443 : 80));
        if (secure) {
            auto* tls = static_cast<QSslSocket*>(socket.get());
            // On TLS the request waits for `encrypted` rather than `connected`, so it goes out
            // only once the handshake is done.
            QObject::connect(tls, &QSslSocket::encrypted, &context, send);
            tls->connectToHostEncrypted(url.host(), port);
        } else {
            QObject::connect(socket.get(), &QAbstractSocket::connected, &context, send);
            socket->connectToHost(url.host(), port);
        }
        // Covers connecting and the handshake too; send() starts it again for the request itself.
        watchdog.start();
    } else {
        send();
    }

    ExchangeResult result = co_await answered;
    co_return result;
}

}  // namespace

UploadConnection::UploadConnection(QObject* parent) : QObject(parent) {}

UploadConnection::~UploadConnection() {
    // Empty between requests. With one under way, this settles its future as cancelled, and the
    // coroutine then sees through its QPointer that the connection is gone.
    if (m_cancelExchange) m_cancelExchange();
}

QCoro::Task<HttpOutcome> UploadConnection::post(QUrl url, Headers headers, QByteArray body,
                                                std::chrono::milliseconds timeout) {
    // The empty StreamedBody has no device, which tells the private send() to use the bytes.
    co_return co_await send("POST", std::move(url), std::move(headers), std::move(body), {}, timeout);
}

QCoro::Task<HttpOutcome> UploadConnection::post(QUrl url, Headers headers, StreamedBody body,
                                                std::chrono::milliseconds timeout) {
    co_return co_await send("POST", std::move(url), std::move(headers), {}, body, timeout);
}

QCoro::Task<HttpOutcome> UploadConnection::send(QByteArray method, QUrl url, Headers headers, QByteArray body,
                                                std::chrono::milliseconds timeout) {
    co_return co_await send(std::move(method), std::move(url), std::move(headers), std::move(body), {}, timeout);
}

QCoro::Task<HttpOutcome> UploadConnection::send(QByteArray method, QUrl url, Headers headers, QByteArray bodyBytes,
                                                StreamedBody streamed, std::chrono::milliseconds timeout) {
    // A space or line break in the method would change the request line, so only letters, digits,
    // '-' and '_' pass: "PATCH" is accepted, "GET /" and an empty text are not.
    const bool isToken = !method.isEmpty() && std::all_of(method.cbegin(), method.cend(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    });
    if (!isToken) {
        HttpOutcome outcome;
        outcome.failure = transportFailure(QNetworkReply::ProtocolFailure, QStringLiteral("The request method is not valid."));
        co_return outcome;
    }
    const bool secure = url.scheme() == QLatin1String("https");
    if (!secure && url.scheme() != QLatin1String("http")) {
        HttpOutcome outcome;
        outcome.failure = transportFailure(QNetworkReply::ProtocolUnknownError,
                                           QStringLiteral("Only http and https addresses can be used."));
        co_return outcome;
    }
    for (const auto& [name, value] : headers) {
        // A line break would end the header and start another one.
        if (name.contains('\r') || name.contains('\n') || value.contains('\r') || value.contains('\n') ||
            name.contains('\0') || value.contains('\0')) {
            HttpOutcome outcome;
            outcome.failure = transportFailure(QNetworkReply::ProtocolFailure,
                                               QStringLiteral("A request header holds a line break."));
            co_return outcome;
        }
    }
    const QString origin = url.scheme() + QStringLiteral("://") + url.authority();
    const qint64 bodyLength = streamed.device ? streamed.length : bodyBytes.size();
    QByteArray request = requestHead(method, url, headers, bodyLength);
    // Joined to the head so that both go out in a single write.
    if (!streamed.device) request += bodyBytes;

    QPointer<UploadConnection> self(this);
    // Runs at most twice, as only attempt 0 can continue.
    for (int attempt = 0;; ++attempt) {
        if (!self) {
            HttpOutcome outcome;
            outcome.failure = APIError::Transport{QNetworkReply::OperationCanceledError,
                                                  QStringLiteral("The request was cancelled."), true};
            co_return outcome;
        }
        // The state shows only what the socket has noticed so far. A server's close may surface
        // only after the request is written, which is the case the second attempt is for.
        const bool reused =
            m_socket && m_origin == origin && m_socket->state() == QAbstractSocket::ConnectedState;
        if (!reused) {
            QTcpSocket* made = secure ? new QSslSocket() : new QTcpSocket();
            // The last reference can go while the socket's own code is still on the stack, so
            // deletion waits for the event loop.
            m_socket = std::shared_ptr<QTcpSocket>(made, [](QTcpSocket* socket) { socket->deleteLater(); });
            m_origin = origin;
        }
        // Needed on the second attempt as well, since the first may have read part of the device.
        if (streamed.device && !streamed.device->seek(0)) {
            HttpOutcome outcome;
            outcome.failure =
                transportFailure(QNetworkReply::UnknownContentError, QStringLiteral("The body could not be read."));
            outcome.bodyUnreadable = true;
            co_return outcome;
        }
        // A copy of its own, so the socket outlives this object if that is destroyed during the
        // exchange.
        const std::shared_ptr<QTcpSocket> socket = m_socket;
        const ExchangeResult result =
            co_await exchange(socket, url, !reused, request, streamed, timeout, m_cancelExchange);
        // The function refers to the exchange's frame, which has ended, so it must not stay
        // callable.
        if (self) m_cancelExchange = nullptr;
        const bool current = self && m_socket == socket;
        // Must come before a repeat: with the member empty, the next turn makes a new socket, and
        // `reused` is then false, so a failure there is final.
        if (current && !result.keepAlive) m_socket.reset();
        // The server had closed the kept connection: once more on a new one.
        if (reused && attempt == 0 && result.closedBeforeAnswer) continue;
        co_return result.outcome;
    }
}
