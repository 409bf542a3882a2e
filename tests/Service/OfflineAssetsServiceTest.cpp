// The offline media store against the stand-in service's hosted media.

#include "AwaitTask.h"
#include "ScriptedHttpPeer.h"
#include "ServiceFixture.h"

#include "Service/NetworkStatus.h"
#include "Service/OfflineAssetNetworkAccessManager.h"
#include "Service/OfflineAssets.h"

#include <QCoroNetworkReply>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

using OfflineAssetsServiceTest = ServiceTest;

// Asks the service itself for the cover's address instead of building one, so the tests use a URL
// that is really hosted. Without the field the result is an empty URL, which the first test stops
// on with its isCacheable check.
QUrl coverOf(const BoothServiceProcess& service, const QString& token) {
    const auto response = service.send("GET", "device/events/demo-ipad", {}, token);
    return QUrl(response.json().value("event").toObject().value("coverImageUrl").toString());
}

struct Fetched {
    QNetworkReply::NetworkError error;
    QByteArray body;
    QByteArray contentType;
};

// Runs one GET to its end and copies out what the tests compare, because the reply belongs to the
// caller here and is deleted before returning. A failed request is returned as its error code and
// doesn't fail the test by itself.
Fetched fetch(QNetworkAccessManager& manager, const QNetworkRequest& request) {
    QNetworkReply* reply = manager.get(request);
    QCoro::waitFor(qCoro(reply).waitForFinished());
    Fetched fetched{reply->error(), reply->readAll(), reply->rawHeader("Content-Type")};
    delete reply;
    return fetched;
}

}  // namespace

TEST_F(OfflineAssetsServiceTest, TheAccessManagerKeepsServingACopyWhenTheServiceIsGone) {
    const QUrl cover = coverOf(*service, token);
    ASSERT_TRUE(OfflineAssets::isCacheable(cover)) << cover.toString().toStdString();
    OfflineAssetNetworkAccessManager manager;

    const Fetched online = fetch(manager, QNetworkRequest(cover));
    ASSERT_EQ(online.error, QNetworkReply::NoError);
    // These four bytes open the PNG signature, so the check tells a real image from an error page
    // that was delivered without a network error.
    EXPECT_TRUE(online.body.startsWith("\x89PNG"));
    EXPECT_EQ(online.contentType, "image/png");
    // No test code saved anything: the copy is a by-product of the GET through the manager, and
    // the offline half below depends on it.
    EXPECT_TRUE(OfflineAssets::isSaved(cover));

    service->stop();
    const Fetched offline = fetch(manager, QNetworkRequest(cover));
    EXPECT_EQ(offline.error, QNetworkReply::NoError);
    EXPECT_EQ(offline.body, online.body);
    // A request that must not be answered from a copy fails.
    QNetworkRequest plain(cover);
    // The URL is the one just answered offline, so the header alone makes the difference between a
    // served copy and an error.
    plain.setRawHeader(OfflineAssets::plainHeader, "1");
    EXPECT_NE(fetch(manager, plain).error, QNetworkReply::NoError);
}

TEST_F(OfflineAssetsServiceTest, DownloadAndPlayableURL) {
    const QUrl cover = coverOf(*service, token);
    EXPECT_EQ(OfflineAssets::playableURL(cover), cover);   // not saved yet: streams, downloads behind
    EXPECT_TRUE(awaitTask(OfflineAssets::download(cover)));
    EXPECT_EQ(OfflineAssets::playableURL(cover), QUrl::fromLocalFile(OfflineAssets::bytesFilePath(cover)));

    // A missing file saves nothing; an older copy still counts.
    QUrl missing = cover;
    // Only the path changes, so the host stays the running service and the failure comes from its
    // answer for that path.
    missing.setPath("/media/none.png");
    EXPECT_FALSE(awaitTask(OfflineAssets::download(missing)));
    service->stop();
    // True means that a copy is available, not that it was fetched just now: the service is
    // stopped, and the copy from the earlier download counts.
    EXPECT_TRUE(awaitTask(OfflineAssets::download(cover)));
}

TEST_F(OfflineAssetsServiceTest, NetworkStatusFollowsTheProbe) {
    NetworkStatus status(QUrl(service->origin()));
    QSignalSpy changes(&status, &NetworkStatus::isOnlineChanged);
    EXPECT_TRUE(status.isOnline());   // before any probe
    awaitTask(status.check());
    EXPECT_TRUE(status.isOnline());
    EXPECT_EQ(changes.count(), 0);

    service->stop();
    awaitTask(status.check());
    EXPECT_FALSE(status.isOnline());
    // The first check after the stop turns online into offline and signals once; this one finds
    // the same state and must stay quiet, which leaves the count at 1.
    awaitTask(status.check());
    EXPECT_EQ(changes.count(), 1);   // only real changes are published

    // Any HTTP answer counts as reachable; silence past the time-out does not.
    ScriptedHttpPeer failing([](const auto&) { return ScriptedHttpPeer::reply(503, "down"); });
    NetworkStatus answered(QUrl(failing.origin()));
    awaitTask(answered.check());
    // A 503 says the service is in trouble, yet it proves that the network path works, and that is
    // what this status measures.
    EXPECT_TRUE(answered.isOnline());
    EXPECT_EQ(failing.requests().first().method, "HEAD");
    EXPECT_EQ(failing.requests().first().target, "/login");
    EXPECT_EQ(failing.requests().first().headers.value("x-vorquillane-plain"), "1");

    ScriptedHttpPeer silent([](const auto&) { return ScriptedHttpPeer::Answer{ScriptedHttpPeer::Action::silent, {}}; });
    NetworkStatusTiming timing;
    // The silent peer never answers, so only the time-out can end the probe. A tenth of a second
    // keeps that wait short.
    timing.probeTimeout = std::chrono::milliseconds(100);
    NetworkStatus waiting(QUrl(silent.origin()), timing);
    awaitTask(waiting.check());
    EXPECT_FALSE(waiting.isOnline());
}

TEST(NetworkStatusStart, StartsOnceAndProbesAtOnce) {
    ScriptedHttpPeer peer([](const auto&) { return ScriptedHttpPeer::reply(200, ""); });
    NetworkStatusTiming timing;
    // With an hour between ticks the timer can't fire during the test, so a request that arrives
    // has to be the probe made by start() itself.
    timing.interval = std::chrono::hours(1);
    NetworkStatus status(QUrl(peer.origin()), timing);
    status.start();
    status.start();
    EXPECT_TRUE(waitUntil([&] { return peer.requests().size() == 1; }));
    EXPECT_TRUE(status.started());
}
