/*
 * Fills the outbox with stored reports and per-event field changes, runs flush(), then checks both
 * what was sent and what stayed pending. The inputs are process-wide state: the origin in
 * UserDefaults, the device token in the keychain and the two queues, so each must be in place
 * before the flush and cleared afterwards. Most tests answer through a lambda in ScriptedHttpPeer,
 * which also records the requests. The last one queues work while a service process is stopped and
 * replays it after the restart.
 */
#include "AwaitTask.h"
#include "Core/UserDefaults.h"
#include "OfflineStoreFixture.h"
#include "Platform/KeychainStore.h"
#include "ScriptedHttpPeer.h"
#include "Service/OfflineOutbox.h"
#include "Service/OfflineOutboxStore.h"
#include "ServiceFixture.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

// Builds a report in its stored form, with the body in base64 so that its bytes fit in a JSON
// string: "{}" is kept as "e30=".
QJsonObject post(const QString& path, const QByteArray& body) {
    return {{QStringLiteral("path"), path}, {QStringLiteral("body"), QString::fromLatin1(body.toBase64())}};
}

// Puts reports straight into the store, without a failed send first. The store's mutex is held
// across the write and released on return, before the caller goes on to flush().
void setPosts(const QList<QJsonObject>& posts) {
    QMutexLocker lock(&OfflineOutbox::Store::lock());
    OfflineOutbox::Store::storePosts(posts);
}

class OutboxReplayTest : public OfflineStoreTest {
protected:
    void SetUp() override {
        OfflineStoreTest::SetUp();
        // A skip here keeps the test body from running, but TearDown() still runs, so the removals
        // there have to cope with entries that were not set.
        if (!KeychainStore::set(QStringLiteral("replay-token"), QStringLiteral("deviceToken")))
            GTEST_SKIP() << "no secret store (scripts/test runs one)";
    }
    void TearDown() override {
        KeychainStore::remove(QStringLiteral("deviceToken"));
        // The setting outlives the test, so without this the next one would start out aimed at a
        // peer that is gone.
        UserDefaults::standard().remove(QStringLiteral("serviceOrigin"));
        OfflineStoreTest::TearDown();
    }
    void pointAt(const ScriptedHttpPeer& peer) {
        UserDefaults::standard().setValue(QStringLiteral("serviceOrigin"), peer.origin());
    }
};

}  // namespace

TEST_F(OutboxReplayTest, ReportsGoFirstInOrderThenOnePatchPerEvent) {
    ScriptedHttpPeer peer([](const ScriptedHttpPeer::Request&) { return ScriptedHttpPeer::reply(200, "{}"); });
    pointAt(peer);
    setPosts({post(QStringLiteral("device/events/e1/register-print"), "{\"copies\":1}"),
              post(QStringLiteral("device/events/e1/activity"), "{\"kind\":\"share\"}")});
    // The slash in this id checks the escaping of the PATCH path; the reports above carry paths
    // that are already complete and go out as stored.
    OfflineOutbox::queue(QStringLiteral("e/1"), {{QStringLiteral("eventTitle"), QStringLiteral("Gala")}});

    awaitTask(OfflineOutbox::flush());

    // Fatal, because the lines below index requests 0 to 2.
    ASSERT_EQ(peer.requests().size(), 3);
    EXPECT_EQ(peer.requests()[0].target, "/api/v1/device/events/e1/register-print");
    EXPECT_EQ(peer.requests()[0].body, "{\"copies\":1}");
    EXPECT_EQ(peer.requests()[1].target, "/api/v1/device/events/e1/activity");
    EXPECT_EQ(peer.requests()[2].method, "PATCH");
    EXPECT_EQ(peer.requests()[2].target, "/api/v1/device/events/e%2F1");   // the id stays one segment
    EXPECT_EQ(peer.requests()[2].headers.value("authorization"), "Bearer replay-token");
    EXPECT_EQ(QJsonDocument::fromJson(peer.requests()[2].body).object().value(QStringLiteral("eventTitle")).toString(),
              QStringLiteral("Gala"));
    EXPECT_TRUE(OfflineOutbox::pendingPosts().isEmpty());
    EXPECT_TRUE(OfflineOutbox::pendingChanges().isEmpty());
}

TEST_F(OutboxReplayTest, WhatEachStatusDoes) {
    // "kept" holds for both queues. A success, 400 or 404 settles the entry and drops it; 401,
    // 408, 429, a redirect or a 5xx leaves it for a later flush.
    const struct {
        int status;
        bool kept;
    } cases[] = {{200, false}, {404, false}, {400, false}, {401, true}, {408, true},
                 {429, true},  {302, true},  {500, true},  {503, true}};
    for (const auto& c : cases) {
        // Repeats just the base set-up between rows, as the token is still in the keychain. The
        // checks below expect exactly 1 or 0 reports, so one kept by the 401 row must not be there
        // for the 408 row.
        OfflineStoreTest::SetUp();
        ScriptedHttpPeer peer([&](const ScriptedHttpPeer::Request&) {
            // Sent with each status, though it only means something for the 302 row: a redirect
            // must leave the entries pending.
            return ScriptedHttpPeer::reply(c.status, "{}", "application/json",
                                           {{"Location", "http://127.0.0.1:1/elsewhere"}});
        });
        pointAt(peer);
        setPosts({post(QStringLiteral("device/events/e1/activity"), "{}")});
        OfflineOutbox::queue(QStringLiteral("e1"), {{QStringLiteral("eventTitle"), QStringLiteral("Gala")}});
        awaitTask(OfflineOutbox::flush());
        EXPECT_EQ(OfflineOutbox::pendingPosts().size(), c.kept ? 1 : 0) << c.status;
        // A report that stays ends the report run; the changes still go.
        EXPECT_EQ(OfflineOutbox::pendingChanges().contains(QStringLiteral("e1")), c.kept) << c.status;
    }
}

TEST_F(OutboxReplayTest, UnreachableServiceKeepsEverythingAndAMalformedReportIsDropped) {
    // Port 1 on the loopback address, where no listener is expected, so the connection fails
    // without any HTTP status.
    UserDefaults::standard().setValue(QStringLiteral("serviceOrigin"), QStringLiteral("http://127.0.0.1:1"));
    // The malformed report stands first because a report that stays ends the report run. Two go in
    // and one comes out: this one is dropped, the well-formed one waits.
    setPosts({QJsonObject{{QStringLiteral("path"), QStringLiteral("x")}},   // no body
              post(QStringLiteral("device/events/e1/activity"), "{}")});
    OfflineOutbox::queue(QStringLiteral("e1"), {{QStringLiteral("eventTitle"), QStringLiteral("Gala")}});
    awaitTask(OfflineOutbox::flush());
    ASSERT_EQ(OfflineOutbox::pendingPosts().size(), 1);
    EXPECT_EQ(OfflineOutbox::pendingPosts().first().value(QStringLiteral("path")).toString(),
              QStringLiteral("device/events/e1/activity"));
    EXPECT_TRUE(OfflineOutbox::pendingChanges().contains(QStringLiteral("e1")));
}

TEST_F(OutboxReplayTest, AFieldChangedAgainWhileItTravelledStaysPending) {
    ScriptedHttpPeer* peerPointer = nullptr;
    ScriptedHttpPeer peer([&](const ScriptedHttpPeer::Request& request) {
        // Runs while the PATCH is being answered, so "Newer" is queued after "Gala" was sent but
        // before the 200 goes back.
        if (request.method == "PATCH")
            OfflineOutbox::queue(QStringLiteral("e1"), {{QStringLiteral("eventTitle"), QStringLiteral("Newer")}});
        return ScriptedHttpPeer::reply(200, "{}");
    });
    peerPointer = &peer;
    pointAt(*peerPointer);
    OfflineOutbox::queue(QStringLiteral("e1"), {{QStringLiteral("eventTitle"), QStringLiteral("Gala")},
                                                {QStringLiteral("countdownSeconds"), 5}});
    awaitTask(OfflineOutbox::flush());
    const QJsonObject left = OfflineOutbox::pendingChanges().value(QStringLiteral("e1"));
    // The PATCH carried "Gala" and 5. On success a field is cleared only if it still holds the
    // value that was sent: countdownSeconds is still 5 and goes, eventTitle is now "Newer" and
    // stays. Clearing the whole event would lose the newer edit.
    EXPECT_EQ(left, (QJsonObject{{QStringLiteral("eventTitle"), QStringLiteral("Newer")}}));
}

TEST_F(OutboxReplayTest, WithoutATokenNothingIsSent) {
    ScriptedHttpPeer peer([](const ScriptedHttpPeer::Request&) { return ScriptedHttpPeer::reply(200, "{}"); });
    pointAt(peer);
    // Undoes the token that SetUp() stored; the origin stays valid, so the absent token is the one
    // thing that can hold the flush back.
    KeychainStore::remove(QStringLiteral("deviceToken"));
    setPosts({post(QStringLiteral("device/events/e1/register-print"), "{}")});
    OfflineOutbox::queue(QStringLiteral("e1"), {{QStringLiteral("eventTitle"), QStringLiteral("Gala")}});
    awaitTask(OfflineOutbox::flush());
    EXPECT_TRUE(peer.requests().isEmpty());
    EXPECT_EQ(OfflineOutbox::pendingPosts().size(), 1);
    EXPECT_EQ(OfflineOutbox::pendingChanges().size(), 1);
}

// Every sync flushes the outbox first: with nothing pending, the flush
// neither sends nor reads the token from the keyring.
TEST_F(OutboxReplayTest, AnEmptyOutboxAsksTheKeyringNothing) {
    ScriptedHttpPeer peer([](const ScriptedHttpPeer::Request&) { return ScriptedHttpPeer::reply(200, "{}"); });
    pointAt(peer);
    // Taken after SetUp(), whose own keychain write must not count against the flush.
    const int keyringRequestsBefore = KeychainStore::requestsSent();
    awaitTask(OfflineOutbox::flush());
    EXPECT_EQ(KeychainStore::requestsSent(), keyringRequestsBefore);
    EXPECT_TRUE(peer.requests().isEmpty());

    // A report queued afterwards is still sent, with the token read then.
    setPosts({post(QStringLiteral("device/events/e1/activity"), "{}")});
    awaitTask(OfflineOutbox::flush());
    // Compares with "greater than" because the number of requests one token read takes is not the
    // point here.
    EXPECT_GT(KeychainStore::requestsSent(), keyringRequestsBefore);
    ASSERT_EQ(peer.requests().size(), 1);
    EXPECT_EQ(peer.requests()[0].headers.value("authorization"), "Bearer replay-token");
    EXPECT_TRUE(OfflineOutbox::pendingPosts().isEmpty());
}

TEST_F(ServiceTest, OutboxReplayReachesTheStandInService) {
    ASSERT_TRUE(KeychainStore::set(token, QStringLiteral("deviceToken")));
    // Made while the service was away: a print report and a settings change.
    service->stop();
    // With the service stopped the report cannot be delivered, so it ends up in the pending queue,
    // as the size check below confirms.
    awaitTask(OfflineOutbox::report(QStringLiteral("device/events/demo-ipad/register-print"),
                                    QJsonObject{{QStringLiteral("count"), 2}}, token));
    OfflineOutbox::queue(QStringLiteral("demo-ipad"), {{QStringLiteral("startTitle"), QStringLiteral("Edited offline")}});
    ASSERT_EQ(OfflineOutbox::pendingPosts().size(), 1);

    ASSERT_TRUE(service->restart());
    // Comes after the restart and before the flush, so that the replay goes to the process now
    // running.
    pointAtService();
    awaitTask(OfflineOutbox::flush());
    EXPECT_TRUE(OfflineOutbox::pendingPosts().isEmpty());
    EXPECT_TRUE(OfflineOutbox::pendingChanges().isEmpty());
    // Reads the event back from the service: empty queues alone would not show that the change was
    // applied, since a refused change is dropped as well.
    const QJsonObject event =
        service->send("GET", QStringLiteral("device/events/demo-ipad"), {}, token).json().value(QStringLiteral("event")).toObject();
    EXPECT_EQ(event.value(QStringLiteral("startTitle")).toString(), QStringLiteral("Edited offline"));
    KeychainStore::remove(QStringLiteral("deviceToken"));
}
