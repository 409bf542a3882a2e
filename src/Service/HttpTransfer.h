#pragma once

#include "Service/APIError.h"

#include <QByteArray>
#include <QNetworkRequest>

#include <chrono>
#include <optional>

class QIODevice;
class QNetworkAccessManager;

namespace QCoro {
template <typename T> class Task;
}

// One HTTP exchange: either a transport failure or an answer with its status.
struct HttpOutcome {
    std::optional<APIError::Transport> failure;   // set: nothing usable came back
    int status = -1;                              // -1: the answer was not HTTP
    QByteArray body;
    QByteArray contentType;
    // With `failure`: the request's own body could not be read to its end.
    bool bodyUnreadable = false;

    bool ok() const { return !failure && status >= 200 && status <= 299; }
};

// Sends one request and waits for it. `timeout` is the longest the request
// may wait without sending or receiving data. A request that carries an
// "Authorization" header only follows redirects within its own origin; a
// redirect elsewhere comes back as the 3xx answer itself.
//
// With a `bodyLimit` of 0 or more the answer is read as it arrives, through
// a small read buffer, never more than the limit plus one byte: an answer
// that goes past the limit is abandoned at that byte and comes back as a
// transport failure with no body (whatever was read of it is freed). With a
// `sink` as well, the body is written there as it is read instead of into the
// outcome's `body` (the caller discards what it holds when the outcome is no
// success); the sink must stay open until the request has ended.
QCoro::Task<HttpOutcome> sendHttpRequest(QNetworkAccessManager& session, QNetworkRequest request,
                                         QByteArray method, QByteArray body,
                                         std::chrono::milliseconds timeout, qint64 bodyLimit = -1,
                                         QIODevice* sink = nullptr);
// The same with a body read from `body` as it is sent; the device must stay
// open until the request has ended.
QCoro::Task<HttpOutcome> sendHttpRequest(QNetworkAccessManager& session, QNetworkRequest request,
                                         QByteArray method, QIODevice* body,
                                         std::chrono::milliseconds timeout);

// True when a failed request provably never reached the service (refused
// connection, unknown host, failed TLS handshake), so that sending it again
// cannot run it twice.
bool neverLeft(const APIError::Transport& transport);

#include <stdexcept>

// A request that got no usable answer at all, for transfers that report the
// platform's own failure (sign-in); `what()` is its description.
class TransportError : public std::runtime_error {
public:
    explicit TransportError(APIError::Transport transport)
        : std::runtime_error(transport.description.toStdString()), m_transport(std::move(transport)) {}
    const APIError::Transport& transport() const { return m_transport; }

private:
    APIError::Transport m_transport;
};
