#pragma once

// A signed-in device against the stand-in service over HTTPS with its
// request log: the demo token in the real keyring, an event store whose
// request routine follows the configured service (so a restarted service is
// found again), an empty offline folder, and settings tab controllers with
// shortened waits.

#include "AwaitTask.h"
#include "BoothServiceProcess.h"
#include "OfflineStoreFixture.h"
#include "WaitUntil.h"

#include "Core/UserDefaults.h"
#include "Model/BoothEvent.h"
#include "Platform/KeychainStore.h"
#include "Service/APIClient.h"
#include "Service/EventStore.h"
#include "Service/ServiceTrust.h"
#include "Settings/SettingsBodyForm.h"
#include "Settings/SettingsTabController.h"
#include "UI/SettingsSaveCenter.h"

#include <QJsonArray>
#include <gtest/gtest.h>

#include <memory>

class SettingsTabTest : public OfflineStoreTest {
protected:
    void SetUp() override {
        OfflineStoreTest::SetUp();
        service = std::make_unique<BoothServiceProcess>(
            BoothServiceProcess::Options{.demo = true, .tls = true, .accessLog = true});
        ASSERT_TRUE(service->isRunning());
        UserDefaults::standard().setValue(QStringLiteral("serviceCAFile"), BoothServiceProcess::caCertificatePath());
        ServiceTrust::install();
        pointAtService();
        EventStore::clearStationCode();
        token = service->signInDemoDevice();
        ASSERT_FALSE(token.isEmpty());
        QString error;
        ASSERT_TRUE(KeychainStore::set(token, QStringLiteral("deviceToken"), &error)) << error.toStdString();
        client = std::make_unique<APIClient>(QUrl(), fastTiming());
        store = std::make_unique<EventStore>(EventStore::Options{.client = client.get(),
                                                                 .autoSyncInterval = std::chrono::milliseconds(60000),
                                                                 .uploadRetryDelay = std::chrono::milliseconds(300)});
    }

    void TearDown() override {
        controllers.clear();
        forms.clear();
        store.reset();
        KeychainStore::remove(QStringLiteral("deviceToken"));
        EventStore::clearStationCode();
        service.reset();
        UserDefaults::standard().remove(QStringLiteral("serviceOrigin"));
        OfflineStoreTest::TearDown();
    }

    void pointAtService() { UserDefaults::standard().setValue(QStringLiteral("serviceOrigin"), service->origin()); }

    static APIClient::Timing fastTiming() {
        APIClient::Timing timing;
        timing.timeout = std::chrono::milliseconds(10000);
        timing.timeoutWithSavedCopy = std::chrono::milliseconds(3000);
        timing.retryDelay = std::chrono::milliseconds(20);
        return timing;
    }

    // Short waits: edits in a test's burst come well inside the pause.
    static SettingsTabTiming shortTiming() {
        return {.pause = std::chrono::milliseconds(300),
                .sharingStationPause = std::chrono::milliseconds(300),
                .saved = std::chrono::milliseconds(300),
                .interfaceSaved = std::chrono::milliseconds(300)};
    }

    static BoothEvent eventFor(const QString& serverID, const QString& boothType = QStringLiteral("DSLR")) {
        BoothEvent event;
        event.name = serverID;
        event.serverID = serverID;
        event.boothType = boothType;
        return event;
    }

    // A controller of `kind` on a body of its own (the branding tab also
    // gets an effects body), kept until the test ends.
    SettingsTabController* controller(SettingsTabKind kind, const BoothEvent& event,
                                      SettingsTabTiming timing = shortTiming()) {
        SettingsBodyForm* form = SettingsBodyForm::make(kind);
        forms.emplace_back(form);
        SettingsBodyForm* effects = nullptr;
        if (kind == SettingsTabKind::branding) {
            effects = SettingsBodyForm::make(SettingsTabKind::effects);
            forms.emplace_back(effects);
        }
        controllers.push_back(std::make_unique<SettingsTabController>(kind, store.get(), event, form, effects, timing));
        return controllers.back().get();
    }

    // Shows the tab and waits for its load to end.
    static bool showAndLoad(SettingsTabController* tab) {
        tab->show();
        return waitUntil([tab] { return !tab->loading(); });
    }

    // PATCHes of exactly this path (under the API base), in order.
    QList<BoothServiceProcess::LoggedRequest> patches(const QString& path) const {
        QList<BoothServiceProcess::LoggedRequest> found;
        for (const BoothServiceProcess::LoggedRequest& request : service->accessLog())
            if (request.method == QLatin1String("PATCH") && request.path == QStringLiteral("/api/v1/") + path)
                found.append(request);
        return found;
    }
    int patchCount(const QString& path) const { return int(patches(path).size()); }

    QJsonObject serviceEvent(const QString& id) const {
        return service->send("GET", QStringLiteral("device/events/") + id, {}, token).json().value(QStringLiteral("event")).toObject();
    }

    static QStringList sortedKeys(const QJsonObject& object) {
        QStringList keys = object.keys();
        keys.sort();
        return keys;
    }
    static QStringList sorted(QStringList list) {
        list.sort();
        return list;
    }

    std::unique_ptr<BoothServiceProcess> service;
    QString token;
    std::unique_ptr<APIClient> client;
    std::unique_ptr<EventStore> store;
    std::vector<std::unique_ptr<SettingsTabController>> controllers;
    std::vector<std::unique_ptr<SettingsBodyForm>> forms;
};
