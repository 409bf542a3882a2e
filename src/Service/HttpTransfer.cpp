/*
 * Sends requests through a QNetworkAccessManager and reduces each reply to one HttpOutcome. Both
 * senders prepare the request in the same way and leave the waiting to one coroutine, which runs a
 * watchdog and, when there is a limit, takes the answer out of the reply as it arrives. The
 * handlers that run during the wait share flags kept in that coroutine's frame. Once the reply has
 * ended the flags are read in a fixed order, because a request aborted here would otherwise look
 * like one cancelled from outside.
 */
#include "HttpTransfer.h"

#include <QBuffer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>

#include <algorithm>

#include <QCoro/QCoroNetworkReply>
#include <QCoro/QCoroTask>

namespace {

// The headers must be complete before this runs, since the redirect rule depends on them: with an
// Authorization header redirects stay within the origin, and without one they may go elsewhere but
// not from https down to http.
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

// Declared here because the senders come before its definition; the default arguments belong to
// this declaration only.
QCoro::Task<HttpOutcome> awaitReply(QNetworkReply* reply, std::chrono::milliseconds timeout, qint64 bodyLimit = -1,
                                    QIODevice* sink = nullptr);

// What a limited reply holds at most before it is read: the network thread
// stops reading from the connection while this much waits.
constexpr qint64 limitedReadBuffer = 64 * 1024;

}  // namespace

QCoro::Task<HttpOutcome> sendHttpRequest(QNetworkAccessManager& session, QNetworkRequest request,
                                         QByteArray method, QByteArray body,
                                         std::chrono::milliseconds timeout, qint64 bodyLimit, QIODevice* sink) {
    request = prepared(std::move(request));
    QNetworkReply* reply = nullptr;
    // A body given with GET or HEAD is not sent. DELETE goes the custom way when it has one,
    // because deleteResource() cannot carry a body.
    if (method == "GET") reply = session.get(request);
    else if (method == "HEAD") reply = session.head(request);
    else if (method == "DELETE" && body.isEmpty()) reply = session.deleteResource(request);
    else reply = session.sendCustomRequest(request, method, body);
    co_return co_await awaitReply(reply, timeout, bodyLimit, sink);
}

QCoro::Task<HttpOutcome> sendHttpRequest(QNetworkAccessManager& session, QNetworkRequest request,
                                         QByteArray method, QIODevice* body,
                                         std::chrono::milliseconds timeout) {
    co_return co_await awaitReply(session.sendCustomRequest(prepared(std::move(request)), method, body), timeout);
}

namespace {

QCoro::Task<HttpOutcome> awaitReply(QNetworkReply* reply, std::chrono::milliseconds timeout, qint64 bodyLimit,
                                    QIODevice* sink) {
    // The reply can be deleted during the wait, for instance together with its manager, and the
    // bare pointer would not show it.
    QPointer<QNetworkReply> guard(reply);
    bool timedOut = false;
    bool tooLarge = false;
    bool sinkFailed = false;
    // A limited answer is taken out of the reply as it arrives, at most one
    // byte past the limit, so neither the reply nor the outcome ever holds
    // more than the limit and the read buffer.
    QByteArray received;
    // Counted apart from `received`, which stays empty when the bytes go to a sink.
    qint64 receivedSize = 0;
    // Runs on each readyRead and once more after the end. It refers to locals of this coroutine,
    // so it must not be called once the coroutine has finished.
    const auto drain = [&, reply] {
        // After a failure the remaining bytes are left alone, also when aborting the reply leads
        // to another call.
        if (tooLarge || sinkFailed || !reply->isOpen()) return;
        while (reply->bytesAvailable() > 0) {
            // One byte more than the limit allows, to tell a full answer from one that is too
            // long. With a limit of 100 and 90 received, room is 11: 10 more bytes make exactly
            // 100 and pass, while 11 make 101 and fail.
            const qint64 room = bodyLimit + 1 - receivedSize;
            const QByteArray chunk = reply->read(std::min<qint64>(reply->bytesAvailable(), std::max<qint64>(room, 1)));
            if (chunk.isEmpty()) break;
            receivedSize += chunk.size();
            if (receivedSize > bodyLimit) {
                tooLarge = true;
                received = QByteArray();
                reply->abort();
                return;
            }
            if (sink) {
                // A short write counts as a failure, as the stored body would otherwise have a
                // gap.
                if (sink->write(chunk) != chunk.size()) {
                    sinkFailed = true;
                    reply->abort();
                    return;
                }
            } else {
                received += chunk;
            }
        }
    };
    // A limit of 0 is still a limit, one that accepts only an empty body; a negative one means
    // none.
    const bool limited = bodyLimit >= 0;
    QMetaObject::Connection reading;
    if (limited) {
        reply->setReadBufferSize(limitedReadBuffer);
        reading = QObject::connect(reply, &QIODevice::readyRead, reply, drain);
    }
    QTimer watchdog;
    watchdog.setSingleShot(true);
    watchdog.setInterval(timeout);
    QObject::connect(&watchdog, &QTimer::timeout, reply, [&timedOut, reply] {
        // Set before the abort, which can end the reply at once; the code after the wait relies on
        // this flag.
        timedOut = true;
        reply->abort();
    });
    // Each sign of progress starts the full interval again. With a time-out of 10 s, a transfer
    // that moves every 5 s can go on for minutes.
    auto restart = [&watchdog] { watchdog.start(); };
    QObject::connect(reply, &QNetworkReply::uploadProgress, &watchdog, restart);
    QObject::connect(reply, &QNetworkReply::downloadProgress, &watchdog, restart);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &watchdog, restart);
    watchdog.start();

    co_await reply;
    watchdog.stop();
    // The reply outlives this coroutine until its deferred deletion, so the connection to the
    // drain must not remain. For an unlimited answer the handle is empty and this does nothing.
    QObject::disconnect(reading);

    HttpOutcome outcome;
    // Must come before the reply is used again. A reply that has vanished is reported as
    // cancelled.
    if (!guard) {
        outcome.failure = APIError::Transport{QNetworkReply::OperationCanceledError,
                                              QStringLiteral("The request was cancelled."), true};
        co_return outcome;
    }
    // The deletion waits for the event loop, and nothing below suspends, so the reply can still be
    // read to the end of this function.
    reply->deleteLater();

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QNetworkReply::NetworkError error = reply->error();
    // Asked first, because the watchdog's abort leaves OperationCanceledError in the reply, which
    // would pass for a cancellation.
    if (timedOut) {
        outcome.failure = APIError::Transport{QNetworkReply::TimeoutError,
                                              QStringLiteral("The request timed out."), false};
        co_return outcome;
    }
    // Picks up bytes still waiting after the last readyRead. This can itself pass the limit or
    // fail the sink, so both flags are checked only afterwards.
    if (limited) drain();
    if (tooLarge) {
        outcome.failure = APIError::Transport{QNetworkReply::UnknownContentError,
                                              QStringLiteral("The answer is too large."), false};
        co_return outcome;
    }
    if (sinkFailed) {
        outcome.failure = APIError::Transport{QNetworkReply::UnknownContentError,
                                              QStringLiteral("The answer could not be stored."), false};
        co_return outcome;
    }
    // Asked before the error, since Qt also reports statuses such as 404 as errors. A 404 thus
    // comes back as an answer with status 404 and no failure.
    if (status.isValid()) {
        // An answer, whatever its status (a refused redirect included).
        outcome.status = status.toInt();
        // With a sink this is empty, as the bytes have already gone there.
        if (limited) outcome.body = std::move(received);
        else if (reply->isOpen()) outcome.body = reply->readAll();
        outcome.contentType = reply->rawHeader("Content-Type");
        co_return outcome;
    }
    if (error != QNetworkReply::NoError) {
        outcome.failure = APIError::Transport{error, reply->errorString(),
                                              error == QNetworkReply::OperationCanceledError};
        co_return outcome;
    }
    // Finished without an error and without an HTTP status: not an HTTP answer.
    if (limited) outcome.body = std::move(received);
    else if (reply->isOpen()) outcome.body = reply->readAll();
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
    // Everything else, a time-out included, may have struck after the service received the
    // request.
    default:
        return false;
    }
}
