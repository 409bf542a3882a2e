#pragma once

#include "Core/UploadBody.h"
#include "Service/APIError.h"
#include "Service/HttpTransfer.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QUrl>

#include <chrono>

// A file sent as the whole body of one POST, outside the request routine
// (cover images, event assets, template designs, fonts).
struct RawUpload {
    QUrl url;
    QByteArray contentType;
    UploadBody body;
    QString token;
    QList<QPair<QByteArray, QByteArray>> headers;  // further headers
    // The service's refusal, whatever the status: a fixed text of the caller.
    QString failureMessage;
    // With this set, a refusal whose body is {"error": text} shows that text
    // instead (401 included); `failureMessage` stays for any other body.
    bool errorFromPayload = false;
};

// Sends the upload; after a failure before any answer, waits `retryDelay`
// and sends it once more. Each send has a connection of its own and carries
// the body with its Content-Length; a file body is opened for each send and
// read as it goes out. A file that cannot be opened, or that cannot be read
// to the length it had when opened, fails as the service's refusal (the
// service never sees a whole body then). Redirects are not followed: a 3xx
// answer is a refusal. Destroying `session` cancels the upload: a send under
// way ends, and the wait ends at once with no second send. Returns the body of a 2xx answer.
// Throws TransportError, the network's own failure (two failed sends, or
// cancelled), and APIError::server(failureMessage) (or the refusal's own
// text, see errorFromPayload) for any other answer.
QCoro::Task<QByteArray> sendRawUpload(QNetworkAccessManager& session, RawUpload upload,
                                      std::chrono::milliseconds retryDelay);
