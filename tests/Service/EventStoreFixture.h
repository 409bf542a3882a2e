#pragma once

// A signed-in device against the real stand-in service: the demo account's
// token in the real keyring, a store whose request routine points at the
// service, an empty offline folder and no stored events.

#include "AwaitTask.h"
#include "BoothServiceProcess.h"
#include "Core/UserDefaults.h"
#include "Platform/KeychainStore.h"
#include "Service/APIClient.h"
#include "Service/EventStore.h"
#include "Service/OfflineCache.h"
#include "Service/OfflineOutbox.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QJsonArray>
#include <QTcpServer>
#include <gtest/gtest.h>

#include <exception>
#include <memory>

class EventStoreServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        service = std::make_unique<BoothServiceProcess>(BoothServiceProcess::Options{.demo = true});
        ASSERT_TRUE(service->isRunning());
        // Everything that uses the configured service (the outbox, reports).
        UserDefaults::standard().setValue(QStringLiteral("serviceOrigin"), service->origin());
        for (const char* key : {"com.vorquillane.events", "com.vorquillane.events.lastSyncedAt",
                                "com.vorquillane.lastOnboardedAssignmentKey"})
            UserDefaults::standard().remove(QString::fromLatin1(key));
        EventStore::clearStationCode();
        QDir(OfflineCache::root()).removeRecursively();
        OfflineOutbox::reloadFromDisk();
        OfflineCache::setServedFromSavedCopy(std::nullopt);

        token = service->signInDemoDevice();
        ASSERT_FALSE(token.isEmpty());
        QString error;
        ASSERT_TRUE(KeychainStore::set(token, QStringLiteral("deviceToken"), &error)) << error.toStdString();

        client = std::make_unique<APIClient>(QUrl(service->apiBase()), fastTiming());
        store = std::make_unique<EventStore>(EventStore::Options{.client = client.get(),
                                                                 .autoSyncInterval = std::chrono::milliseconds(50),
                                                                 .uploadRetryDelay = std::chrono::milliseconds(300)});
    }

    void TearDown() override {
        store.reset();
        KeychainStore::remove(QStringLiteral("deviceToken"));
        EventStore::clearStationCode();
        QDir(OfflineCache::root()).removeRecursively();
        OfflineOutbox::reloadFromDisk();
    }

    static APIClient::Timing fastTiming() {
        APIClient::Timing timing;
        timing.timeout = std::chrono::milliseconds(10000);
        timing.timeoutWithSavedCopy = std::chrono::milliseconds(5000);
        timing.retryDelay = std::chrono::milliseconds(20);
        return timing;
    }

    // A loopback address where nothing listens: the service out of reach.
    static QUrl unreachableBase() {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        const quint16 port = probe.serverPort();
        probe.close();
        return QUrl(QStringLiteral("http://127.0.0.1:%1/api/v1").arg(port));
    }

    // The service's own view, straight over HTTP.
    QJsonArray serviceEvents() const {
        return service->send("GET", QStringLiteral("device/events"), {}, token).json().value(QStringLiteral("events")).toArray();
    }
    QJsonObject serviceEvent(const QString& id) const {
        return service->send("GET", QStringLiteral("device/events/") + id, {}, token).json().value(QStringLiteral("event")).toObject();
    }
    QStringList serviceEventIds() const {
        QStringList ids;
        for (const QJsonValue& event : serviceEvents()) ids.append(event.toObject().value(QStringLiteral("id")).toString());
        return ids;
    }
    QStringList storedServerIds() const {
        QStringList ids;
        for (const BoothEvent& event : store->events()) ids.append(event.serverID.value_or(QString()));
        return ids;
    }
    std::optional<BoothEvent> storedByServerID(const QString& serverID) const {
        for (const BoothEvent& event : store->events()) {
            if (event.serverID == serverID) return event;
        }
        return std::nullopt;
    }

    // Runs a task to its end on the event loop; an exception it ends with is
    // thrown here (a plain QCoro::waitFor would keep waiting).
    template <typename T>
    static T finish(QCoro::Task<T> task) {
        return awaitTask(std::move(task));
    }

    // Runs a task to its end, turning a thrown APIError into a value.
    template <typename T>
    static std::optional<APIError> apiErrorOf(QCoro::Task<T>&& task) {
        try {
            finish(std::move(task));
        } catch (const APIError& error) {
            return error;
        }
        return std::nullopt;
    }

    std::unique_ptr<BoothServiceProcess> service;
    QString token;
    std::unique_ptr<APIClient> client;
    std::unique_ptr<EventStore> store;
};
