// The upload queue's own HTTP connection: kept between requests, opened
// again when the server dropped it, bounded by its time-out, and never
// letting a header value start a header of its own.

#include "AwaitTask.h"
#include "ScriptedHttpPeer.h"
#include "Service/UploadConnection.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

ScriptedHttpPeer::Answer keptAnswer(const QByteArray& body) {
    return {ScriptedHttpPeer::Action::keep,
            "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) +
                "\r\n\r\n" + body};
}

QUrl mediaURL(const ScriptedHttpPeer& peer) { return QUrl(peer.origin() + "/api/v1/device/events/e%2F1/media?x=1"); }

}  // namespace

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
    const HttpOutcome dropped = awaitTask(connection.post(mediaURL(dropping), {}, "x", 5s));
    ASSERT_TRUE(dropped.failure);
    EXPECT_EQ(dropping.requests().size(), 1) << "a fresh connection is not tried twice";

    ScriptedHttpPeer silent([](const ScriptedHttpPeer::Request&) {
        return ScriptedHttpPeer::Answer{ScriptedHttpPeer::Action::silent, {}};
    });
    const HttpOutcome timedOut = awaitTask(connection.post(mediaURL(silent), {}, "x", 200ms));
    ASSERT_TRUE(timedOut.failure);
    EXPECT_EQ(timedOut.failure->error, QNetworkReply::TimeoutError);

    const HttpOutcome refused = awaitTask(connection.post(QUrl("http://127.0.0.1:1/x"), {}, "x", 5s));
    ASSERT_TRUE(refused.failure);
    EXPECT_EQ(refused.failure->error, QNetworkReply::ConnectionRefusedError);

    ScriptedHttpPeer html([](const ScriptedHttpPeer::Request&) {
        return ScriptedHttpPeer::Answer{ScriptedHttpPeer::Action::answer, "<html>proxy page</html>"};
    });
    const HttpOutcome notHttp = awaitTask(connection.post(mediaURL(html), {}, "x", 5s));
    EXPECT_FALSE(notHttp.failure);
    EXPECT_EQ(notHttp.status, -1);
}

TEST(UploadConnection, AHeaderWithALineBreakIsNeverSent) {
    ScriptedHttpPeer peer([](const ScriptedHttpPeer::Request&) { return ScriptedHttpPeer::reply(200, "{}"); });
    UploadConnection connection;
    for (const QByteArray& value : {QByteArray("s1\r\nX-Admin: yes"), QByteArray("s1\nX"), QByteArray("a\0b", 3)}) {
        const HttpOutcome outcome = awaitTask(connection.post(mediaURL(peer), {{"X-Session-Id", value}}, "x", 5s));
        EXPECT_TRUE(outcome.failure);
    }
    EXPECT_TRUE(peer.requests().isEmpty());
}
