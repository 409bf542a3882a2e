// The local media server on the loopback interface ("lo" stands in for the
// booth's Wi-Fi), with raw sockets and curl as the guests' phones.

#include "PhoneClient.h"
#include "WaitUntil.h"

#include "Core/UserDefaults.h"
#include "Guest/LocalMediaServer.h"
#include "Platform/WiFiAddress.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

#include <sys/socket.h>
#include <netinet/in.h>

using namespace std::chrono_literals;

namespace {

const QByteArray notFound404 = "HTTP/1.1 404 Not Found\r\nConnection: close\r\n\r\n";

QByteArray mediaBytes(qsizetype size, quint32 seed) {
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(seed);
    generator.fillRange(reinterpret_cast<quint32*>(bytes.data()), size / 4);
    for (qsizetype i = size / 4 * 4; i < size; ++i) bytes[i] = char(i);
    return bytes;
}

QByteArray okHead(const QByteArray& contentType, qint64 length) {
    return "HTTP/1.1 200 OK\r\nContent-Type: " + contentType + "\r\nContent-Length: " + QByteArray::number(length) +
           "\r\nConnection: close\r\n\r\n";
}

// The descriptor of the listening socket on `port`, found among this
// process's open descriptors (tests only).
int listeningDescriptor(quint16 port) {
    for (int fd = 0; fd < 4096; ++fd) {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        int listening = 0;
        socklen_t flagLength = sizeof listening;
        if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) continue;
        if (::getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &flagLength) != 0 || !listening) continue;
        quint16 bound = 0;
        if (address.ss_family == AF_INET) bound = ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port);
        if (address.ss_family == AF_INET6) bound = ntohs(reinterpret_cast<sockaddr_in6*>(&address)->sin6_port);
        if (bound == port) return fd;
    }
    return -1;
}

class LocalMediaServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        UserDefaults::standard().setValue(QString::fromLatin1(WiFiAddress::interfaceDefaultsKey), QStringLiteral("lo"));
        server = std::make_unique<LocalMediaServer>(limits);
    }
    void TearDown() override {
        server.reset();
        UserDefaults::standard().remove(QString::fromLatin1(WiFiAddress::interfaceDefaultsKey));
    }
    // "/media/<token>" of a link.
    static QString pathOf(const std::optional<QUrl>& url) { return url ? url->path() : QString(); }
    PhoneClient::Outcome get(const QString& path, PhoneClient::Options options = {}) {
        return PhoneClient::exchange(*server->port(), {PhoneClient::get(path)}, options);
    }
    QString writeFile(const QString& name, const QByteArray& bytes) {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }

    LocalMediaServer::Limits limits;
    std::unique_ptr<LocalMediaServer> server;
    QTemporaryDir folder;
};

}  // namespace

TEST_F(LocalMediaServerTest, ServesThePayloadWithExactHeadersUnderAFreshTokenEachTime) {
    EXPECT_FALSE(server->currentURL());   // nothing served, no listener
    EXPECT_FALSE(server->port());

    const QByteArray first = mediaBytes(3 * 1024 * 1024 + 5, 1);
    server->serve({first, QStringLiteral("image/jpeg")});
    const std::optional<QUrl> firstURL = server->currentURL();
    ASSERT_TRUE(firstURL);
    EXPECT_EQ(firstURL->toString(),
              QStringLiteral("http://127.0.0.1:%1/media/").arg(*server->port()) + firstURL->path().mid(7));
    EXPECT_GE(firstURL->path().mid(7).size(), 32);   // at least 128 random bits in hex

    const PhoneClient::Outcome answer = get(pathOf(firstURL));
    EXPECT_TRUE(answer.closedByPeer);
    EXPECT_EQ(answer.received, okHead("image/jpeg", first.size()) + first);

    // curl, as a phone's browser would, with a query on the link.
    const CurlFetch fetched = curlFetch(QUrl(firstURL->toString() + "?from=qr"));
    EXPECT_EQ(fetched.exitCode, 0);
    EXPECT_EQ(fetched.body, first);

    // The next guest's capture: a new link; the earlier guest's link is gone.
    const QByteArray second = mediaBytes(1000, 2);
    server->serve({second, QStringLiteral("image/gif")});
    const std::optional<QUrl> secondURL = server->currentURL();
    ASSERT_TRUE(secondURL);
    EXPECT_NE(pathOf(secondURL), pathOf(firstURL));
    EXPECT_EQ(get(pathOf(secondURL)).received, okHead("image/gif", second.size()) + second);
    EXPECT_EQ(get(pathOf(firstURL)).received, notFound404);
}

TEST_F(LocalMediaServerTest, AnythingButAnExactTokenGetsThe404) {
    const QByteArray payload = mediaBytes(2000, 3);
    server->serve({payload, QStringLiteral("image/jpeg")});
    const QString token = pathOf(server->currentURL()).mid(7);
    ASSERT_FALSE(token.isEmpty());
    const QString file = writeFile("registered.jpg", payload);
    server->registerFile(QStringLiteral("item-1"), QUrl::fromLocalFile(file), QStringLiteral("image/jpeg"));

    const QList<QByteArray> requests{
        PhoneClient::get("/media"),
        PhoneClient::get("/media/"),
        PhoneClient::get("/"),
        PhoneClient::get("/favicon.ico"),
        PhoneClient::get("/media/item-1"),   // an id is no token
        PhoneClient::get("/media/" + token.toUpper()),
        PhoneClient::get("/media/" + token + "/"),
        PhoneClient::get("/media/%2F..%2F" + token),
        PhoneClient::get("/media/../media/" + token),
        PhoneClient::get("/x/media/" + token),
        "GET\r\n\r\n",
        "\xff\xfe /media/" + token.toUtf8() + "\xff HTTP/1.1\r\n\r\n",
    };
    for (const QByteArray& request : requests) {
        const PhoneClient::Outcome answer = PhoneClient::exchange(*server->port(), {request});
        EXPECT_EQ(answer.received, notFound404) << request.constData();
        EXPECT_TRUE(answer.closedByPeer) << request.constData();
    }
    // Any method and no version still name the token.
    EXPECT_EQ(PhoneClient::exchange(*server->port(), {"DELETE /media/" + token.toUtf8() + "\r\n\r\n"}).received,
              okHead("image/jpeg", payload.size()) + payload);
}

TEST_F(LocalMediaServerTest, RegisteredFilesAreStreamedUnderTheirOwnLinks) {
    const QByteArray big = mediaBytes(9 * LocalMediaServer::pieceSize + 123, 4);
    const QString path = writeFile("clip.mov", big);
    EXPECT_FALSE(server->url(QStringLiteral("clip")));
    server->registerFile(QStringLiteral("clip"), QUrl::fromLocalFile(path), QStringLiteral("video/quicktime"));
    const std::optional<QUrl> link = server->url(QStringLiteral("clip"));
    ASSERT_TRUE(link);
    EXPECT_TRUE(link->toString().startsWith(QStringLiteral("http://127.0.0.1:%1/media/").arg(*server->port())));
    EXPECT_FALSE(server->currentURL());   // no payload served yet

    const CurlFetch fetched = curlFetch(*link);
    EXPECT_EQ(fetched.exitCode, 0);
    EXPECT_EQ(fetched.body, big);
    EXPECT_EQ(get(pathOf(link)).received, okHead("video/quicktime", big.size()) + big);

    // Registering the id again serves the new file under the same link.
    const QByteArray still = mediaBytes(777, 5);
    server->registerFile(QStringLiteral("clip"), QUrl::fromLocalFile(writeFile("still.png", still)),
                         QStringLiteral("image/png"));
    EXPECT_EQ(server->url(QStringLiteral("clip")), link);
    EXPECT_EQ(get(pathOf(link)).received, okHead("image/png", still.size()) + still);

    // A file that has gone, a folder, or a non-file URL: 404, never another capture.
    server->serve({mediaBytes(100, 6), QStringLiteral("image/jpeg")});
    QFile::remove(folder.filePath("still.png"));
    EXPECT_EQ(get(pathOf(link)).received, notFound404);
    server->registerFile(QStringLiteral("folder"), QUrl::fromLocalFile(folder.path()), QStringLiteral("image/png"));
    EXPECT_EQ(get(pathOf(server->url(QStringLiteral("folder")))).received, notFound404);
    server->registerFile(QStringLiteral("web"), QUrl(QStringLiteral("https://example.com/x.jpg")),
                         QStringLiteral("image/jpeg"));
    EXPECT_EQ(get(pathOf(server->url(QStringLiteral("web")))).received, notFound404);
}

TEST_F(LocalMediaServerTest, AFileThatShrinksWhileSentEndsTheAnswerEarly) {
    const qint64 size = 64 * 1024 * 1024;
    const QString path = writeFile("long.mov", mediaBytes(size, 7));
    server->registerFile(QStringLiteral("long"), QUrl::fromLocalFile(path), QStringLiteral("video/quicktime"));
    const quint16 port = *server->port();
    const QString request = pathOf(server->url(QStringLiteral("long")));

    // The phone reads the head, then stops reading while the file is cut short.
    std::atomic<bool> headRead = false;
    std::atomic<bool> truncated = false;
    QFuture<PhoneClient::Outcome> phone = QtConcurrent::run([&] {
        PhoneClient::Outcome outcome;
        const int fd = PhoneClient::connectTo(port, 64 * 1024);
        if (fd < 0) return outcome;
        const QByteArray get = PhoneClient::get(request);
        ::send(fd, get.constData(), size_t(get.size()), MSG_NOSIGNAL);
        char first[4096];
        const ssize_t count = ::recv(fd, first, sizeof first, 0);
        if (count > 0) outcome.received.append(first, count);
        headRead = true;
        while (!truncated) ::usleep(1000);
        PhoneClient::readToEnd(fd, outcome, 5000);
        ::close(fd);
        return outcome;
    });
    ASSERT_TRUE(waitUntil([&] { return headRead.load(); }, 20000));
    runEventLoopFor(200);   // the server fills the socket's buffers
    ASSERT_TRUE(QFile::resize(path, 1024 * 1024));
    truncated = true;
    const PhoneClient::Outcome outcome = PhoneClient::finish(phone);

    const QByteArray head = okHead("video/quicktime", size);
    ASSERT_TRUE(outcome.received.startsWith(head));
    const qint64 bodyReceived = outcome.received.size() - head.size();
    EXPECT_LT(bodyReceived, size);
    EXPECT_FALSE(outcome.timedOut);
    EXPECT_TRUE(waitUntil([&] { return server->openConnectionCount() == 0; }));
}

TEST_F(LocalMediaServerTest, BadHeadsGetTheRightAnswerOrASilentClose) {
    const QByteArray payload = mediaBytes(5000, 8);
    server->serve({payload, QStringLiteral("image/jpeg")});
    const quint16 port = *server->port();
    const QString token = pathOf(server->currentURL()).mid(7);
    const QByteArray tokenBytes = token.toUtf8();
    const QByteArray ok = okHead("image/jpeg", payload.size()) + payload;
    const QByteArray filler = "GET /media/" + tokenBytes + " HTTP/1.1\r\nX-Filler: ";

    // One byte per read.
    QList<QByteArray> bytes;
    for (const char c : PhoneClient::get("/media/" + token)) bytes.append(QByteArray(1, c));
    EXPECT_EQ(PhoneClient::exchange(port, bytes, {.pauseBetweenMs = 1}).received, ok);

    // Half-close after a partial request line: answered with what arrived.
    EXPECT_EQ(PhoneClient::exchange(port, {"GET /media/" + tokenBytes}, {.halfClose = true}).received, ok);
    // LF-only lines: complete only once the phone stops sending.
    EXPECT_EQ(PhoneClient::exchange(port, {"GET /media/" + tokenBytes + " HTTP/1.1\n\n"}, {.halfClose = true}).received, ok);

    // 8,192 bytes without a blank line: still read (the half-close answers it);
    // 8,193: closed without a word.
    const QByteArray atLimit = filler + QByteArray(8192 - filler.size(), 'a');
    EXPECT_EQ(PhoneClient::exchange(port, {atLimit}, {.halfClose = true}).received, ok);
    const PhoneClient::Outcome over = PhoneClient::exchange(port, {atLimit + "a", "\r\n\r\n"}, {.halfClose = true});
    EXPECT_TRUE(over.received.isEmpty());
    EXPECT_FALSE(over.timedOut);

    // A body and a pipelined request after the head: one answer, delivered
    // whole although the server never read those bytes.
    const QByteArray body(1024 * 1024, 'b');
    const PhoneClient::Outcome withBody = PhoneClient::exchange(
        port, {"POST /media/" + tokenBytes + " HTTP/1.1\r\nContent-Length: 1048576\r\n\r\n" + body +
               PhoneClient::get("/media/" + token)});
    EXPECT_EQ(withBody.received, ok);
    EXPECT_TRUE(withBody.closedByPeer);
    EXPECT_TRUE(waitUntil([&] { return server->openConnectionCount() == 0; }));
}

TEST_F(LocalMediaServerTest, SlowAndSilentPhonesAreDroppedOnTime) {
    limits.headTimeout = 150ms;
    limits.sendStallTimeout = 150ms;
    limits.drainLimit = 150ms;
    server = std::make_unique<LocalMediaServer>(limits);
    const QByteArray payload = mediaBytes(32 * 1024 * 1024, 9);
    server->serve({payload, QStringLiteral("video/quicktime")});
    const quint16 port = *server->port();
    const QByteArray get = PhoneClient::get(pathOf(server->currentURL()));

    // A head never finished: closed without an answer.
    const PhoneClient::Outcome silent = PhoneClient::exchange(port, {"GET /media/"});
    EXPECT_TRUE(silent.received.isEmpty());
    EXPECT_FALSE(silent.timedOut);

    // A phone that stops reading: the stalled answer is dropped.
    const int stalled = PhoneClient::connectTo(port, 32 * 1024);
    ASSERT_GE(stalled, 0);
    ::send(stalled, get.constData(), size_t(get.size()), MSG_NOSIGNAL);
    EXPECT_TRUE(waitUntil([&] { return server->openConnectionCount() == 1; }));
    EXPECT_TRUE(waitUntil([&] { return server->openConnectionCount() == 0; }));
    PhoneClient::Outcome cut;
    PhoneClient::readToEnd(stalled, cut, 2000);
    ::close(stalled);
    EXPECT_LT(cut.received.size(), payload.size());
    EXPECT_FALSE(cut.timedOut);

    // A phone that keeps its end open after the answer: closed after the drain limit.
    server->serve({QByteArray("tiny"), QStringLiteral("text/plain")});
    const int lingering = PhoneClient::connectTo(port);
    const QByteArray small = PhoneClient::get(pathOf(server->currentURL()));
    ::send(lingering, small.constData(), size_t(small.size()), MSG_NOSIGNAL);
    EXPECT_TRUE(waitUntil([&] { return server->openConnectionCount() == 1; }));
    EXPECT_TRUE(waitUntil([&] { return server->openConnectionCount() == 0; }));
    PhoneClient::Outcome answer;
    PhoneClient::readToEnd(lingering, answer, 2000);
    ::close(lingering);
    EXPECT_EQ(answer.received, okHead("text/plain", 4) + "tiny");
}

TEST_F(LocalMediaServerTest, AtMost32ConnectionsAreOpenAndTheNextWaitsItsTurn) {
    server->serve({QByteArray("photo"), QStringLiteral("image/jpeg")});
    const quint16 port = *server->port();
    QList<int> idle;
    for (int i = 0; i < limits.maxConnections; ++i) idle.append(PhoneClient::connectTo(port));
    ASSERT_FALSE(idle.contains(-1));
    ASSERT_TRUE(waitUntil([&] { return server->openConnectionCount() == limits.maxConnections; }));

    QFuture<PhoneClient::Outcome> waiting = PhoneClient::start(port, {PhoneClient::get(pathOf(server->currentURL()))});
    runEventLoopFor(300);
    EXPECT_FALSE(waiting.isFinished());
    EXPECT_EQ(server->openConnectionCount(), limits.maxConnections);

    ::close(idle.takeFirst());   // one phone leaves: the waiting one is served
    EXPECT_EQ(PhoneClient::finish(waiting).received, okHead("image/jpeg", 5) + "photo");
    for (const int fd : idle) ::close(fd);
    EXPECT_TRUE(waitUntil([&] { return server->openConnectionCount() == 0; }));
}

TEST_F(LocalMediaServerTest, AFailedListenerIsDroppedAndTheNextServeStartsAnother) {
    server->serve({QByteArray("one"), QStringLiteral("text/plain")});
    const quint16 firstPort = *server->port();
    const int listener = listeningDescriptor(firstPort);
    ASSERT_GE(listener, 0);
    QSignalSpy dropped(server.get(), &LocalMediaServer::listenerDropped);
    ::shutdown(listener, SHUT_RDWR);   // the socket stops listening under the server's feet
    ASSERT_TRUE(waitUntil([&] { return !dropped.isEmpty(); }));
    EXPECT_FALSE(server->port());
    EXPECT_FALSE(server->currentURL());

    server->serve({QByteArray("two"), QStringLiteral("text/plain")});
    ASSERT_TRUE(server->port());
    EXPECT_EQ(get(pathOf(server->currentURL())).received, okHead("text/plain", 3) + "two");
}

TEST_F(LocalMediaServerTest, NoIPv4AddressOnTheInterfaceMeansNoLink) {
    server->serve({QByteArray("x"), QStringLiteral("image/jpeg")});
    server->registerFile(QStringLiteral("id"), QUrl::fromLocalFile(writeFile("x", "x")), QStringLiteral("image/jpeg"));
    ASSERT_TRUE(server->currentURL());
    UserDefaults::standard().setValue(QString::fromLatin1(WiFiAddress::interfaceDefaultsKey),
                                      QStringLiteral("vq-none0"));
    EXPECT_FALSE(server->currentURL());
    EXPECT_FALSE(server->url(QStringLiteral("id")));
    EXPECT_TRUE(server->port());   // still listening: the link comes back with an address
}
