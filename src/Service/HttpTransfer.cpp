#include "HttpTransfer.h"

#include <QBuffer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>

#include <QCoro/QCoroNetworkReply>
#include <QCoro/QCoroTask>

namespace {

QNetworkRequest prepared(QNetworkRequest request) {
    const bool carriesToken = request.hasRawHeader("Authorization");
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         carriesToken ? QNetworkRequest::SameOriginRedirectPolicy
                                      : QNetworkRequest::NoLessSafeRedirectPolicy);
    // Our own watchdog stands for the time-out, so a time-out can be told from
    // a cancellation.
    request.setTransferTimeout(0);
    return request;
}

QCoro::Task<HttpOutcome> awaitReply(QNetworkReply* reply, std::chrono::milliseconds timeout, qint64 bodyLimit = -1);

}  // namespace

QCoro::Task<HttpOutcome> sendHttpRequest(QNetworkAccessManager& session, QNetworkRequest request,
                                         QByteArray method, QByteArray body,
                                         std::chrono::milliseconds timeout, qint64 bodyLimit) {
    request = prepared(std::move(request));
    QNetworkReply* reply = nullptr;
    if (method == "GET") reply = session.get(request);
    else if (method == "HEAD") reply = session.head(request);
    else if (method == "DELETE" && body.isEmpty()) reply = session.deleteResource(request);
    else reply = session.sendCustomRequest(request, method, body);
    co_return co_await awaitReply(reply, timeout, bodyLimit);
}

QCoro::Task<HttpOutcome> sendHttpRequest(QNetworkAccessManager& session, QNetworkRequest request,
                                         QByteArray method, QIODevice* body,
                                         std::chrono::milliseconds timeout) {
    co_return co_await awaitReply(session.sendCustomRequest(prepared(std::move(request)), method, body), timeout);
}

namespace {

QCoro::Task<HttpOutcome> awaitReply(QNetworkReply* reply, std::chrono::milliseconds timeout, qint64 bodyLimit) {
    QPointer<QNetworkReply> guard(reply);
    bool timedOut = false;
    bool tooLarge = false;
    if (bodyLimit >= 0) {
        QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [&tooLarge, reply, bodyLimit](qint64 received, qint64) {
            if (received <= bodyLimit || tooLarge) return;
            tooLarge = true;
            reply->abort();
        });
    }
    QTimer watchdog;
    watchdog.setSingleShot(true);
    watchdog.setInterval(timeout);
    QObject::connect(&watchdog, &QTimer::timeout, reply, [&timedOut, reply] {
        timedOut = true;
        reply->abort();
    });
    auto restart = [&watchdog] { watchdog.start(); };
    QObject::connect(reply, &QNetworkReply::uploadProgress, &watchdog, restart);
    QObject::connect(reply, &QNetworkReply::downloadProgress, &watchdog, restart);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &watchdog, restart);
    watchdog.start();

    co_await reply;
    watchdog.stop();

    HttpOutcome outcome;
    if (!guard) {
        outcome.failure = APIError::Transport{QNetworkReply::OperationCanceledError,
                                              QStringLiteral("The request was cancelled."), true};
        co_return outcome;
    }
    reply->deleteLater();

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QNetworkReply::NetworkError error = reply->error();
    if (timedOut) {
        outcome.failure = APIError::Transport{QNetworkReply::TimeoutError,
                                              QStringLiteral("The request timed out."), false};
        co_return outcome;
    }
    if (tooLarge) {
        outcome.failure = APIError::Transport{QNetworkReply::UnknownContentError,
                                              QStringLiteral("The answer is too large."), false};
        co_return outcome;
    }
    if (status.isValid()) {
        // An answer, whatever its status (a refused redirect included).
        outcome.status = status.toInt();
        if (reply->isOpen()) outcome.body = reply->readAll();
        outcome.contentType = reply->rawHeader("Content-Type");
        co_return outcome;
    }
    if (error != QNetworkReply::NoError) {
        outcome.failure = APIError::Transport{error, reply->errorString(),
                                              error == QNetworkReply::OperationCanceledError};
        co_return outcome;
    }
    // Finished without an error and without an HTTP status: not an HTTP answer.
    if (reply->isOpen()) outcome.body = reply->readAll();
    outcome.status = -1;
    co_return outcome;
}

}  // namespace

bool neverLeft(const APIError::Transport& transport) {
    switch (transport.error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::SslHandshakeFailedError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError:
        return true;
    default:
        return false;
    }
}
