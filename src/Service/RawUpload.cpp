#include "RawUpload.h"

#include "Core/Json.h"
#include "Model/ContentStoreResponses.h"
#include "Service/HttpTransfer.h"

#include <QCoro/QCoroTask>
#include <QCoro/QCoroTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

namespace {

constexpr std::chrono::milliseconds uploadTimeout{60000};

// One send of the body: the bytes, or the file opened afresh and read as it
// goes out.
QCoro::Task<HttpOutcome> sendOnce(QNetworkAccessManager& session, QNetworkRequest request, const RawUpload& upload) {
    if (!upload.body.isFile()) co_return co_await sendHttpRequest(session, request, "POST", upload.body.bytes, uploadTimeout);
    QFile file(upload.body.filePath);
    if (!file.open(QIODevice::ReadOnly)) throw APIError::server(upload.failureMessage);
    request.setHeader(QNetworkRequest::ContentLengthHeader, file.size());
    co_return co_await sendHttpRequest(session, request, "POST", &file, uploadTimeout);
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
    QNetworkRequest request(upload.url);
    request.setRawHeader("Authorization", "Bearer " + upload.token.toUtf8());
    request.setRawHeader("Content-Type", upload.contentType);
    for (const auto& [name, value] : upload.headers) request.setRawHeader(name, value);

    QPointer<QNetworkAccessManager> guard(&session);
    HttpOutcome outcome = co_await sendOnce(session, request, upload);
    if (outcome.failure && !outcome.failure->cancelled) {
        co_await retryWait(session, retryDelay);
        if (!guard)
            throw TransportError({QNetworkReply::OperationCanceledError, QStringLiteral("The request was cancelled."), true});
        outcome = co_await sendOnce(*guard, request, upload);
    }
    if (outcome.failure) throw TransportError(*outcome.failure);
    if (!outcome.ok()) throw APIError::server(refusalText(upload, outcome.body));
    co_return outcome.body;
}
