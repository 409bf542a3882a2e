// Covers fetched with retries from a loopback server of the test's own: an
// HTML page, a failure then a JPEG, a slow answer replaced by a new address,
// a body that never ends, an announced 60 MiB body, a huge picture, and
// addresses that must never be read.

#include "QmlViewLoader.h"
#include "UI/RetryingRemoteImageModel.h"
#include "WaitUntil.h"

#include <QBuffer>
#include <QImage>
#include <QNetworkAccessManager>
#include <QQuickItem>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QtEndian>
#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace std::chrono_literals;

// Tests how remote covers are fetched, retried, size-limited and shown, using a loopback HTTP
// server whose answers each test scripts by path and attempt number. The server gathers a request,
// counts it, asks the script what to do and answers after the scripted delay with a body, a
// dropped connection or a running stream. CoverRun holds a model with a short pause between
// attempts and a fixed decode size. The tests compare the model's state with the server's hit
// counts, and usually wait a little longer to show that no further fetch follows. The last test
// loads the QML view itself.
QByteArray coverBytes(const char* format, QSize size = QSize(640, 480)) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(30, 140, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A 1 × 1 GIF.
QByteArray tinyGif() {
    static const unsigned char bytes[] = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80, 0x00, 0x00,
                                          0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x2C, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00,
                                          0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3B};
    // The explicit length keeps the zero bytes inside the data from ending it early.
    return QByteArray(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

// The CRC-32 that PNG puts at the end of each chunk, worked out bit by bit without a lookup table.
quint32 pngCrc(const QByteArray& data) {
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : data) {
        // Without the cast to an unsigned byte, a value such as 0x89 could be sign-extended and
        // disturb the upper 24 bits.
        crc ^= quint8(byte);
        // 0 - (crc & 1) is all ones when the low bit is set and 0 otherwise, so the polynomial is
        // mixed in only for a set bit, without a branch.
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xFFFFFFFFu;
}

// A PNG whose header claims `width` × `height` (its pixel data is a stub).
QByteArray hugePngHeader(quint32 width, quint32 height) {
    // A chunk is a 4-byte big-endian length, the type, the data and a checksum. The length counts
    // the data alone, while the checksum covers type and data. With a wrong checksum a reader
    // could reject the file before the claimed size matters.
    const auto chunk = [](const QByteArray& type, const QByteArray& data) {
        QByteArray out(4, '\0');
        qToBigEndian(quint32(data.size()), out.data());
        QByteArray crcBytes(4, '\0');
        qToBigEndian(pngCrc(type + data), crcBytes.data());
        return out + type + data + crcBytes;
    };
    QByteArray header(13, '\0');
    // The header starts with width and height, 4 bytes each. The bytes not set below stay 0.
    qToBigEndian(width, header.data());
    qToBigEndian(height, header.data() + 4);
    header[8] = 8;   // bit depth
    header[9] = 2;   // RGB
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", QByteArray(64, '\0')) +
           chunk("IEND", {});
}

// One loopback HTTP server; each request path is answered by its script.
class CoverServer : public QObject {
public:
    // What a path answers: a status and body, after a delay; or a stream of
    // `streamBytes` (-1: endless) with an optional announced length; or a
    // dropped connection.
    struct Script {
        int status = 200;
        QByteArray contentType = "image/jpeg";
        QByteArray body;
        // Applies to every kind of answer, dropped connections and streams included.
        int delayMs = 0;
        bool drop = false;
        bool stream = false;
        // Used only for streams; a negative value leaves the Content-Length header out.
        qint64 announcedLength = -1;
    };
    using Scripter = std::function<Script(const QByteArray& path, int attempt)>;

    explicit CoverServer(Scripter scripter) : m_scripter(std::move(scripter)) {
        // Port 0 lets the system pick a free port, which url() then reads back.
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One signal may stand for several waiting connections, so the queue is emptied each
            // time.
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                // The server object keeps each socket until it is destroyed itself, so a pointer
                // used as a key in m_buffers is not reused for another connection.
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { handle(socket); });
            }
        });
    }
    QUrl url(const QString& path) const {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
    }
    // Counts requests that arrived, whether or not they have been answered yet. A path never asked
    // for gives 0.
    int hits(const QByteArray& path) const { return m_hits.value(path); }
    qint64 streamed() const { return m_streamed; }

private:
    void handle(QTcpSocket* socket) {
        QByteArray& buffer = m_buffers[socket];
        buffer += socket->readAll();
        // A request may come in several pieces; the blank line marks the end of its headers. No
        // request body is expected.
        if (!buffer.contains("\r\n\r\n")) return;
        // "GET /slow HTTP/1.1" split at its spaces has "/slow" as item 1.
        const QByteArray path = buffer.split(' ').value(1);
        buffer.clear();
        // The script sees the count before the increase, so the first attempt is 0 while hits()
        // already returns 1.
        const int attempt = m_hits[path]++;
        const Script script = m_scripter(path, attempt);
        // With the socket as context, the answer is dropped if the socket goes first. The script
        // is captured by copy, because the local one ends with this call.
        QTimer::singleShot(script.delayMs, socket, [this, socket, script] { answer(socket, script); });
    }
    void answer(QTcpSocket* socket, const Script& script) {
        if (script.drop) {
            socket->abort();
            return;
        }
        QByteArray head = "HTTP/1.1 " + QByteArray::number(script.status) + " Status\r\nContent-Type: " +
                          script.contentType + "\r\nConnection: close\r\n";
        if (!script.stream) {
            socket->write(head + "Content-Length: " + QByteArray::number(script.body.size()) + "\r\n\r\n" + script.body);
            // Closes only after the pending bytes are written, so the body is not cut off.
            socket->disconnectFromHost();
            return;
        }
        if (script.announcedLength >= 0) head += "Content-Length: " + QByteArray::number(script.announcedLength) + "\r\n";
        // Without an announced length the body lasts until the connection closes, and this server
        // does not close a stream itself.
        socket->write(head + "\r\n");
        // Owned by the socket, so the timer cannot outlive the connection it writes to.
        auto* pump = new QTimer(socket);
        connect(pump, &QTimer::timeout, socket, [this, socket] {
            if (socket->state() != QAbstractSocket::ConnectedState) return;
            // Skips a turn while more than 4 MiB wait to be sent, so a slow reader does not make
            // the queue grow without limit.
            if (socket->bytesToWrite() > 4 * 1024 * 1024) return;
            static const QByteArray chunk(1024 * 1024, 'x');
            socket->write(chunk);
            // Counts what was queued for sending, which can be more than the client read.
            m_streamed += chunk.size();
        });
        pump->start(1);
    }

    Scripter m_scripter;
    QTcpServer m_server;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    QHash<QByteArray, int> m_hits;
    qint64 m_streamed = 0;
};

// One model with its own network, set up for quick tests. Three failed attempts contain only two
// pauses of 60 ms, so short waits are enough to notice an extra fetch.
struct CoverRun {
    std::unique_ptr<RetryingRemoteImageModel> model = std::make_unique<RetryingRemoteImageModel>();
    QNetworkAccessManager network;
    CoverRun() {
        model->useNetwork(&network);
        model->setTiming(RetryingRemoteImageModel::Timing{.pause = 60ms});
        model->setDecodeSize(QSize(300, 180));
    }
};

}  // namespace

TEST(RetryingRemoteImage, NonPicturesAreTriedThreeTimesThenThePlaceholderStays) {
    const QByteArray jpeg = coverBytes("JPG");
    CoverServer server([&](const QByteArray& path, int attempt) -> CoverServer::Script {
        if (path == "/html") return {.status = 404, .contentType = "text/html", .body = "<html>Not here</html>"};
        if (path == "/flaky")
            return attempt == 0 ? CoverServer::Script{.status = 503, .contentType = "text/plain", .body = "busy"}
                                : CoverServer::Script{.body = jpeg};
        // A server error that still carries a picture counts as a success at the first attempt:
        // the body decides, not the status.
        if (path == "/error-jpeg") return {.status = 500, .body = jpeg};
        if (path == "/png") return {.contentType = "image/png", .body = coverBytes("PNG")};
        if (path == "/gif") return {.contentType = "image/gif", .body = tinyGif()};
        // A very small file that claims 900 million pixels, about 3.6 GB at 4 bytes each, so it
        // must fail without being decoded in full.
        if (path == "/huge") return {.contentType = "image/png", .body = hugePngHeader(30000, 30000)};
        return {.status = 404};
    });
    const struct {
        const char* path;
        bool shows;
        int fetches;
        bool fillsTheCard;   // a picture larger than the card is decoded to fill it
    } cases[] = {
        {"/html", false, 3, false}, {"/flaky", true, 2, true}, {"/error-jpeg", true, 1, true},
        {"/png", true, 1, true},    {"/gif", true, 1, false},  {"/huge", false, 3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        CoverRun run;
        run.model->setUrl(server.url(QString::fromLatin1(c.path)));
        // Ends at the first picture or at the expected number of requests. A hit is counted before
        // its answer is sent, so a picture may still be on its way, hence the second wait below.
        ASSERT_TRUE(waitUntil([&] { return run.model->hasImage() || server.hits(c.path) >= c.fetches; }));
        if (c.shows) {
            ASSERT_TRUE(waitUntil([&] { return run.model->hasImage(); }));
            if (c.fillsTheCard) {
                // Decoded to fill the shown size, not at full size.
                EXPECT_LE(run.model->image().width(), 320);
                // Filling 300 × 180 from 640 × 480 takes the larger of 300 / 640 and 180 / 480,
                // which gives about 300 × 225, so neither side falls short.
                EXPECT_GE(run.model->image().width(), 300);
                EXPECT_GE(run.model->image().height(), 180);
            }
            EXPECT_TRUE(run.model->source().toString().startsWith(QStringLiteral("image://retryingimage/")));
            // The path starts with a slash, so section 0 is empty and section 1 is the first real
            // part, the key under which the picture is served.
            EXPECT_FALSE(RetryingRemoteImageModel::served(run.model->source().path().section(u'/', 1, 1)).isNull());
        }
        // Longer than four pauses of 60 ms, so one attempt too many would show up in the counts.
        runEventLoopFor(250);
        EXPECT_EQ(run.model->hasImage(), c.shows);
        EXPECT_EQ(server.hits(c.path), c.fetches);
        // The model's own count must agree with what the server saw.
        EXPECT_EQ(run.model->fetchCount(), c.fetches);
    }
}

TEST(RetryingRemoteImage, ANewAddressStopsTheOldRunAndStartsAtTheFirstAttempt) {
    const QByteArray jpeg = coverBytes("JPG");
    CoverServer server([&](const QByteArray& path, int) -> CoverServer::Script {
        if (path == "/slow") return {.body = jpeg, .delayMs = 400};
        if (path == "/fast") return {.body = jpeg};
        return {.status = 404, .contentType = "text/html", .body = "<p>no</p>"};
    });
    CoverRun run;
    run.model->setUrl(server.url(QStringLiteral("/fast")));
    ASSERT_TRUE(waitUntil([&] { return run.model->hasImage(); }));

    run.model->setUrl(server.url(QStringLiteral("/slow")));
    // Checked before the event loop runs again, so the old cover has to go within setUrl() itself.
    EXPECT_FALSE(run.model->hasImage()) << "the previous cover never stays";
    ASSERT_TRUE(waitUntil([&] { return server.hits("/slow") == 1; }));
    run.model->setUrl(server.url(QStringLiteral("/missing")));
    // Covers both the 400 ms answer of the old address and the three attempts, with their pauses,
    // at the new one.
    runEventLoopFor(600);
    EXPECT_FALSE(run.model->hasImage()) << "the slow answer of the old run is not shown";
    EXPECT_EQ(server.hits("/slow"), 1);
    // All three attempts are made, so the fetch already spent on the old address does not count
    // against the new one.
    EXPECT_EQ(server.hits("/missing"), 3);

    // Gone during a pause: no further fetch.
    run.model->setUrl(server.url(QStringLiteral("/missing-too")));
    ASSERT_TRUE(waitUntil([&] { return server.hits("/missing-too") == 1; }));
    // Destroying the model must also stop a retry that is still to come; 300 ms would leave time
    // for several.
    run.model.reset();
    runEventLoopFor(300);
    EXPECT_EQ(server.hits("/missing-too"), 1);
}

TEST(RetryingRemoteImage, OversizedBodiesAreCutShortAndFailTheAttempt) {
    CoverServer server([&](const QByteArray& path, int) -> CoverServer::Script {
        if (path == "/endless") return {.stream = true};
        // The announced 60 MiB lets the model refuse this body from its headers, while the endless
        // one can only be stopped by counting bytes.
        return {.stream = true, .announcedLength = qint64(60) * 1024 * 1024};
    });
    for (const char* path : {"/announced", "/endless"}) {
        SCOPED_TRACE(path);
        CoverRun run;
        run.model->setUrl(server.url(QString::fromLatin1(path)));
        // A third request shows that the first two attempts came to an end, although the server
        // never finishes a body.
        ASSERT_TRUE(waitUntil([&] { return server.hits(path) == 3; }, 30000));
        runEventLoopFor(300);
        EXPECT_FALSE(run.model->hasImage());
        EXPECT_EQ(server.hits(path), 3);
    }
    // An endless body that was not cut short would never let its attempt end.
    EXPECT_GT(server.streamed(), qint64(20) * 1024 * 1024);
}

TEST(RetryingRemoteImage, OnlyWebAddressesAreEverRead) {
    for (const char* address : {"file:///etc/passwd", "data:image/png;base64,iVBORw0KGgo=", "qrc:/Vorquillane/LogoBadgeIcon.svg",
                                "ftp://127.0.0.1/x.jpg", "http:///nohost.jpg", ""}) {
        SCOPED_TRACE(address);
        CoverRun run;
        run.model->setUrl(QUrl(QString::fromLatin1(address)));
        runEventLoopFor(150);
        // A count of 0 means the address was turned down before any attempt, not tried and failed.
        EXPECT_EQ(run.model->fetchCount(), 0);
        EXPECT_FALSE(run.model->hasImage());
    }
}

TEST(RetryingRemoteImage, TheViewShowsThePlaceholderThenThePicture) {
    const QByteArray jpeg = coverBytes("JPG");
    CoverServer server([&](const QByteArray&, int) -> CoverServer::Script { return {.body = jpeg}; });
    QmlViewLoader loader;
    QString error;
    ASSERT_TRUE(loader.load(QStringLiteral("RetryingRemoteImage"), {{QStringLiteral("url"), server.url(QStringLiteral("/c.jpg"))}},
                            300, 180, &error))
        << error.toStdString();
    QQuickItem* placeholder = loader.item(QStringLiteral("retryingPlaceholder"));
    QQuickItem* picture = loader.item(QStringLiteral("retryingImage"));
    ASSERT_TRUE(placeholder && picture);
    // Read before waiting for the picture, to catch the state that a user sees first.
    EXPECT_TRUE(placeholder->property("active").toBool());
    // Status 1 is Image.Ready in QML, so the picture must be decoded as well as visible.
    ASSERT_TRUE(waitUntil([&] { return picture->isVisible() && picture->property("status").toInt() == 1; }));
    EXPECT_FALSE(placeholder->property("active").toBool());
    // Served at the size shown.
    const QImage shown = loader.grab();
    // The middle of the 300 × 180 view. The colour is the one coverBytes() fills in, with a margin
    // of 6 per channel because JPEG does not keep colours exactly.
    const QColor centre = shown.pixelColor(150, 90);
    EXPECT_NEAR(centre.red(), 30, 6) << centre.name().toStdString();
    EXPECT_NEAR(centre.green(), 140, 6) << centre.name().toStdString();
    EXPECT_NEAR(centre.blue(), 200, 6) << centre.name().toStdString();
}
