#include "UploadConnection.h"

#include "Service/HttpAnswerParser.h"

#include <QPointer>
#include <QPromise>
#include <QSslSocket>
#include <QTimer>

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>

namespace {

struct ExchangeResult {
    HttpOutcome outcome;
    bool keepAlive = false;
    // The connection failed before a byte of an answer came.
    bool closedBeforeAnswer = false;
};

APIError::Transport transportFailure(QNetworkReply::NetworkError error, const QString& description) {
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
    default: return QNetworkReply::UnknownNetworkError;
    }
}

QByteArray requestBytes(const QUrl& url, const UploadConnection::Headers& headers, const QByteArray& body) {
    QByteArray target = url.path(QUrl::FullyEncoded).toUtf8();
    if (target.isEmpty()) target = "/";
    if (url.hasQuery()) target += '?' + url.query(QUrl::FullyEncoded).toUtf8();
    QByteArray host = url.host(QUrl::FullyEncoded).toUtf8();
    if (host.contains(':')) host = '[' + host + ']';
    if (url.port() != -1) host += ':' + QByteArray::number(url.port());

    QByteArray bytes = "POST " + target + " HTTP/1.1\r\nHost: " + host + "\r\n";
    for (const auto& [name, value] : headers) bytes += name + ": " + value + "\r\n";
    bytes += "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n";
    bytes += body;
    return bytes;
}

// One request and its answer on `socket`, connecting it first when asked.
QCoro::Task<ExchangeResult> exchange(std::shared_ptr<QTcpSocket> socket, QUrl url, bool connect,
                                     QByteArray request, std::chrono::milliseconds timeout) {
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

    const auto finish = [&](ExchangeResult result) {
        if (finished) return;
        finished = true;
        watchdog.stop();
        QObject::disconnect(socket.get(), nullptr, &context, nullptr);
        promise.addResult(std::move(result));
        promise.finish();
    };
    const auto fail = [&](APIError::Transport transport, bool beforeAnswer) {
        ExchangeResult result;
        result.outcome.failure = std::move(transport);
        result.closedBeforeAnswer = beforeAnswer;
        finish(std::move(result));
    };
    const auto answer = [&] {
        ExchangeResult result;
        result.outcome.status = parser.status();
        result.outcome.body = parser.body();
        result.outcome.contentType = parser.header("content-type");
        result.keepAlive = parser.keepAlive();
        finish(std::move(result));
    };
    const auto handle = [&](HttpAnswerParser::Progress progress) {
        switch (progress) {
        case HttpAnswerParser::Progress::needMore: return;
        case HttpAnswerParser::Progress::complete: answer(); return;
        case HttpAnswerParser::Progress::notHttp: {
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
    const auto ended = [&] {
        if (finished) return;
        if (parser.closed() == HttpAnswerParser::Progress::complete) {
            answer();
            return;
        }
        const QAbstractSocket::SocketError error = socket->error();
        fail(transportFailure(error == QAbstractSocket::UnknownSocketError ? QNetworkReply::RemoteHostClosedError
                                                                            : networkError(error),
                              socket->errorString()),
             !parser.hasStarted());
    };
    const auto send = [&] {
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        socket->write(request);
        watchdog.start();
    };
    const auto progressed = [&] { watchdog.start(); };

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

    const bool secure = url.scheme() == QLatin1String("https");
    if (connect) {
        const quint16 port = quint16(url.port(secure ? 443 : 80));
        if (secure) {
            auto* tls = static_cast<QSslSocket*>(socket.get());
            QObject::connect(tls, &QSslSocket::encrypted, &context, send);
            tls->connectToHostEncrypted(url.host(), port);
        } else {
            QObject::connect(socket.get(), &QAbstractSocket::connected, &context, send);
            socket->connectToHost(url.host(), port);
        }
        watchdog.start();
    } else {
        send();
    }

    ExchangeResult result = co_await answered;
    co_return result;
}

}  // namespace

UploadConnection::UploadConnection(QObject* parent) : QObject(parent) {}

UploadConnection::~UploadConnection() = default;

QCoro::Task<HttpOutcome> UploadConnection::post(QUrl url, Headers headers, QByteArray body,
                                                std::chrono::milliseconds timeout) {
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
    const QByteArray request = requestBytes(url, headers, body);

    QPointer<UploadConnection> self(this);
    for (int attempt = 0;; ++attempt) {
        if (!self) {
            HttpOutcome outcome;
            outcome.failure = APIError::Transport{QNetworkReply::OperationCanceledError,
                                                  QStringLiteral("The request was cancelled."), true};
            co_return outcome;
        }
        const bool reused =
            m_socket && m_origin == origin && m_socket->state() == QAbstractSocket::ConnectedState;
        if (!reused) {
            QTcpSocket* made = secure ? new QSslSocket() : new QTcpSocket();
            m_socket = std::shared_ptr<QTcpSocket>(made, [](QTcpSocket* socket) { socket->deleteLater(); });
            m_origin = origin;
        }
        const std::shared_ptr<QTcpSocket> socket = m_socket;
        const ExchangeResult result = co_await exchange(socket, url, !reused, request, timeout);
        const bool current = self && m_socket == socket;
        if (current && !result.keepAlive) m_socket.reset();
        // The server had closed the kept connection: once more on a new one.
        if (reused && attempt == 0 && result.closedBeforeAnswer) continue;
        co_return result.outcome;
    }
}
