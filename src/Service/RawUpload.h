#pragma once

#include "Service/APIError.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QUrl>

#include <chrono>
#include <stdexcept>

class QNetworkAccessManager;

namespace QCoro {
template <typename T> class Task;
}

// The transport failure of a raw upload, passed on as the network layer
// reported it (not turned into the request routine's network error).
class TransportError : public std::runtime_error {
public:
    explicit TransportError(const APIError::Transport& transport);
    const APIError::Transport& transport() const { return m_transport; }
    bool isCancellation() const { return m_transport.cancelled; }

private:
    APIError::Transport m_transport;
};

// A file sent as the whole body of one POST, outside the request routine
// (cover images, event assets, template designs, fonts).
struct RawUpload {
    QUrl url;
    QByteArray contentType;
    QByteArray body;
    QString token;
    QList<QPair<QByteArray, QByteArray>> headers;  // further headers
    // The service's refusal, whatever the status: a fixed text of the caller.
    QString failureMessage;
};

// Sends the upload; after a failure before any answer, waits `retryDelay`
// and sends it once more. Returns the body of a 2xx answer. Throws
// TransportError (two failed sends, or cancelled while waiting) and
// APIError::server(failureMessage) for any other answer.
QCoro::Task<QByteArray> sendRawUpload(QNetworkAccessManager& session, RawUpload upload,
                                      std::chrono::milliseconds retryDelay);
