// The network side of IPPClient: POSTs of IPP requests and the PPD GET, with
// the 60 s time-out and the 16 MiB cap on what comes back.

#include "IPPClient.h"

#include "Service/HttpTransfer.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QThreadStorage>
#include <QTimer>

#include <QCoro/QCoroNetworkReply>
#include <QCoro/QCoroTask>

namespace {

// One session per thread: a network access manager serves only its own thread.
QNetworkAccessManager& ippSession() {
    static QThreadStorage<QNetworkAccessManager*> sessions;
    if (!sessions.hasLocalData()) sessions.setLocalData(new QNetworkAccessManager);
    return *sessions.localData();
}

// Below HTTP: the connection, the proxy or the exchange itself failed.
bool isTransportFailure(QNetworkReply::NetworkError error) {
    return (error > QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied) ||
           error == QNetworkReply::ProtocolFailure;
}

struct IPPHttpAnswer {
    int status = -1;   // -1: the answer was not HTTP
    QByteArray body;
};

// Sends one request and gathers its answer up to the body cap. `timeout` is
// the longest the exchange may go without sending or receiving anything.
// Throws TransportError when no whole answer came, IPPError::badResponse
// when the body outgrows the cap.
QCoro::Task<IPPHttpAnswer> exchangeIPPHttp(QNetworkRequest request, QByteArray method, QByteArray body,
                                           std::chrono::milliseconds timeout) {
    request.setTransferTimeout(0);
    QNetworkAccessManager& session = ippSession();
    QNetworkReply* reply = method == "GET" ? session.get(request) : session.post(request, body);
    body = QByteArray();   // the reply holds the upload now

    QPointer<QNetworkReply> guard(reply);
    bool timedOut = false;
    bool tooLarge = false;
    QByteArray received;

    QTimer watchdog;
    watchdog.setSingleShot(true);
    watchdog.setInterval(timeout);
    QObject::connect(&watchdog, &QTimer::timeout, reply, [&timedOut, reply] {
        timedOut = true;
        reply->abort();
    });
    const auto restart = [&watchdog] { watchdog.start(); };
    QObject::connect(reply, &QNetworkReply::uploadProgress, &watchdog, restart);
    QObject::connect(reply, &QNetworkReply::downloadProgress, &watchdog, restart);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [&tooLarge, reply] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > IPPClient::maximumBodySize) {
            tooLarge = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QIODevice::readyRead, reply, [&tooLarge, &received, reply] {
        if (tooLarge) return;
        if (received.size() + reply->bytesAvailable() > IPPClient::maximumBodySize) {
            tooLarge = true;
            reply->abort();
            return;
        }
        received += reply->readAll();
    });
    watchdog.start();

    co_await reply;
    watchdog.stop();
    if (!guard) throw TransportError({QNetworkReply::OperationCanceledError, QStringLiteral("The request was cancelled."), true});
    reply->deleteLater();

    if (tooLarge) throw IPPError::badResponse();
    if (timedOut) throw TransportError({QNetworkReply::TimeoutError, QStringLiteral("The request timed out."), false});
    const QNetworkReply::NetworkError error = reply->error();
    if (isTransportFailure(error)) throw TransportError({error, reply->errorString(), false});

    IPPHttpAnswer answer;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid()) answer.status = status.toInt();
    else if (error != QNetworkReply::NoError) throw TransportError({error, reply->errorString(), false});
    if (reply->isOpen()) {
        if (received.size() + reply->bytesAvailable() > IPPClient::maximumBodySize) throw IPPError::badResponse();
        received += reply->readAll();
    }
    answer.body = std::move(received);
    co_return answer;
}

}  // namespace

namespace IPPClient {

std::optional<QUrl> httpURL(const QUrl& printerURL) {
    if (!printerURL.isValid() || printerURL.host().isEmpty()) return std::nullopt;
    QUrl url = printerURL;
    url.setScheme(QStringLiteral("http"));
    if (url.port() == 443) url.setPort(631);
    if (!url.isValid()) return std::nullopt;
    return url;
}

QCoro::Task<QByteArray> send(QByteArray request, QUrl printerURL, std::chrono::milliseconds timeout) {
    const std::optional<QUrl> url = httpURL(printerURL);
    if (!url) throw IPPError::invalidPrinterURL();
    QNetworkRequest httpRequest(*url);
    httpRequest.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/ipp"));
    const IPPHttpAnswer answer = co_await exchangeIPPHttp(httpRequest, "POST", std::move(request), timeout);
    if (answer.status < 0) throw IPPError::badResponse();
    if (answer.status < 200 || answer.status > 299) throw IPPError::httpError(answer.status);
    co_return answer.body;
}

QCoro::Task<IPPJobResult> printJob(QUrl printerURL, QByteArray jpegData, std::optional<QString> media,
                                   std::optional<QString> printQuality, QString qualityJobAttribute,
                                   QString jobName) {
    QByteArray request = printJobRequest(nextRequestID(), printerURL, jpegData, media, printQuality,
                                         qualityJobAttribute, jobName);
    jpegData = QByteArray();
    const QByteArray reply = co_await send(std::move(request), printerURL);
    const std::optional<ParsedResponse> parsed = parse(reply);
    if (!parsed) throw IPPError::badResponse();
    co_return IPPJobResult{parsed->statusCode <= 0x00FF, parsed->statusMessage, parsed->jobID};
}

QCoro::Task<PrinterStatusInfo> getPrinterStatus(QUrl printerURL) {
    const QByteArray reply = co_await send(printerStatusRequest(nextRequestID(), printerURL), printerURL);
    co_return statusInfo(parseAllValues(reply));
}

QCoro::Task<AttributeValues> getPrinterAttributes(QUrl printerURL, QStringList requestedAttributes) {
    const QByteArray reply =
        co_await send(printerAttributesRequest(nextRequestID(), printerURL, requestedAttributes), printerURL);
    co_return parseAttributeLists(reply);
}

QCoro::Task<QString> getPPD(QUrl printerURL) {
    std::optional<QUrl> url = httpURL(printerURL);
    if (!url) throw IPPError::invalidPrinterURL();
    QString path = url->path(QUrl::FullyEncoded);
    while (path.endsWith(QLatin1Char('/'))) path.chop(1);
    if (path.isEmpty()) throw IPPError::invalidPrinterURL();
    url->setPath(path + QStringLiteral(".ppd"), QUrl::TolerantMode);
    const IPPHttpAnswer answer =
        co_await exchangeIPPHttp(QNetworkRequest(*url), "GET", QByteArray(), requestTimeout);
    if (answer.status < 200 || answer.status > 299) throw IPPError::httpError(answer.status);
    co_return ppdText(answer.body);
}

}  // namespace IPPClient
