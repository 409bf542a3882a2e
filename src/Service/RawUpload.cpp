#include "RawUpload.h"

#include "Core/Json.h"
#include "Model/ContentStoreResponses.h"
#include "Service/HttpTransfer.h"
#include "Service/ServiceTrust.h"
#include "Service/UploadConnection.h"

#include <QBuffer>
#include <QCoro/QCoroTask>
#include <QCoro/QCoroTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QTimer>

namespace {

constexpr std::chrono::milliseconds uploadTimeout{60000};

// One send of the body on a connection of its own (a child of `session`, so
// that the session's end cancels it): the bytes, or the file opened afresh
// and read as it goes out. The network access manager would hand a body to
// its HTTP thread 16 KiB at a time, one round trip between the threads each;
// here it goes out in large writes from this thread, with Content-Length.
QCoro::Task<HttpOutcome> sendOnce(QNetworkAccessManager& session, QUrl url, UploadConnection::Headers headers,
                                  const RawUpload& upload) {
    QBuffer bytes;
    QFile file;
    QIODevice* device = &bytes;
    if (upload.body.isFile()) {
        file.setFileName(upload.body.filePath);
        if (!file.open(QIODevice::ReadOnly)) throw APIError::server(upload.failureMessage);
        device = &file;
    } else {
        bytes.setData(upload.body.bytes);
        bytes.open(QIODevice::ReadOnly);
    }
    QPointer<UploadConnection> connection = new UploadConnection(&session);
    HttpOutcome outcome = co_await connection->post(
        std::move(url), std::move(headers), UploadConnection::StreamedBody{device, device->size()}, uploadTimeout);
    delete connection.data();
    co_return outcome;
}

// The wait before the second send: never shorter than `delay` (a precise
// timer; a coarse one may fire early), and over at once when the session
// goes, which cancels the upload.
QCoro::Task<void> retryWait(QNetworkAccessManager& session, std::chrono::milliseconds delay) {
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&session, &QObject::destroyed, &timer, [&timer] { timer.start(0); });
    timer.start(delay);
    co_await timer;
}

QString refusalText(const RawUpload& upload, const QByteArray& body) {
    if (!upload.errorFromPayload) return upload.failureMessage;
    try {
        return ErrorPayload::fromJson(Json::parseObject(body)).error;
    } catch (const DecodingError&) {
        return upload.failureMessage;
    }
}

}  // namespace

QCoro::Task<QByteArray> sendRawUpload(QNetworkAccessManager& session, RawUpload upload,
                                      std::chrono::milliseconds retryDelay) {
    // The connection reads the process's TLS defaults as they are now.
    ServiceTrust::install();
    UploadConnection::Headers headers{{"Authorization", "Bearer " + upload.token.toUtf8()},
                                      {"Content-Type", upload.contentType}};
    headers += upload.headers;

    QPointer<QNetworkAccessManager> guard(&session);
    HttpOutcome outcome = co_await sendOnce(session, upload.url, headers, upload);
    if (outcome.failure && !outcome.failure->cancelled && !outcome.bodyUnreadable) {
        co_await retryWait(session, retryDelay);
        if (!guard)
            throw TransportError({QNetworkReply::OperationCanceledError, QStringLiteral("The request was cancelled."), true});
        outcome = co_await sendOnce(*guard, upload.url, headers, upload);
    }
    if (outcome.bodyUnreadable) throw APIError::server(upload.failureMessage);
    if (outcome.failure) throw TransportError(*outcome.failure);
    if (!outcome.ok()) throw APIError::server(refusalText(upload, outcome.body));
    co_return outcome.body;
}
