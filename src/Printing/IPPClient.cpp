// The network side of IPPClient: POSTs of IPP requests and the PPD GET, each
// on a connection of its own, with the 60 s time-out and the 16 MiB cap on
// what comes back.
//
// Not the network access manager: it leaves Nagle's algorithm on and writes a
// body in 16 KiB pieces, so a 2 MB Print-Job sat waiting for the printer's
// delayed acknowledgements (seven times slower than libcups on loopback).
// Here the head and the body go out at once with TCP_NODELAY set.

#include "IPPClient.h"

#include "Service/HttpAnswerParser.h"
#include "Service/HttpTransfer.h"

#include <QFuture>
#include <QPromise>
#include <QTcpSocket>
#include <QTimer>

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>

namespace {

// An answer that was not HTTP keeps these defaults; send() reports it as a bad response, getPPD()
// as an HTTP error with status -1.
struct IPPHttpAnswer {
    int status = -1;   // -1: the answer was not HTTP
    QByteArray body;
};

// Gives socket failures the error codes of the network access manager, which TransportError
// carries; those without a counterpart here become UnknownNetworkError.
QNetworkReply::NetworkError ippNetworkError(QAbstractSocket::SocketError error) {
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError: return QNetworkReply::ConnectionRefusedError;
    case QAbstractSocket::RemoteHostClosedError: return QNetworkReply::RemoteHostClosedError;
    case QAbstractSocket::HostNotFoundError: return QNetworkReply::HostNotFoundError;
    case QAbstractSocket::SocketTimeoutError: return QNetworkReply::TimeoutError;
    default: return QNetworkReply::UnknownNetworkError;
    }
}

// Builds the request line and headers. The path and query stay percent-encoded, and an empty path
// becomes "/". For host fe80::1%eth0 and port 631 the header reads "Host: [fe80::1]:631"; a URL
// without a port adds none.
QByteArray ippRequestHead(const QUrl& url, const QByteArray& method, qint64 bodySize) {
    QByteArray target = url.path(QUrl::FullyEncoded).toUtf8();
    if (target.isEmpty()) target = "/";
    if (url.hasQuery()) target += '?' + url.query(QUrl::FullyEncoded).toUtf8();
    // The Host header names an IPv6 host in brackets, without its zone.
    QByteArray host = url.host(QUrl::FullyEncoded).toUtf8();
    if (const qsizetype zone = host.indexOf('%'); zone >= 0) host.truncate(zone);
    if (host.contains(':')) host = '[' + host + ']';
    if (url.port() != -1) host += ':' + QByteArray::number(url.port());
    QByteArray head = method + ' ' + target + " HTTP/1.1\r\nHost: " + host + "\r\n";
    if (method == "POST") {
        head += "Content-Type: application/ipp\r\nContent-Length: " + QByteArray::number(bodySize) + "\r\n";
    }
    // Each connection carries a single exchange, so the server is asked to close it afterwards.
    return head + "Connection: close\r\n\r\n";
}

// One request and its answer on a connection of its own. `timeout` is the
// longest the exchange may go without sending or receiving anything. Throws
// TransportError when no whole answer came, IPPError::badResponse when the
// body outgrows the cap.
QCoro::Task<IPPHttpAnswer> exchangeIPPHttp(QUrl url, QByteArray method, QByteArrayList body,
                                           std::chrono::milliseconds timeout) {
    enum class End { open, answered, notHttp, tooLarge, timedOut, failed };
    End end = End::open;
    QTcpSocket socket;
    HttpAnswerParser parser(IPPClient::maximumBodySize);
    // Bridges the socket's signals to the coroutine: finish() completes this promise, and the
    // await below resumes on its future.
    QPromise<void> ended;
    ended.start();
    QFuture<void> endedFuture = ended.future();
    QTimer watchdog;
    watchdog.setSingleShot(true);
    watchdog.setInterval(timeout);

    // Only the first ending counts. Disconnecting the socket keeps its later signals from feeding
    // the parser or changing the outcome. The lambdas refer to locals of the coroutine frame,
    // which stay valid while it is suspended.
    const auto finish = [&](End how) {
        if (end != End::open) return;
        end = how;
        watchdog.stop();
        QObject::disconnect(&socket, nullptr, nullptr, nullptr);
        ended.finish();
    };
    const auto take = [&](HttpAnswerParser::Progress progress) {
        switch (progress) {
        case HttpAnswerParser::Progress::needMore: return;
        case HttpAnswerParser::Progress::complete: finish(End::answered); return;
        case HttpAnswerParser::Progress::notHttp: finish(End::notHttp); return;
        case HttpAnswerParser::Progress::tooLarge: finish(End::tooLarge); return;
        }
    };
    // Handles both a disconnect and a socket error. Bytes still buffered are parsed first, because
    // a server may send its answer and close at once; then the parser decides whether what came is
    // a whole answer despite the close.
    const auto closed = [&] {
        if (end != End::open) return;
        if (socket.bytesAvailable() > 0) take(parser.feed(socket.readAll()));
        if (end == End::open) finish(parser.closed() == HttpAnswerParser::Progress::complete ? End::answered : End::failed);
    };
    QObject::connect(&watchdog, &QTimer::timeout, [&] { finish(End::timedOut); });
    QObject::connect(&socket, &QAbstractSocket::connected, [&] {
        socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
        // Content-Length must cover all parts together: a request of 300 bytes and a document of
        // 2000 give 2300.
        qint64 size = 0;
        for (const QByteArray& part : std::as_const(body)) size += part.size();
        socket.write(ippRequestHead(url, method, size));
        // The socket keeps each part as it is, without copying it.
        for (const QByteArray& part : std::as_const(body))
            if (!part.isEmpty()) socket.write(part);
        // Lets go of this frame's references to the parts once they are handed to the socket.
        body.clear();
        watchdog.start();
    });
    // Each piece sent restarts the timer, so a long upload to a slow printer doesn't time out as
    // long as it keeps moving.
    QObject::connect(&socket, &QIODevice::bytesWritten, [&] { watchdog.start(); });
    QObject::connect(&socket, &QIODevice::readyRead, [&] {
        watchdog.start();
        take(parser.feed(socket.readAll()));
    });
    QObject::connect(&socket, &QAbstractSocket::disconnected, closed);
    QObject::connect(&socket, &QAbstractSocket::errorOccurred, closed);
    socket.connectToHost(url.host(), quint16(url.port(80)));
    // Covers the host lookup and the connecting as well, before any data has moved.
    watchdog.start();

    co_await endedFuture;
    // Read before abort(), which resets the socket.
    const QAbstractSocket::SocketError socketError = socket.error();
    const QString socketErrorText = socket.errorString();
    socket.abort();

    switch (end) {
    case End::answered: co_return IPPHttpAnswer{parser.status(), parser.body()};
    case End::notHttp: co_return IPPHttpAnswer{};
    case End::tooLarge: throw IPPError::badResponse();
    case End::timedOut:
        throw TransportError({QNetworkReply::TimeoutError, QStringLiteral("The request timed out."), false});
    // The await ends only through finish(), so open can't occur here; it is listed to complete the
    // switch.
    case End::open:
    case End::failed: break;
    }
    // UnknownSocketError is also what a socket reports when no error has occurred, so this case is
    // taken as an early close by the other side.
    const bool noSocketError = socketError == QAbstractSocket::UnknownSocketError;
    throw TransportError({noSocketError ? QNetworkReply::RemoteHostClosedError : ippNetworkError(socketError),
                          noSocketError ? QStringLiteral("The connection closed before the whole answer came.")
                                        : socketErrorText,
                          false});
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

QCoro::Task<QByteArray> send(QByteArray request, QUrl printerURL, std::chrono::milliseconds timeout,
                             QByteArray document) {
    const std::optional<QUrl> url = httpURL(printerURL);
    if (!url) throw IPPError::invalidPrinterURL();
    // Request and document stay separate parts, so a large document is not copied just to join
    // them. An empty document is skipped when writing.
    QByteArrayList body;
    body.append(std::move(request));
    body.append(std::move(document));
    const IPPHttpAnswer answer = co_await exchangeIPPHttp(*url, QByteArrayLiteral("POST"), std::move(body), timeout);
    if (answer.status < 0) throw IPPError::badResponse();
    // Only 200 to 299 passes; redirects are not followed but reported as errors.
    if (answer.status < 200 || answer.status > 299) throw IPPError::httpError(answer.status);
    co_return answer.body;
}

QCoro::Task<IPPJobResult> printJob(QUrl printerURL, QByteArray jpegData, std::optional<QString> media,
                                   std::optional<QString> printQuality, QString qualityJobAttribute,
                                   QString jobName, std::chrono::milliseconds timeout) {
    QByteArray request =
        printJobAttributes(nextRequestID(), printerURL, media, printQuality, qualityJobAttribute, jobName);
    const QByteArray reply = co_await send(std::move(request), printerURL, timeout, std::move(jpegData));
    const std::optional<ParsedResponse> parsed = parse(reply);
    if (!parsed) throw IPPError::badResponse();
    // IPP status codes up to 0x00FF mean success: 0x0001 counts as printed, 0x0400 does not. A
    // refusal by the printer is thus returned with its message, while transport, HTTP and parse
    // failures throw.
    co_return IPPJobResult{parsed->statusCode <= 0x00FF, parsed->statusMessage, parsed->jobID};
}

QCoro::Task<PrinterStatusInfo> getPrinterStatus(QUrl printerURL) {
    const QByteArray reply = co_await send(printerStatusRequest(nextRequestID(), printerURL), printerURL);
    co_return statusInfo(parseAllValues(reply));
}

// Failures from send() pass through to the caller; AirPrintDiscovery catches them for each queue.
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
    // "/printers/Office/" becomes "/printers/Office.ppd", but a path of slashes alone names no
    // queue and is refused.
    if (path.isEmpty()) throw IPPError::invalidPrinterURL();
    // The path is already percent-encoded, and TolerantMode keeps it so: "%20" does not turn into
    // "%2520".
    url->setPath(path + QStringLiteral(".ppd"), QUrl::TolerantMode);
    const IPPHttpAnswer answer =
        co_await exchangeIPPHttp(*url, QByteArrayLiteral("GET"), QByteArrayList(), requestTimeout);
    if (answer.status < 200 || answer.status > 299) throw IPPError::httpError(answer.status);
    co_return ppdText(answer.body);
}

}  // namespace IPPClient
