// The upload queue's own HTTP connection: kept between requests, opened
// again when the server dropped it, bounded by its time-out, and never
// letting a header value start a header of its own.

#include "AwaitTask.h"
#include "ScriptedHttpPeer.h"
#include "WaitUntil.h"
#include "Service/UploadConnection.h"

#include <QBuffer>
#include <QCoro/QCoroTask>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

using namespace std::chrono_literals;

// Runs UploadConnection against a scripted local peer that records each request and answers, drops
// the connection or stays silent. Most tests await a post or send and then check both ends: the
// HttpOutcome the caller gets, and the requests and connections the peer counted. keptAnswer gives
// a reply with an exact Content-Length under the keep action, which lets the next request reuse
// the connection. Bodies come as byte arrays or as a StreamedBody over a QIODevice, with
// FailingDevice standing for a source that breaks off partway.
ScriptedHttpPeer::Answer keptAnswer(const QByteArray& body) {
    return {ScriptedHttpPeer::Action::keep,
            "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) +
                "\r\n\r\n" + body};
}

// The event id holds an escaped slash and the URL has a query; the peer must see both unchanged,
// since a decoded %2F would split the id into two path segments.
QUrl mediaURL(const ScriptedHttpPeer& peer) { return QUrl(peer.origin() + "/api/v1/device/events/e%2F1/media?x=1"); }

}  // namespace

// The handler captures the peer it is being passed to, which works because it runs only once a
// request arrives. The request being answered is already in requests(), so size() is 1 during the
// first one.
TEST(UploadConnection, KeepsItsConnectionAndSendsOnceMoreWhenTheServerDroppedIt) {
    ScriptedHttpPeer peer([&](const ScriptedHttpPeer::Request&) -> ScriptedHttpPeer::Answer {
        // The second request finds the kept connection closed by the server.
        return peer.requests().size() == 2 ? ScriptedHttpPeer::Answer{ScriptedHttpPeer::Action::drop, {}}
                                           : keptAnswer("{\"n\":" + QByteArray::number(peer.requests().size()) + "}");
    });
    UploadConnection connection;
    const HttpOutcome first =
        awaitTask(connection.post(mediaURL(peer), {{"X-Media-Id", "A"}}, QByteArray(300000, 'a'), 5s));
    ASSERT_FALSE(first.failure);
    EXPECT_EQ(first.status, 200);
    EXPECT_EQ(first.body, "{\"n\":1}");
    EXPECT_EQ(first.contentType, "application/json");
    ASSERT_EQ(peer.requests().size(), 1);
    EXPECT_EQ(peer.requests()[0].method, "POST");
    EXPECT_EQ(peer.requests()[0].target, "/api/v1/device/events/e%2F1/media?x=1");
    EXPECT_EQ(peer.requests()[0].headers.value("x-media-id"), "A");
    EXPECT_EQ(peer.requests()[0].body, QByteArray(300000, 'a'));

    const HttpOutcome second = awaitTask(connection.post(mediaURL(peer), {}, "b", 5s));
    ASSERT_FALSE(second.failure);
    // The second post reaches the peer as request 2 on the kept connection and is dropped, then
    // goes out again on a new connection as request 3. Hence n is 3, with three requests over two
    // connections for two posts.
    EXPECT_EQ(second.body, "{\"n\":3}");
    EXPECT_EQ(peer.requests().size(), 3);
    EXPECT_EQ(peer.connections(), 2);

    const HttpOutcome third = awaitTask(connection.post(mediaURL(peer), {}, "c", 5s));
    EXPECT_EQ(third.body, "{\"n\":4}");
    EXPECT_EQ(peer.connections(), 2) << "the connection is kept";
}

TEST(UploadConnection, FailuresOnAFreshConnection) {
    ScriptedHttpPeer dropping([](const ScriptedHttpPeer::Request&) {
        return ScriptedHttpPeer::Answer{ScriptedHttpPeer::Action::drop, {}};
    });
    UploadConnection connection;
    // The retry is only for a kept connection the server may have closed in the meantime. Here the
    // first connection is dropped, so the failure goes straight to the caller.
    const HttpOutcome dropped = awaitTask(connection.post(mediaURL(dropping), {}, "x", 5s));
    ASSERT_TRUE(dropped.failure);
    EXPECT_EQ(dropping.requests().size(), 1) << "a fresh connection is not tried twice";

    ScriptedHttpPeer silent([](const ScriptedHttpPeer::Request&) {
        return ScriptedHttpPeer::Answer{ScriptedHttpPeer::Action::silent, {}};
    });
    // The same UploadConnection now goes to another origin, as in each step below: a failed
    // request must not spoil the next one.
    const HttpOutcome timedOut = awaitTask(connection.post(mediaURL(silent), {}, "x", 200ms));
    ASSERT_TRUE(timedOut.failure);
    EXPECT_EQ(timedOut.failure->error, QNetworkReply::TimeoutError);

    // Port 1 on the loopback address is expected to have no listener, so the connect itself is
    // refused.
    const HttpOutcome refused = awaitTask(connection.post(QUrl("http://127.0.0.1:1/x"), {}, "x", 5s));
    ASSERT_TRUE(refused.failure);
    EXPECT_EQ(refused.failure->error, QNetworkReply::ConnectionRefusedError);

    ScriptedHttpPeer html([](const ScriptedHttpPeer::Request&) {
        return ScriptedHttpPeer::Answer{ScriptedHttpPeer::Action::answer, "<html>proxy page</html>"};
    });
    // An answer that does not parse as HTTP is not a transport failure: failure stays empty and
    // the status is -1, so a caller has to check both.
    const HttpOutcome notHttp = awaitTask(connection.post(mediaURL(html), {}, "x", 5s));
    EXPECT_FALSE(notHttp.failure);
    EXPECT_EQ(notHttp.status, -1);
}

TEST(UploadConnection, AHeaderWithALineBreakIsNeverSent) {
    ScriptedHttpPeer peer([](const ScriptedHttpPeer::Request&) { return ScriptedHttpPeer::reply(200, "{}"); });
    UploadConnection connection;
    // The third value is built with an explicit length, because the plain constructor would stop
    // at the NUL and leave a harmless "a".
    for (const QByteArray& value : {QByteArray("s1\r\nX-Admin: yes"), QByteArray("s1\nX"), QByteArray("a\0b", 3)}) {
        const HttpOutcome outcome = awaitTask(connection.post(mediaURL(peer), {{"X-Session-Id", value}}, "x", 5s));
        EXPECT_TRUE(outcome.failure);
    }
    // Nor a method that is more than one word.
    for (const QByteArray& method : {QByteArray("PATCH /x HTTP/1.1\r\nX-Admin: yes\r\n\r\nGET"), QByteArray("PUT\n"),
                                     QByteArray("PO ST"), QByteArray()}) {
        const HttpOutcome outcome = awaitTask(connection.send(method, mediaURL(peer), {}, "x", 5s));
        EXPECT_TRUE(outcome.failure) << method.constData();
    }
    // The refusal comes before any connect: the peer sees neither a request nor an opened
    // connection.
    EXPECT_TRUE(peer.requests().isEmpty());
    EXPECT_EQ(peer.connections(), 0);
}

TEST(UploadConnection, SendsOtherMethodsOnTheSameKeptConnection) {
    ScriptedHttpPeer peer([](const ScriptedHttpPeer::Request& request) { return keptAnswer("{\"m\":\"" + request.method + "\"}"); });
    UploadConnection connection;
    const QByteArray body(70000, 'p');
    for (const QByteArray& method : {QByteArray("PATCH"), QByteArray("PUT"), QByteArray("POST")}) {
        const HttpOutcome outcome = awaitTask(connection.send(method, mediaURL(peer), {{"Authorization", "Bearer t"}}, body, 5s));
        ASSERT_FALSE(outcome.failure) << method.constData();
        EXPECT_EQ(outcome.body, "{\"m\":\"" + method + "\"}");
        EXPECT_EQ(peer.requests().last().method, method);
        EXPECT_EQ(peer.requests().last().target, "/api/v1/device/events/e%2F1/media?x=1");
        EXPECT_EQ(peer.requests().last().headers.value("authorization"), "Bearer t");
        EXPECT_EQ(peer.requests().last().body, body);
    }
    // Three methods, one connection: changing the method does not make it reconnect.
    EXPECT_EQ(peer.connections(), 1);
}

namespace {

// Bytes of a counter for its first `readable` bytes, then a read failure (a
// disk that fails, a file cut short under the reader).
class FailingDevice : public QIODevice {
public:
    // Opens itself, so a test can hand it over at once. It keeps QIODevice's random access, which
    // is what makes pos() usable in readData.
    FailingDevice(qint64 length, qint64 readable) : m_length(length), m_readable(readable) { open(QIODevice::ReadOnly); }
    // Reports the promised length even though fewer bytes can be read; that gap is what the test
    // needs.
    qint64 size() const override { return m_length; }

protected:
    // Stops at m_readable: with readable = 100, a large read at position 0 returns 100 bytes and a
    // read at position 100 returns -1. The modulus 251 keeps the pattern out of step with
    // power-of-two blocks.
    qint64 readData(char* data, qint64 maxSize) override {
        if (pos() >= m_readable) return -1;
        const qint64 count = std::min(maxSize, m_readable - pos());
        for (qint64 i = 0; i < count; ++i) data[i] = char((pos() + i) % 251);
        return count;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    qint64 m_length;
    qint64 m_readable;
};

}  // namespace

// A streamed body arrives whole, byte for byte, framed by its Content-Length:
// several of the stream's blocks and not a multiple of one, and empty.
TEST(UploadConnection, AStreamedBodyArrivesWholeWithItsLength) {
    ScriptedHttpPeer peer([](const ScriptedHttpPeer::Request&) { return ScriptedHttpPeer::reply(200, "{}"); });
    UploadConnection connection;
    for (const qsizetype size : {qsizetype(3 * 1024 * 1024 + 4097), qsizetype(0)}) {
        SCOPED_TRACE(size);
        QByteArray movie(size, Qt::Uninitialized);
        // The i / 4096 term shifts the pattern by one per 4096 bytes (byte 0 is 0, byte 4096 is
        // 1), so a skipped or repeated block of that size shows up as a difference.
        for (qsizetype i = 0; i < size; ++i) movie[i] = char((i * 7 + i / 4096) % 256);
        QBuffer device(&movie);
        ASSERT_TRUE(device.open(QIODevice::ReadOnly));
        device.seek(size / 2);  // read from its start whatever the position
        // The body holds a bare pointer, so the device has to live until the outcome is there.
        const HttpOutcome outcome = awaitTask(connection.post(
            mediaURL(peer), {{"Content-Type", "video/mp4"}}, UploadConnection::StreamedBody{&device, size}, 5s));
        ASSERT_FALSE(outcome.failure);
        EXPECT_EQ(outcome.status, 200);
        ASSERT_FALSE(peer.requests().isEmpty());
        const ScriptedHttpPeer::Request& sent = peer.requests().last();
        // For size 0 this is an explicit "0": an empty body is still framed by its length.
        EXPECT_EQ(sent.headers.value("content-length"), QByteArray::number(size));
        EXPECT_EQ(sent.headers.value("content-type"), "video/mp4");
        EXPECT_FALSE(sent.headers.contains("transfer-encoding"));
        EXPECT_EQ(sent.body.size(), size);
        // Compared as a bool so that a mismatch does not print megabytes of bytes.
        EXPECT_TRUE(sent.body == movie) << "the body differs";
    }
}

// A body that cannot be read to its length ends the request: the outcome
// says so, and the peer never gets a whole request to act on.
TEST(UploadConnection, ABodyThatFailsMidwayIsReportedAndNeverCompleted) {
    ScriptedHttpPeer peer([](const ScriptedHttpPeer::Request&) { return ScriptedHttpPeer::reply(200, "{}"); });
    UploadConnection connection;
    // Fails before the first byte, after a short read, and after 600 KiB of the 2 MiB promised.
    for (const qint64 readable : {qint64(0), qint64(100), qint64(600 * 1024)}) {
        SCOPED_TRACE(readable);
        FailingDevice device(2 * 1024 * 1024, readable);
        const HttpOutcome outcome =
            awaitTask(connection.post(mediaURL(peer), {}, UploadConnection::StreamedBody{&device, device.size()}, 5s));
        ASSERT_TRUE(outcome.failure);
        EXPECT_TRUE(outcome.bodyUnreadable);
        // Kept apart from the cancelled outcome that destroying the connection gives.
        EXPECT_FALSE(outcome.failure->cancelled);
    }
    // Gives the peer time to take in anything still on its way before the count is checked.
    runEventLoopFor(50);
    EXPECT_TRUE(peer.requests().isEmpty());
}

// Destroying the connection ends the request under way as cancelled.
TEST(UploadConnection, DestroyingItCancelsTheRequestUnderWay) {
    ScriptedHttpPeer silent([](const ScriptedHttpPeer::Request&) {
        return ScriptedHttpPeer::Answer{ScriptedHttpPeer::Action::silent, {}};
    });
    // On the heap, so that it can be destroyed while the coroutine is still suspended in post().
    auto connection = std::make_unique<UploadConnection>();
    std::optional<HttpOutcome> outcome;
    // The pointers and the URL are parameters, not captures: a coroutine keeps its parameters in
    // its own frame, while captures would die with the temporary lambda at the end of this
    // statement.
    [](UploadConnection* c, QUrl url, std::optional<HttpOutcome>* out) -> QCoro::Task<void> {
        *out = co_await c->post(url, {}, "x", 60s);
    }(connection.get(), mediaURL(silent), &outcome);
    // Destroying it earlier would test a request that never left; the peer must hold it first.
    ASSERT_TRUE(waitUntil([&] { return silent.requests().size() == 1; }));
    connection.reset();
    // The coroutine may be resumed from the event loop, so the outcome need not be set when
    // reset() returns.
    ASSERT_TRUE(waitUntil([&] { return outcome.has_value(); }));
    ASSERT_TRUE(outcome->failure);
    EXPECT_TRUE(outcome->failure->cancelled);
}
