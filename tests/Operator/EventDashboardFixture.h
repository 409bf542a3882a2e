#pragma once

// The event dashboard against the real stand-in service over HTTPS with its
// request log: the demo account's token in the keyring, a synced store, a
// sign-in service for the live event, the real shell's start-then-launch,
// and an application stand-in that records what it is handed to launch.

#include "AwaitTask.h"
#include "BoothServiceProcess.h"
#include "Core/UserDefaults.h"
#include "Operator/AppShellModel.h"
#include "Operator/EventDashboardViewModel.h"
#include "Operator/ShellHost.h"
#include "Platform/KeychainStore.h"
#include "Service/APIClient.h"
#include "Service/AuthService.h"
#include "Service/EventStore.h"
#include "Service/OfflineCache.h"
#include "Service/OfflineOutbox.h"
#include "Service/ServiceTrust.h"
#include "TestEnvironment.h"

#include <QDesktopServices>
#include <QDir>
#include <QUrl>
#include <gtest/gtest.h>

#include <memory>

// The application as the shell sees it: its store and sign-in service, and
// every event handed to the booth.
class DashboardTestHost : public QObject, public ShellHost {
public:
    DashboardTestHost(EventStore* store, AuthService* auth) : m_store(store), m_auth(auth) {}
    EventStore* eventStore() const override { return m_store; }
    AuthService* authService() const override { return m_auth; }
    void onLaunch(const BoothEvent& event) override { launched.append(event); }

    QList<BoothEvent> launched;

private:
    EventStore* m_store;
    AuthService* m_auth;
};

// Records what is handed to the desktop to open, for every scheme a link
// could carry.
class DashboardOpenedUrls : public QObject {
    Q_OBJECT
public:
    DashboardOpenedUrls() {
        for (const char* scheme : {"http", "https", "file", "javascript", "ftp"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
    }
    ~DashboardOpenedUrls() override {
        for (const char* scheme : {"http", "https", "file", "javascript", "ftp"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    QList<QUrl> urls;
public Q_SLOTS:
    void open(const QUrl& url) { urls.append(url); }
};

class EventDashboardServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!TestEnvironment::hasSecretStore()) GTEST_SKIP() << "no secret store (scripts/test runs one)";
        service = std::make_unique<BoothServiceProcess>(
            BoothServiceProcess::Options{.demo = true, .tls = true, .accessLog = true});
        ASSERT_TRUE(service->isRunning());
        UserDefaults::standard().setValue(QStringLiteral("serviceOrigin"), service->origin());
        UserDefaults::standard().setValue(QStringLiteral("serviceCAFile"), BoothServiceProcess::caCertificatePath());
        ServiceTrust::install();
        for (const char* key : {"com.vorquillane.events", "com.vorquillane.events.lastSyncedAt"})
            UserDefaults::standard().remove(QString::fromLatin1(key));
        QDir(OfflineCache::root()).removeRecursively();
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
        auth = std::make_unique<AuthService>(nullptr, client.get());
        host = std::make_unique<DashboardTestHost>(store.get(), auth.get());
        shell = std::make_unique<AppShellModel>();
        shell->setApp(host.get());
        awaitTask(store->syncFromServer());
    }

    void TearDown() override {
        dashboard.reset();
        shell.reset();
        host.reset();
        auth.reset();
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
        ADD_FAILURE() << "no stored event " << serverID.toStdString();
        return {};
    }

    // The dashboard as the shell opens it: the application, the shell and
    // the event's local id.
    EventDashboardViewModel& openDashboard(const BoothEvent& event,
                                           std::chrono::milliseconds toast = std::chrono::milliseconds(300)) {
        EventDashboardTiming timing;
        timing.toast = toast;
        dashboard = std::make_unique<EventDashboardViewModel>(timing);
        dashboard->classBegin();
        dashboard->setApp(host.get());
        dashboard->setShellModel(shell.get());
        dashboard->setEventId(event.id.toString());
        dashboard->componentComplete();
        return *dashboard;
    }

    int requests(const QString& method, const QString& serverID, const QString& tail) const {
        return service->countRequests(method, QStringLiteral("/api/v1/device/events/") + serverID + tail);
    }

    std::unique_ptr<BoothServiceProcess> service;
    QString token;
    std::unique_ptr<APIClient> client;
    std::unique_ptr<EventStore> store;
    std::unique_ptr<AuthService> auth;
    std::unique_ptr<DashboardTestHost> host;
    std::unique_ptr<AppShellModel> shell;
    std::unique_ptr<EventDashboardViewModel> dashboard;
};
