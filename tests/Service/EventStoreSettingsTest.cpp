// Settings saves (device and station paths, offline to the outbox), share
// and print reports, analytics, live sessions and links.

#include "EventStoreFixture.h"

#include "Core/DebugLog.h"
#include "Service/ShareActivity.h"

#include <QFile>

namespace {

// Asks the service directly for the event's station code, signed with the device token, without
// going through the store. The status is checked with EXPECT because ASSERT needs a function that
// returns void.
QJsonObject stationCodeFor(BoothServiceProcess& service, const QString& token, const QString& eventId) {
    const auto response = service.send("POST", QStringLiteral("device/events/") + eventId + QStringLiteral("/station-code"), {}, token);
    EXPECT_EQ(response.status, 200);
    return response.json();
}

TEST_F(EventStoreServiceTest, SettingsSaveReachesTheServiceAndSyncs) {
    finish(store->syncFromServer());
    finish(store->updateEventSettings(QStringLiteral("demo-mirror"),
                                              QJsonObject{{QStringLiteral("startTitle"), QStringLiteral("Smile!")},
                                                          {QStringLiteral("countdownSeconds"), 5}}));
    EXPECT_EQ(serviceEvent(QStringLiteral("demo-mirror")).value(QStringLiteral("startTitle")).toString(), QStringLiteral("Smile!"));
    EXPECT_EQ(storedByServerID(QStringLiteral("demo-mirror"))->startTitle, QStringLiteral("Smile!"));

    // A refusal is the caller's, and nothing waits in the outbox.
    const std::optional<APIError> refused = apiErrorOf(store->updateEventSettings(
        QStringLiteral("demo-mirror"), QJsonObject{{QStringLiteral("countdownSeconds"), QStringLiteral("five")}}));
    ASSERT_TRUE(refused);
    // The text five is refused where the number 5 was taken above. The service did answer, so the
    // change is given up and not queued; queuing is for a service out of reach.
    EXPECT_EQ(refused->kind(), APIError::Kind::server);
    EXPECT_TRUE(OfflineOutbox::pendingChanges().isEmpty());
}

TEST_F(EventStoreServiceTest, OfflineSaveWaitsInTheOutboxAndReachesTheServiceLater) {
    // A saved copy of the event document, as a settings screen leaves it.
    finish(client->request<QJsonObject>(QStringLiteral("device/events/demo-video"), QStringLiteral("GET"),
                                                std::nullopt, std::nullopt, token));
    // Stopped only after the document has been fetched, because the offline reload below is
    // answered from the copy which that fetch saved.
    service->stop();

    const QJsonObject body{{QStringLiteral("startTitle"), QStringLiteral("Say hello")}};
    // Returns without an error although nothing reached the service: for the caller, an offline
    // save kept in the outbox counts as done.
    finish(store->updateEventSettings(QStringLiteral("demo-video"), body));
    EXPECT_EQ(OfflineOutbox::pendingChanges().value(QStringLiteral("demo-video")), body);
    // A reload of the document while offline shows the change.
    const QJsonObject reloaded = finish(client->request<QJsonObject>(
        QStringLiteral("device/events/demo-video"), QStringLiteral("GET"), std::nullopt, std::nullopt, token));
    EXPECT_EQ(reloaded.value(QStringLiteral("event")).toObject().value(QStringLiteral("startTitle")).toString(),
              QStringLiteral("Say hello"));
    DebugLog::flush();
    QFile log(DebugLog::filePath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("updateEventSettings: no internet, change kept on this Mac for event demo-video"));

    // An event never loaded before: only the outbox entry.
    finish(store->updateEventSettings(QStringLiteral("demo-360"), body));
    EXPECT_TRUE(OfflineOutbox::pendingChanges().contains(QStringLiteral("demo-360")));

    // The network returns: the next save sends the waiting changes first.
    ASSERT_TRUE(service->restart());
    // The origin and the API base are read again after the restart, and a new client is built on
    // them, so nothing below relies on the address used before the stop.
    UserDefaults::standard().setValue(QStringLiteral("serviceOrigin"), service->origin());
    APIClient online(QUrl(service->apiBase()), fastTiming());
    // The outbox does not belong to a store: it is reached through static calls, so this new store
    // finds the changes the first one left.
    EventStore onlineStore(EventStore::Options{.client = &online});
    // One save brings three events up to date: the waiting demo-video and demo-360, then demo-ipad
    // itself.
    finish(onlineStore.updateEventSettings(QStringLiteral("demo-ipad"), body));
    for (const char* id : {"demo-video", "demo-360", "demo-ipad"})
        EXPECT_EQ(serviceEvent(QString::fromLatin1(id)).value(QStringLiteral("startTitle")).toString(), QStringLiteral("Say hello")) << id;
    EXPECT_TRUE(OfflineOutbox::pendingChanges().isEmpty());
}

TEST_F(EventStoreServiceTest, AStationSavesToItsPrintingSettingsWithItsCode) {
    // Fetched while the device token is still in use; the token is then removed from the keyring,
    // which leaves the station code as the sole means of signing in.
    const QString code = stationCodeFor(*service, token, QStringLiteral("demo-dslr")).value(QStringLiteral("code")).toString();
    ASSERT_FALSE(code.isEmpty());
    ASSERT_TRUE(EventStore::setStationCode(code));
    KeychainStore::remove(QStringLiteral("deviceToken"));

    // The event id given plays no part: the code names the event.
    finish(store->updateEventSettings(QStringLiteral("ignored"), QJsonObject{{QStringLiteral("maxPrintsPerEvent"), 40}}));
    EXPECT_EQ(serviceEvent(QStringLiteral("demo-dslr")).value(QStringLiteral("maxPrintsPerEvent")).toInt(), 40);

    // Out of reach, the station path fails and keeps nothing.
    service->stop();
    const std::optional<APIError> offline = apiErrorOf(store->updateEventSettings(QStringLiteral("ignored"), QJsonObject{{QStringLiteral("maxPrintsPerEvent"), 41}}));
    ASSERT_TRUE(offline);
    // On the device path the same outage would queue the change and report no error; here the
    // caller gets the network error and must save again.
    EXPECT_EQ(offline->kind(), APIError::Kind::network);
    EXPECT_TRUE(OfflineOutbox::pendingChanges().isEmpty());
}

TEST_F(EventStoreServiceTest, ReportsCountInTheAnalyticsAndWaitWhileOffline) {
    // The demo event holds three photos and no reports yet.
    const EventAnalytics start = finish(store->fetchAnalytics(QStringLiteral("demo-ipad")));
    EXPECT_EQ(start.captures.photo, 3);
    EXPECT_EQ(start.captures.total, 3);
    EXPECT_EQ(start.copiesPrinted, 0);
    EXPECT_EQ(start.digitalShares, EventAnalytics::Digital());

    finish(ShareActivity::deliverPrint(3, QStringLiteral("demo-ipad")));
    finish(ShareActivity::deliverActivity(QStringLiteral("digital_share"), QStringLiteral("qr"),
                                                  QStringLiteral("demo-ipad"), QStringLiteral("media-1")));
    finish(ShareActivity::deliverActivity(QStringLiteral("digital_share"), QStringLiteral("airdrop"),
                                                  QStringLiteral("demo-ipad"), std::nullopt));
    // No event id: a print is not reported.
    finish(ShareActivity::deliverPrint(9, std::nullopt));
    // The 3 printed copies count one by one, not as one report; the 9 sent without an event are
    // missing; the qr and airdrop shares add up to 2.
    EventAnalytics counted = finish(store->fetchAnalytics(QStringLiteral("demo-ipad")));
    EXPECT_EQ(counted.copiesPrinted, 3);
    EXPECT_EQ(counted.digitalShares.qr, 1);
    EXPECT_EQ(counted.digitalShares.airdrop, 1);
    EXPECT_EQ(counted.digitalShares.total, 2);

    // A station reports with its code, to its own event.
    const QString code = stationCodeFor(*service, token, QStringLiteral("demo-ipad")).value(QStringLiteral("code")).toString();
    // The device token is still there, so the code takes precedence over it: neither the id any
    // nor a missing id keeps the reports from demo-ipad. Copies go from 3 to 5 and qr shares from
    // 1 to 2.
    ASSERT_TRUE(EventStore::setStationCode(code));
    finish(ShareActivity::deliverPrint(2, QStringLiteral("any")));
    finish(ShareActivity::deliverActivity(QStringLiteral("digital_share"), QStringLiteral("qr"), std::nullopt, std::nullopt));
    EventStore::clearStationCode();
    // This answer is also the one saved for the offline fetch further down.
    counted = finish(store->fetchAnalytics(QStringLiteral("demo-ipad")));
    EXPECT_EQ(counted.copiesPrinted, 5);
    EXPECT_EQ(counted.digitalShares.qr, 2);

    // Offline: the reports wait and are laid over the saved numbers.
    service->stop();
    finish(ShareActivity::deliverPrint(2, QStringLiteral("demo-ipad")));
    finish(ShareActivity::deliverPrint(3, QStringLiteral("demo-ipad")));
    finish(ShareActivity::deliverActivity(QStringLiteral("digital_share"), QStringLiteral("qr"), QStringLiteral("demo-ipad"), std::nullopt));
    finish(ShareActivity::deliverActivity(QStringLiteral("digital_share"), QStringLiteral("carrier-pigeon"), QStringLiteral("demo-ipad"), std::nullopt));
    // Two prints and two shares wait as four posts: reports for the same event are not merged, and
    // an unknown channel is queued as well.
    EXPECT_EQ(OfflineOutbox::pendingPosts().size(), 4);
    const EventAnalytics saved = finish(store->fetchAnalytics(QStringLiteral("demo-ipad")));
    EXPECT_EQ(saved, counted) << "the last answer is served from its saved copy";
    // Saved numbers plus waiting ones: copies 5 + 2 + 3 = 10, qr 2 + 1 = 3, total 3 + 2 = 5. The
    // unknown channel raises the total without adding to qr.
    const EventAnalytics overlaid = saved.addingOfflineActivity(QStringLiteral("demo-ipad"));
    EXPECT_EQ(overlaid.copiesPrinted, 10);
    EXPECT_EQ(overlaid.digitalShares.qr, 3);
    EXPECT_EQ(overlaid.digitalShares.total, 5);
    // The waiting posts are filtered by event: none is for demo-dslr, so its empty numbers stay
    // empty.
    EXPECT_EQ(EventAnalytics().addingOfflineActivity(QStringLiteral("demo-dslr")), EventAnalytics());

    // Without a token and a code, nothing is sent and nothing waits.
    KeychainStore::remove(QStringLiteral("deviceToken"));
    finish(ShareActivity::deliverPrint(1, QStringLiteral("demo-ipad")));
    EXPECT_EQ(OfflineOutbox::pendingPosts().size(), 4);
}

TEST_F(EventStoreServiceTest, LiveSessionsLinksAndTheGalleryEmail) {
    finish(store->startLiveSession(QStringLiteral("demo-ipad")));
    // isNull is false for a missing key, so the service must hold endedAt as an explicit null
    // until the session is ended.
    EXPECT_TRUE(serviceEvent(QStringLiteral("demo-ipad")).value(QStringLiteral("endedAt")).isNull());
    finish(store->endLiveSession(QStringLiteral("demo-ipad"), false));
    EXPECT_TRUE(serviceEvent(QStringLiteral("demo-ipad")).value(QStringLiteral("endedAt")).isNull()) << "a pause ends nothing";
    finish(store->endLiveSession(QStringLiteral("demo-ipad"), true));
    EXPECT_TRUE(serviceEvent(QStringLiteral("demo-ipad")).value(QStringLiteral("endedAt")).isString());

    const std::optional<APIError> unknown = apiErrorOf(store->startLiveSession(QStringLiteral("no-such-event")));
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->errorDescription(), QStringLiteral("Event not found."));
    finish(store->endLiveSession(QStringLiteral("no-such-event"), true));  // swallowed

    EXPECT_TRUE(finish(store->fetchGalleryLink(QStringLiteral("demo-ipad"))).startsWith(service->origin()));
    EXPECT_TRUE(finish(store->fetchVirtualBoothLink(QStringLiteral("demo-virtual"))).startsWith(service->origin()));
    EXPECT_TRUE(finish(store->sendGalleryEmailNow(QStringLiteral("demo-ipad"))).sent);

    // Links have no saved copy: offline they fail even after a success.
    service->stop();
    // The same link was fetched a moment ago, so a saved copy, if links had one, would have
    // answered here.
    const std::optional<APIError> offline = apiErrorOf(store->fetchGalleryLink(QStringLiteral("demo-ipad")));
    ASSERT_TRUE(offline);
    EXPECT_EQ(offline->kind(), APIError::Kind::network);
    // Offline, ending a session neither fails nor waits: unlike print and share reports it leaves
    // no post in the outbox, so the service is not told later.
    finish(store->endLiveSession(QStringLiteral("demo-ipad"), true));
    EXPECT_TRUE(OfflineOutbox::pendingPosts().isEmpty());
    EXPECT_TRUE(OfflineOutbox::pendingChanges().isEmpty());
}

}  // namespace
