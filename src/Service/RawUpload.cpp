#include "RawUpload.h"

#include "Service/HttpTransfer.h"

#include <QCoro/QCoroTask>
#include <QCoro/QCoroTimer>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QPointer>

QCoro::Task<QByteArray> sendRawUpload(QNetworkAccessManager& session, RawUpload upload,
                                      std::chrono::milliseconds retryDelay) {
    QNetworkRequest request(upload.url);
    request.setRawHeader("Authorization", "Bearer " + upload.token.toUtf8());
    request.setRawHeader("Content-Type", upload.contentType);
    for (const auto& [name, value] : upload.headers) request.setRawHeader(name, value);

    QPointer<QNetworkAccessManager> guard(&session);
    constexpr std::chrono::milliseconds timeout{60000};
    HttpOutcome outcome = co_await sendHttpRequest(session, request, "POST", upload.body, timeout);
    if (outcome.failure && !outcome.failure->cancelled) {
        co_await QCoro::sleepFor(retryDelay);
        if (!guard)
            throw TransportError({QNetworkReply::OperationCanceledError, QStringLiteral("The request was cancelled."), true});
        outcome = co_await sendHttpRequest(*guard, request, "POST", upload.body, timeout);
    }
    if (outcome.failure) throw TransportError(*outcome.failure);
    if (!outcome.ok()) throw APIError::server(upload.failureMessage);
    co_return outcome.body;
}
