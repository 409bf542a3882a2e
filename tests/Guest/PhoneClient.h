#pragma once

// A guest's phone for the local media server's and the QR code's tests: a raw
// TCP client on loopback that runs on a thread of its own while the test's
// event loop (and so the server) keeps running; curl opening a link; and the
// camera that reads a QR code.

#include "WaitUntil.h"

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QList>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>
#include <ZXing/ReadBarcode.h>
#include <QtConcurrent/QtConcurrentRun>

#include <cerrno>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace PhoneClient {

struct Options {
    bool halfClose = false;      // shut down sending after the last piece
    int pauseBetweenMs = 0;      // between pieces, so they arrive as separate reads
    int readTimeoutMs = 5000;    // how long a read may wait before giving up
    int receiveBuffer = 0;       // SO_RCVBUF when above 0
};

struct Outcome {
    bool connected = false;
    QByteArray received;
    bool closedByPeer = false;   // a clean end of the answer (FIN)
    bool reset = false;          // the connection was reset
    bool timedOut = false;       // the server neither answered nor closed in time
};

// A connected socket, or -1.
inline int connectTo(quint16 port, int receiveBuffer = 0) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (receiveBuffer > 0) ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Reads until the peer ends the connection or `timeoutMs` pass without a byte.
inline void readToEnd(int fd, Outcome& outcome, int timeoutMs) {
    timeval timeout{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    char buffer[65536];
    for (;;) {
        const ssize_t count = ::recv(fd, buffer, sizeof buffer, 0);
        if (count > 0) {
            outcome.received.append(buffer, count);
        } else if (count == 0) {
            outcome.closedByPeer = true;
            return;
        } else if (errno == EINTR) {
            continue;
        } else {
            outcome.timedOut = errno == EAGAIN || errno == EWOULDBLOCK;
            outcome.reset = !outcome.timedOut;
            return;
        }
    }
}

// Sends the pieces, then reads the whole answer.
inline Outcome exchangeNow(quint16 port, const QList<QByteArray>& pieces, Options options) {
    Outcome outcome;
    const int fd = connectTo(port, options.receiveBuffer);
    if (fd < 0) return outcome;
    outcome.connected = true;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (i > 0 && options.pauseBetweenMs > 0) ::usleep(useconds_t(options.pauseBetweenMs) * 1000);
        const QByteArray& piece = pieces[i];
        for (qsizetype sent = 0; sent < piece.size();) {
            const ssize_t count = ::send(fd, piece.constData() + sent, size_t(piece.size() - sent), MSG_NOSIGNAL);
            if (count <= 0) break;
            sent += count;
        }
    }
    if (options.halfClose) ::shutdown(fd, SHUT_WR);
    readToEnd(fd, outcome, options.readTimeoutMs);
    ::close(fd);
    return outcome;
}

// Starts an exchange on its own thread; the caller waits with finish().
inline QFuture<Outcome> start(quint16 port, const QList<QByteArray>& pieces, Options options = {}) {
    return QtConcurrent::run([=] { return exchangeNow(port, pieces, options); });
}

// Runs the event loop until the exchange is over.
inline Outcome finish(QFuture<Outcome> future) {
    waitUntil([&] { return future.isFinished(); }, 30000);
    return future.isFinished() ? future.result() : Outcome{};
}

inline Outcome exchange(quint16 port, const QList<QByteArray>& pieces, Options options = {}) {
    return finish(start(port, pieces, options));
}

inline QByteArray get(const QString& path) { return "GET " + path.toUtf8() + " HTTP/1.1\r\nHost: booth\r\n\r\n"; }

}  // namespace PhoneClient

// curl as a phone: the body it saved and its exit code.
struct CurlFetch {
    int exitCode = -1;
    QByteArray body;
};

inline CurlFetch curlFetch(const QUrl& url) {
    QTemporaryDir folder;
    QProcess curl;
    curl.start(QStringLiteral("curl"), {QStringLiteral("--silent"), QStringLiteral("--fail"), QStringLiteral("--max-time"),
                                         QStringLiteral("20"), QStringLiteral("--output"), folder.filePath("body"),
                                         url.toString(QUrl::FullyEncoded)});
    waitUntil([&] { return curl.state() == QProcess::NotRunning; }, 30000);
    CurlFetch fetch;
    fetch.exitCode = curl.exitStatus() == QProcess::NormalExit ? curl.exitCode() : -1;
    QFile body(folder.filePath("body"));
    if (body.open(QIODevice::ReadOnly)) fetch.body = body.readAll();
    return fetch;
}


// The text of the code, read back as a phone's camera would.
inline QString decodedQRText(const QImage& image) {
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    const ZXing::ImageView view(gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum,
                                int(gray.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    return result.isValid() ? QString::fromStdString(result.text()) : QString();
}
