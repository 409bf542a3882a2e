/*
 * Starts a service for each test, signs a device in and fills an event store from it, then clears
 * most of the local state again. SetUp begins with the service because the origin and the token
 * come from it, and empties saved events, cache and outbox before the store is built. Tests can
 * then compare three views of an event: the store's copy, the service's document and the logged
 * PATCH requests.
 */
#pragma once

// A signed-in device against the real stand-in service over HTTPS with its
// request log: the demo account's token in the keyring, a store whose
// request routine points at the service, no stored events until a sync.

#include "AwaitTask.h"
#include "BoothServiceProcess.h"
#include "Core/UserDefaults.h"
#include "Platform/KeychainStore.h"
#include "Service/APIClient.h"
#include "Service/EventStore.h"
#include "Service/OfflineCache.h"
#include "Service/OfflineOutbox.h"
#include "Service/ServiceTrust.h"
#include "TestEnvironment.h"

#include <QDir>
#include <gtest/gtest.h>

#include <memory>

class SettingsServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping leaves the members null, but GoogleTest still calls TearDown, so TearDown must
        // cope with a half-built fixture.
        if (!TestEnvironment::hasSecretStore()) GTEST_SKIP() << "no secret store (scripts/test runs one)";
        service = std::make_unique<BoothServiceProcess>(
            BoothServiceProcess::Options{.demo = true, .tls = true, .accessLog = true});
        ASSERT_TRUE(service->isRunning());
        UserDefaults::standard().setValue(QStringLiteral("serviceOrigin"), service->origin());
        UserDefaults::standard().setValue(QStringLiteral("serviceCAFile"), BoothServiceProcess::caCertificatePath());
        ServiceTrust::install();
        for (const char* key : {"com.vorquillane.events", "com.vorquillane.events.lastSyncedAt"})
            UserDefaults::standard().remove(QString::fromLatin1(key));
        EventStore::clearStationCode();
        QDir(OfflineCache::root()).removeRecursively();
        // Runs after the directory is deleted, so that the outbox in memory matches the emptied
        // disk.
        OfflineOutbox::reloadFromDisk();

        token = service->signInDemoDevice();
        ASSERT_FALSE(token.isEmpty());
        QString error;
        ASSERT_TRUE(KeychainStore::set(token, QStringLiteral("deviceToken"), &error)) << error.toStdString();
        APIClient::Timing timing;
        timing.timeout = std::chrono::milliseconds(10000);
        timing.timeoutWithSavedCopy = std::chrono::milliseconds(5000);
        timing.retryDelay = std::chrono::milliseconds(20);
        client = std::make_unique<APIClient>(QUrl(service->apiBase()), timing);
        store = std::make_unique<EventStore>(EventStore::Options{.client = client.get()});
        // Waits for the sync, so a test body starts with the demo events already stored.
        awaitTask(store->syncFromServer());
    }

    void TearDown() override {
        // The store goes first because it holds a plain pointer to the client.
        store.reset();
        KeychainStore::remove(QStringLiteral("deviceToken"));
        QDir(OfflineCache::root()).removeRecursively();
        OfflineOutbox::reloadFromDisk();
        UserDefaults::standard().remove(QStringLiteral("serviceOrigin"));
    }

    // The stored copy of a demo event, by its service id.
    BoothEvent storedEvent(const QString& serverID) const {
        for (const BoothEvent& event : store->events())
            if (event.serverID == serverID) return event;
        // ADD_FAILURE marks the test failed without stopping it, so the caller carries on with an
        // empty event.
        ADD_FAILURE() << "no stored event " << serverID.toStdString();
        return {};
    }
    QJsonObject serviceEvent(const QString& id) const {
        return service->send("GET", QStringLiteral("device/events/") + id, {}, token)
            .json()
            .value(QStringLiteral("event"))
            .toObject();
    }
    // The PATCHes of one event, oldest first.
    QList<BoothServiceProcess::LoggedRequest> patchesOf(const QString& id) const {
        QList<BoothServiceProcess::LoggedRequest> found;
        for (const BoothServiceProcess::LoggedRequest& request : service->accessLog())
            if (request.method == QLatin1String("PATCH") &&
                request.path.endsWith(QStringLiteral("/device/events/") + id))
                found.append(request);
        return found;
    }

    // Members are destroyed in reverse order: the store before its client, and both before the
    // service. Keep the service declared first.
    std::unique_ptr<BoothServiceProcess> service;
    QString token;
    std::unique_ptr<APIClient> client;
    std::unique_ptr<EventStore> store;
};
