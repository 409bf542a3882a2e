// The local media server on the loopback interface ("lo" stands in for the
// booth's Wi-Fi), with raw sockets and curl as the guests' phones.

#include "PhoneClient.h"
#include "WaitUntil.h"

#include "Core/UserDefaults.h"
#include "Guest/LocalMediaServer.h"
#include "Platform/WiFiAddress.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>

#include <sys/socket.h>
#include <netinet/in.h>
#include <unistd.h>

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

// This process's descriptors of unlinked files in the temporary folder: the
// server's copies of a payload held in memory.
int unlinkedTemporaryFiles() {
    const QByteArray folder = QFile::encodeName(QDir::tempPath()) + '/';
    int count = 0;
    for (int fd = 0; fd < 4096; ++fd) {
        char target[4096];
        const ssize_t length = ::readlink(("/proc/self/fd/" + QByteArray::number(fd)).constData(), target, sizeof target);
        if (length <= 0) continue;
        const QByteArray path(target, length);
        if (path.startsWith(folder) && path.endsWith(" (deleted)")) ++count;
    }
    return count;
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

TEST_F(LocalMediaServerTest, EveryPhoneGetsTheWholeCaptureItAskedForEvenWhenTheNextIsServedMidAnswer) {
    const int copiesBefore = unlinkedTemporaryFiles();
    const QByteArray first = mediaBytes(3 * 1024 * 1024 + 7, 21);
    server->serve({first, QStringLiteral("image/jpeg")});
    const quint16 port = *server->port();
    const QString firstPath = pathOf(server->currentURL());
    const QByteArray firstAnswer = okHead("image/jpeg", first.size()) + first;
    // The copy the answers are sent from is made on the connection thread.
    ASSERT_TRUE(waitUntil([&] { return unlinkedTemporaryFiles() == copiesBefore + 1; }));

    QList<QFuture<PhoneClient::Outcome>> phones;
    for (int i = 0; i < 8; ++i) phones.append(PhoneClient::start(port, {PhoneClient::get(firstPath)}));
    for (const QFuture<PhoneClient::Outcome>& phone : phones) {
        const PhoneClient::Outcome outcome = PhoneClient::finish(phone);
        EXPECT_TRUE(outcome.closedByPeer);
        EXPECT_TRUE(outcome.received == firstAnswer);
    }
    ASSERT_TRUE(waitUntil([&] { return server->openConnectionCount() == 0; }));

    // A slow phone has the head of the first capture when the next guest's is served.
    std::atomic<bool> headRead = false;
    std::atomic<bool> nextServed = false;
    QFuture<PhoneClient::Outcome> slow = QtConcurrent::run([&] {
        PhoneClient::Outcome outcome;
        const int fd = PhoneClient::connectTo(port, 4096);
        if (fd < 0) return outcome;
        const QByteArray get = PhoneClient::get(firstPath);
        ::send(fd, get.constData(), size_t(get.size()), MSG_NOSIGNAL);
        char head[1024];
        const ssize_t count = ::recv(fd, head, sizeof head, 0);
        if (count > 0) outcome.received.append(head, count);
        headRead = true;
        while (!nextServed) ::usleep(1000);
        PhoneClient::readToEnd(fd, outcome, 5000);
        ::close(fd);
        return outcome;
    });
    ASSERT_TRUE(waitUntil([&] { return headRead.load(); }, 20000));
    const QByteArray second = mediaBytes(2 * 1024 * 1024 + 3, 22);
    server->serve({second, QStringLiteral("image/gif")});
    const QString secondPath = pathOf(server->currentURL());
    // The new copy beside the one the slow phone's answer still reads.
    ASSERT_TRUE(waitUntil([&] { return unlinkedTemporaryFiles() == copiesBefore + 2; }));
    nextServed = true;
    const PhoneClient::Outcome slowOutcome = PhoneClient::finish(slow);
    EXPECT_TRUE(slowOutcome.closedByPeer);
    EXPECT_TRUE(slowOutcome.received == firstAnswer);

    EXPECT_TRUE(get(secondPath).received == okHead("image/gif", second.size()) + second);
    EXPECT_EQ(get(firstPath).received, notFound404);

    // Stopping lets the copy go; nothing is left open.
    server->stop();
    EXPECT_TRUE(waitUntil([&] { return unlinkedTemporaryFiles() == copiesBefore; }));
}

TEST_F(LocalMediaServerTest, WithoutATemporaryFolderThePayloadIsSentFromMemory) {
    const QByteArray savedTemporary = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(folder.filePath(QStringLiteral("gone"))));
    const QByteArray capture = mediaBytes(1024 * 1024 + 1, 23);
    server->serve({capture, QStringLiteral("image/jpeg")});
    runEventLoopFor(50);   // the copy was tried and failed
    const PhoneClient::Outcome answer = get(pathOf(server->currentURL()));
    if (savedTemporary.isNull()) qunsetenv("TMPDIR");
    else qputenv("TMPDIR", savedTemporary);
    EXPECT_TRUE(answer.closedByPeer);
    EXPECT_TRUE(answer.received == okHead("image/jpeg", capture.size()) + capture);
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

namespace {

// Whether the server has closed `fd`: an end of stream or a reset is waiting.
bool closedByServer(int fd) {
    char byte;
    const ssize_t count = ::recv(fd, &byte, 1, MSG_DONTWAIT | MSG_PEEK);
    return count == 0 || (count < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
}

void closeAll(const QList<int>& fds) {
    for (const int fd : fds) ::close(fd);
}

}  // namespace

TEST_F(LocalMediaServerTest, SilentAndTricklingPhonesNeverHoldUpAGuest) {
    // With the default limits: the guest's answer must come long before the
    // 2 s first-byte timeout frees anything.
    const QByteArray capture = mediaBytes(3 * 1024 * 1024, 11);
    server->serve({capture, QStringLiteral("image/jpeg")});
    const quint16 port = *server->port();
    const QByteArray get = PhoneClient::get(pathOf(server->currentURL()));
    const QByteArray ok = okHead("image/jpeg", capture.size()) + capture;

    struct Crowd {
        const char* name;
        int sockets;
        QByteArray firstBytes;   // sent by each on connecting; empty: silent
    };
    const Crowd crowds[] = {
        {"300 silent", 300, {}},
        {"2,000 silent, above the socket cap", 2000, {}},
        {"300 sending a head one byte at a time", 300, "G"},
    };
    for (const Crowd& crowd : crowds) {
        SCOPED_TRACE(crowd.name);
        QList<int> crowdFds;
        for (int i = 0; i < crowd.sockets; ++i) {
            const int fd = PhoneClient::connectTo(port);
            ASSERT_GE(fd, 0);
            crowdFds.append(fd);
            if (!crowd.firstBytes.isEmpty()) ::send(fd, crowd.firstBytes.constData(), 1, MSG_NOSIGNAL);
        }
        const int expectedOpen = std::min(crowd.sockets, limits.maxOpenSockets);
        ASSERT_TRUE(waitUntil([&] {
            return crowd.firstBytes.isEmpty() ? server->openConnectionCount() >= expectedOpen
                                              : server->openConnectionCount() <= limits.maxConnections;
        }, 1000)) << server->openConnectionCount();

        QElapsedTimer clock;
        clock.start();
        const PhoneClient::Outcome answer = PhoneClient::exchange(port, {get});
        const qint64 answeredMs = clock.elapsed();
        EXPECT_EQ(answer.received.size(), ok.size());
        EXPECT_TRUE(answer.received == ok);
        EXPECT_TRUE(answer.closedByPeer);
        EXPECT_LT(answeredMs, 1000);
        EXPECT_LE(server->openConnectionCount(), limits.maxOpenSockets);

        if (crowd.firstBytes.isEmpty()) {
            // Answered while the silent ones were still there: none had timed out.
            const int stillOpen = int(std::count_if(crowdFds.begin(), crowdFds.end(),
                                                    [](int fd) { return !closedByServer(fd); }));
            // (Above the cap, the guest itself took the place of one.)
            EXPECT_GE(stillOpen, std::min(crowd.sockets, limits.maxOpenSockets - 1));
            // Above the cap, the oldest gave way to the newest.
            if (crowd.sockets > limits.maxOpenSockets) {
                EXPECT_TRUE(closedByServer(crowdFds.first()));
                EXPECT_FALSE(closedByServer(crowdFds.last()));
            }
        } else {
            // The next byte of each: the head readers idle longest gave way
            // to the guest and to each other, so at most a slotful is open.
            for (const int fd : crowdFds) ::send(fd, "E", 1, MSG_NOSIGNAL);
            const PhoneClient::Outcome again = PhoneClient::exchange(port, {get});
            EXPECT_TRUE(again.received == ok);
            EXPECT_LE(server->openConnectionCount(), limits.maxConnections + 1);
        }
        // Nobody holds a socket for ever: the silent go after the first-byte
        // timeout, the trickling ones after the head timeout at the latest.
        if (crowd.firstBytes.isEmpty()) {
            EXPECT_TRUE(waitUntil([&] { return server->openConnectionCount() == 0; }, 5000));
        }
        closeAll(crowdFds);
        ASSERT_TRUE(waitUntil([&] { return server->openConnectionCount() == 0; }, 5000));
    }
}

TEST_F(LocalMediaServerTest, AtMost32AnswersAreSentAtOnceAndTheNextWaitsItsTurn) {
    limits.sendStallTimeout = 5s;
    server = std::make_unique<LocalMediaServer>(limits);
    const QByteArray capture = mediaBytes(8 * 1024 * 1024, 12);
    server->serve({capture, QStringLiteral("image/jpeg")});
    const quint16 port = *server->port();
    const QByteArray get = PhoneClient::get(pathOf(server->currentURL()));

    // Phones that asked and stopped reading: each holds a slot while its
    // answer is being sent.
    QList<int> stalled;
    for (int i = 0; i < limits.maxConnections; ++i) {
        const int fd = PhoneClient::connectTo(port, 4096);
        ASSERT_GE(fd, 0);
        ::send(fd, get.constData(), size_t(get.size()), MSG_NOSIGNAL);
        stalled.append(fd);
    }
    ASSERT_TRUE(waitUntil([&] { return server->openConnectionCount() == limits.maxConnections; }));
    runEventLoopFor(100);

    QFuture<PhoneClient::Outcome> waiting = PhoneClient::start(port, {get});
    runEventLoopFor(300);
    EXPECT_FALSE(waiting.isFinished());
    EXPECT_EQ(server->openConnectionCount(), limits.maxConnections + 1);

    // One phone leaves (its unread bytes reset the connection): the waiting one is served.
    const linger reset{1, 0};
    ::setsockopt(stalled.first(), SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    ::close(stalled.takeFirst());
    EXPECT_TRUE(PhoneClient::finish(waiting).received == okHead("image/jpeg", capture.size()) + capture);
    closeAll(stalled);
    EXPECT_TRUE(waitUntil([&] { return server->openConnectionCount() == 0; }));
}

TEST_F(LocalMediaServerTest, APhoneReadingOneBytePerSecondIsCutAtTheStallLimitWhileOthersAreServed) {
    limits.sendStallTimeout = 1500ms;
    server = std::make_unique<LocalMediaServer>(limits);
    // Larger than the socket buffers, so the answer cannot all wait in the
    // system for the slow phone.
    const QByteArray capture = mediaBytes(32 * 1024 * 1024, 13);
    server->serve({capture, QStringLiteral("image/jpeg")});
    const quint16 port = *server->port();
    const QByteArray get = PhoneClient::get(pathOf(server->currentURL()));

    const int slow = PhoneClient::connectTo(port, 4096);
    ASSERT_GE(slow, 0);
    ::send(slow, get.constData(), size_t(get.size()), MSG_NOSIGNAL);
    std::atomic<bool> stop = false;
    QFuture<qsizetype> slowReader = QtConcurrent::run([slow, &stop] {
        qsizetype received = 0;
        while (!stop) {
            char byte;
            if (::recv(slow, &byte, 1, 0) <= 0) break;
            ++received;
            ::sleep(1);
        }
        return received;
    });

    EXPECT_TRUE(PhoneClient::exchange(port, {get}).received == okHead("image/jpeg", capture.size()) + capture);
    // Still reading a byte a second, yet the server has let it go, with a
    // reset (what the phone still holds is no whole answer).
    EXPECT_TRUE(waitUntil([&] { return server->openConnectionCount() == 0; }, 6000));
    EXPECT_FALSE(slowReader.isFinished());
    int error = 0;
    socklen_t length = sizeof error;
    ::getsockopt(slow, SOL_SOCKET, SO_ERROR, &error, &length);
    EXPECT_EQ(error, ECONNRESET);
    stop = true;
    ::shutdown(slow, SHUT_RDWR);
    ASSERT_TRUE(waitUntil([&] { return slowReader.isFinished(); }, 5000));
    EXPECT_GE(slowReader.result(), 1);
    ::close(slow);
}

TEST_F(LocalMediaServerTest, AtTheSocketCapTheOldestSilentPhoneGivesWay) {
    limits.maxOpenSockets = 8;
    limits.maxConnections = 2;
    server = std::make_unique<LocalMediaServer>(limits);
    server->serve({QByteArray("photo"), QStringLiteral("image/jpeg")});
    const quint16 port = *server->port();

    QList<int> silent;
    for (int i = 0; i < 20; ++i) silent.append(PhoneClient::connectTo(port));
    ASSERT_FALSE(silent.contains(-1));
    ASSERT_TRUE(waitUntil([&] { return closedByServer(silent[11]); }));
    runEventLoopFor(100);
    EXPECT_EQ(server->openConnectionCount(), 8);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(closedByServer(silent[i]), i < 12) << i;

    // Two phones with half a head hold both slots; a third that asks at
    // once takes the slot of the one idle longer.
    const int first = PhoneClient::connectTo(port);
    ::send(first, "GET /med", 8, MSG_NOSIGNAL);
    runEventLoopFor(50);
    const int second = PhoneClient::connectTo(port);
    ::send(second, "GET /med", 8, MSG_NOSIGNAL);
    runEventLoopFor(50);
    EXPECT_EQ(PhoneClient::exchange(port, {PhoneClient::get(pathOf(server->currentURL()))}).received,
              okHead("image/jpeg", 5) + "photo");
    EXPECT_TRUE(waitUntil([&] { return closedByServer(first); }));
    EXPECT_FALSE(closedByServer(second));
    EXPECT_LE(server->openConnectionCount(), 8);
    closeAll(silent);
    ::close(first);
    ::close(second);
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
