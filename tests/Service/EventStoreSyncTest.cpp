// The sync against the stand-in service: the list, the selection, onboarding,
// the saved copy, one sync at a time, and signing out on a refused token.

#include "EventStoreFixture.h"
#include "Service/AuthService.h"

#include <QSignalSpy>
#include <QCoro/QCoroSignal>

namespace {

TEST_F(EventStoreServiceTest, SyncReplacesTheListInTheServicesOrderAndKeepsTheSelection) {
    const QUuid sample = store->events().first().id;
    finish(store->syncFromServer());
    EXPECT_EQ(storedServerIds(), serviceEventIds());
    EXPECT_FALSE(store->event(sample)) << "the sample event is gone after the first sync";
    EXPECT_EQ(store->selectedEventID(), store->events().first().id);
    EXPECT_FALSE(store->isSyncing());
    EXPECT_FALSE(store->syncError().has_value());
    ASSERT_TRUE(store->lastSyncedAt().has_value());
    EXPECT_EQ(UserDefaults::standard().value(QStringLiteral("com.vorquillane.events.lastSyncedAt")).toDateTime(),
              *store->lastSyncedAt());

    // Local ids follow the service ids: the same across syncs and restarts.
    const QList<BoothEvent> first = store->events();
    store->setSelectedEventID(first.at(2).id);
    finish(store->syncFromServer());
    EXPECT_EQ(store->events().at(2).id, first.at(2).id);
    EXPECT_EQ(store->selectedEventID(), first.at(2).id);
    EventStore restarted(EventStore::Options{.client = client.get()});
    EXPECT_EQ(restarted.events(), store->events());

    // The selected event deleted on the service: the first listed one is selected.
    const QString selectedServerID = *first.at(2).serverID;
    ASSERT_EQ(service->send("DELETE", QStringLiteral("device/events/") + selectedServerID, {}, token).status, 200);
    finish(store->syncFromServer());
    EXPECT_FALSE(storedByServerID(selectedServerID));
    EXPECT_EQ(store->selectedEventID(), store->events().first().id);
}

TEST_F(EventStoreServiceTest, AnAssignedWindowAsksForOnboardingUntilMarked) {
    finish(store->syncFromServer());
    // Only "Demo: opens soon" runs inside an assigned window.
    const QString assigned = QStringLiteral("demo-opens-soon");
    ASSERT_TRUE(store->currentAssignedEvent().has_value());
    EXPECT_EQ(store->currentAssignedEvent()->serverID, assigned);
    ASSERT_TRUE(store->pendingOnboardingEvent().has_value());
    EXPECT_EQ(store->pendingOnboardingEvent()->serverID, assigned);

    // The demo dates its windows from the service's start.
    const std::optional<QString> firstStart = store->pendingOnboardingEvent()->assignedWindowAccessStartAt;
    ASSERT_TRUE(firstStart.has_value());
    store->markOnboarded(*store->pendingOnboardingEvent());
    EXPECT_FALSE(store->pendingOnboardingEvent().has_value());
    finish(store->syncFromServer());
    EXPECT_FALSE(store->pendingOnboardingEvent().has_value()) << "the same window does not ask again";

    // A new window start is a new assignment.
    const QString first = assigned;
    const QByteArray moved = R"({"assignedWindow":{"accessStartAt":"2026-09-01T08:00:00Z","accessEndAt":"2026-09-01T20:00:00Z"}})";
    ASSERT_EQ(service->send("PATCH", QStringLiteral("device/events/") + first, moved, token).status, 200);
    finish(store->syncFromServer());
    ASSERT_TRUE(store->pendingOnboardingEvent().has_value());
    EXPECT_EQ(store->pendingOnboardingEvent()->assignedWindowAccessStartAt, QStringLiteral("2026-09-01T08:00:00Z"));

    // Marking an event without a window stores nothing but clears the pending one.
    BoothEvent unassigned = store->events().first();
    unassigned.assignedWindowAccessStartAt.reset();
    store->markOnboarded(unassigned);
    EXPECT_FALSE(store->pendingOnboardingEvent().has_value());
    EXPECT_EQ(UserDefaults::standard().string(QStringLiteral("com.vorquillane.lastOnboardedAssignmentKey")),
              first + QLatin1Char('|') + *firstStart);
}

TEST_F(EventStoreServiceTest, AnAnswerFromTheSavedCopyIsNotAFreshSync) {
    finish(store->syncFromServer());
    const QDateTime synced = *store->lastSyncedAt();
    const QList<BoothEvent> listed = store->events();

    service->stop();
    finish(store->syncFromServer());
    EXPECT_FALSE(store->syncError().has_value());
    EXPECT_EQ(store->events(), listed);
    EXPECT_EQ(store->lastSyncedAt(), synced);

    // Without a saved copy, the failure is the sync's error and nothing changes.
    QDir(OfflineCache::apiDirectory()).removeRecursively();
    finish(store->syncFromServer());
    EXPECT_EQ(store->syncError(), QStringLiteral("Couldn't reach the server. Check your connection and try again."));
    EXPECT_EQ(store->events(), listed);
    EXPECT_EQ(store->lastSyncedAt(), synced);
}

TEST_F(EventStoreServiceTest, SyncsRunOneAtATime) {
    QList<bool> transitions;
    QObject::connect(store.get(), &EventStore::isSyncingChanged, [&] { transitions.append(store->isSyncing()); });
    auto first = store->syncFromServer();
    auto second = store->syncFromServer();
    finish(std::move(first));
    finish(std::move(second));
    // The second asked only after the first had its answer.
    EXPECT_EQ(transitions, (QList<bool>{true, false, true, false}));
    EXPECT_EQ(storedServerIds(), serviceEventIds());

    // The timer's ticks sync on their own.
    store->startAutoSync();
    store->startAutoSync();
    QSignalSpy ended(store.get(), &EventStore::syncEnded);
    ASSERT_TRUE(ended.wait(5000));
}

TEST_F(EventStoreServiceTest, ARefusedTokenSignsOutAndKeepsTheOutbox) {
    finish(store->syncFromServer());
    const QList<BoothEvent> listed = store->events();
    OfflineOutbox::queue(QStringLiteral("demo-ipad"), QJsonObject{{QStringLiteral("startTitle"), QStringLiteral("Kept")}});

    ASSERT_TRUE(KeychainStore::set(QStringLiteral("revoked-token"), QStringLiteral("deviceToken")));
    AuthService auth;
    auth.applyAccount({QStringLiteral("Demo"), QStringLiteral("demo@example.com")});
    QObject::connect(store.get(), &EventStore::signedOutByService, &auth, &AuthService::handleUnauthorized);
    QSignalSpy signedOut(store.get(), &EventStore::signedOutByService);
    finish(store->syncFromServer());
    EXPECT_EQ(signedOut.count(), 1);
    EXPECT_FALSE(auth.isSignedIn());
    EXPECT_EQ(auth.accountEmail(), QStringLiteral("demo@example.com")) << "the account's name and e-mail stay";
    EXPECT_FALSE(KeychainStore::get(QStringLiteral("deviceToken")).has_value());
    EXPECT_FALSE(store->syncError().has_value());
    EXPECT_EQ(store->events(), listed);
    EXPECT_FALSE(store->isSyncing());
    EXPECT_TRUE(QDir(OfflineCache::apiDirectory()).isEmpty()) << "saved answers are cleared";
    EXPECT_EQ(OfflineOutbox::pendingChanges().value(QStringLiteral("demo-ipad")).value(QStringLiteral("startTitle")).toString(),
              QStringLiteral("Kept"));

    // Signed out, a sync does nothing at all.
    QSignalSpy syncing(store.get(), &EventStore::isSyncingChanged);
    finish(store->syncFromServer());
    EXPECT_EQ(syncing.count(), 0);

    // Signing in again: the next sync sends the kept change first.
    ASSERT_TRUE(KeychainStore::set(token, QStringLiteral("deviceToken")));
    finish(store->syncFromServer());
    EXPECT_EQ(serviceEvent(QStringLiteral("demo-ipad")).value(QStringLiteral("startTitle")).toString(), QStringLiteral("Kept"));
    EXPECT_TRUE(OfflineOutbox::pendingChanges().isEmpty());
}

}  // namespace
