// The unread-notifications count against the stand-in service over TLS
// (polling, panel close, links) and against a scripted peer for the answers
// the service never gives; Log Out with the service gone.

#include "App/VorquillaneApp.h"
#include "AwaitTask.h"
#include "BoothServiceProcess.h"
#include "Core/UserDefaults.h"
#include "Operator/AppShellModel.h"
#include "Platform/KeychainStore.h"
#include "ScriptedHttpPeer.h"
#include "Service/APIClient.h"
#include "Service/AuthService.h"
#include "Service/ServiceTrust.h"
#include "TestEnvironment.h"
#include "WaitUntil.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// Sets the demo account's unread count in the running service's database.
void setServiceUnread(const BoothServiceProcess& service, int unread) {
    const QString connection = QUuid::createUuid().toString();
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        database.setDatabaseName(service.dataPath() + QStringLiteral("/booth-service.sqlite"));
        database.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        ASSERT_TRUE(database.open());
        QSqlQuery query(database);
        query.prepare(QStringLiteral("UPDATE settings SET value = ? WHERE key LIKE 'notifications-unread:%'"));
        query.addBindValue(QString::number(unread));
        ASSERT_TRUE(query.exec());
        ASSERT_EQ(query.numRowsAffected(), 1);
    }
    QSqlDatabase::removeDatabase(connection);
}

// The demo account signed in over TLS, the configured service pointed at it.
class ShellServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!TestEnvironment::hasSecretStore()) GTEST_SKIP() << "no secret store (scripts/test runs one)";
        service = std::make_unique<BoothServiceProcess>(
            BoothServiceProcess::Options{.demo = true, .tls = true, .accessLog = true});
        ASSERT_TRUE(service->isRunning());
        UserDefaults::standard().setValue(QStringLiteral("serviceOrigin"), service->origin());
        UserDefaults::standard().setValue(QStringLiteral("serviceCAFile"), BoothServiceProcess::caCertificatePath());
        ServiceTrust::install();
        KeychainStore::remove(QString::fromLatin1(AuthService::tokenKey));
        awaitTask(auth.login(BoothServiceProcess::demoEmail(), service->demoPassword()));
        ASSERT_TRUE(auth.isSignedIn());
    }
    void TearDown() override {
        KeychainStore::remove(QString::fromLatin1(AuthService::tokenKey));
        UserDefaults::standard().remove(QStringLiteral("serviceOrigin"));
        UserDefaults::standard().remove(QStringLiteral("serviceCAFile"));
    }
    int unreadRequests() const {
        return service->countRequests(QStringLiteral("GET"), QStringLiteral("/api/v1/device/notifications-unread"));
    }

    std::unique_ptr<BoothServiceProcess> service;
    AuthService auth;
};

}  // namespace

TEST_F(ShellServiceTest, TheCountFollowsTheServiceAtEachPollOneRequestAtATime) {
    AppShellModel shell(nullptr, AppShellModel::Timing{.pollInterval = 50ms});
    shell.shown();
    ASSERT_TRUE(waitUntil([&] { return shell.unreadNotifications() == 3; }));
    EXPECT_EQ(shell.badgeText(), QStringLiteral("3"));

    setServiceUnread(*service, 42);
    ASSERT_TRUE(waitUntil([&] { return shell.unreadNotifications() == 42; }));
    EXPECT_EQ(shell.badgeText(), QStringLiteral("9+"));
    setServiceUnread(*service, 0);
    ASSERT_TRUE(waitUntil([&] { return shell.unreadNotifications() == 0; }));
    EXPECT_EQ(shell.badgeText(), QString());

    // Signed out: the poll goes on but sends nothing, and the count stays.
    setServiceUnread(*service, 7);
    KeychainStore::remove(QString::fromLatin1(AuthService::tokenKey));
    runEventLoopFor(200);
    const int sent = unreadRequests();
    runEventLoopFor(300);
    EXPECT_EQ(unreadRequests(), sent);
    EXPECT_EQ(shell.unreadNotifications(), 0);
}

TEST_F(ShellServiceTest, PollingEndsWithTheShell) {
    {
        AppShellModel shell(nullptr, AppShellModel::Timing{.pollInterval = 30ms});
        shell.shown();
        ASSERT_TRUE(waitUntil([&] { return shell.unreadNotifications() == 3; }));
    }
    runEventLoopFor(150);
    const int sent = unreadRequests();
    runEventLoopFor(300);
    EXPECT_EQ(unreadRequests(), sent);
}

TEST_F(ShellServiceTest, ClosingThePanelRefreshesAtOnceAndAgainLater) {
    AppShellModel shell(nullptr, AppShellModel::Timing{.pollInterval = 1h, .panelCloseSecondRefresh = 300ms});
    shell.shown();
    ASSERT_TRUE(waitUntil([&] { return shell.unreadNotifications() == 3; }));
    ASSERT_EQ(unreadRequests(), 1);

    shell.setShowNotificationsPanel(true);
    setServiceUnread(*service, 1);
    shell.closeNotificationsPanel();
    EXPECT_FALSE(shell.showNotificationsPanel());
    ASSERT_TRUE(waitUntil([&] { return shell.unreadNotifications() == 1; }));
    EXPECT_EQ(unreadRequests(), 2);
    setServiceUnread(*service, 0);
    ASSERT_TRUE(waitUntil([&] { return unreadRequests() == 3; }));
    ASSERT_TRUE(waitUntil([&] { return shell.unreadNotifications() == 0; }));
}

TEST_F(ShellServiceTest, ALinkOpensAccountAtItsPathAndRefreshesTwice) {
    AppShellModel shell(nullptr, AppShellModel::Timing{.pollInterval = 1h, .linkDelayedRefresh = 300ms});
    shell.shown();
    ASSERT_TRUE(waitUntil([&] { return unreadRequests() == 1; }));
    shell.setShowNotificationsPanel(true);
    shell.openNotificationLink(QUrl(QStringLiteral("vorquillane-open://open?d=/settings/devices&d=/other")));
    EXPECT_FALSE(shell.showNotificationsPanel());
    EXPECT_EQ(shell.section(), AppSection::account);
    EXPECT_EQ(shell.macWebPath(), QStringLiteral("/settings/devices"));
    EXPECT_FALSE(shell.accountDestination().has_value());
    ASSERT_TRUE(waitUntil([&] { return unreadRequests() == 3; }));
    runEventLoopFor(200);
    EXPECT_EQ(unreadRequests(), 3);
}

TEST_F(ShellServiceTest, LogOutSignsOutEvenWithTheServiceStopped) {
    VorquillaneApp app(&auth);
    app.onFinished();   // past the splash
    ASSERT_EQ(app.rootScreen(), VorquillaneApp::RootScreen::Shell);
    AppShellModel shell;
    shell.setApp(&app);
    shell.setShowAccountMenu(true);
    service->stop();
    shell.logOut();
    EXPECT_FALSE(shell.showAccountMenu());
    ASSERT_TRUE(waitUntil([&] { return !auth.isSignedIn(); }, 20000));
    EXPECT_FALSE(KeychainStore::get(QString::fromLatin1(AuthService::tokenKey)).has_value());
    EXPECT_EQ(app.rootScreen(), VorquillaneApp::RootScreen::SignIn);
}

TEST(AppShellUnread, AnswersWithoutAnIntegerCountLeaveTheCountAsItWas) {
    if (!TestEnvironment::hasSecretStore()) GTEST_SKIP() << "no secret store (scripts/test runs one)";
    ASSERT_TRUE(KeychainStore::set(QStringLiteral("scripted-token"), QString::fromLatin1(AuthService::tokenKey)));
    QByteArray next;
    int status = 200;
    QByteArray contentType = "application/json";
    ScriptedHttpPeer peer([&](const ScriptedHttpPeer::Request&) {
        return ScriptedHttpPeer::reply(status, next, contentType);
    });
    APIClient client(QUrl(peer.origin() + QStringLiteral("/api/v1")),
                     APIClient::Timing{.timeout = 5000ms, .timeoutWithSavedCopy = 5000ms, .retryDelay = 10ms});
    AppShellModel shell(&client, AppShellModel::Timing{.pollInterval = 1h});

    next = R"({"unread": 5, "other": "ignored"})";
    awaitTask(shell.refreshUnread());
    ASSERT_EQ(shell.unreadNotifications(), 5);
    EXPECT_EQ(peer.requests().last().headers.value("authorization"), QByteArray("Bearer scripted-token"));

    const struct {
        const char* what;
        int status;
        QByteArray body;
        QByteArray contentType;
    } cases[] = {
        {"a text count", 200, R"({"unread": "3"})", "application/json"},
        {"a fraction", 200, R"({"unread": 3.5})", "application/json"},
        {"a null count", 200, R"({"unread": null})", "application/json"},
        {"JSON null", 200, "null", "application/json"},
        {"no key", 200, "{}", "application/json"},
        {"a list", 200, "[3]", "application/json"},
        {"HTML", 200, "<html><body>3</body></html>", "text/html"},
        {"unauthorized", 401, R"({"error": "Unauthorized"})", "application/json"},
        {"a server error", 500, R"({"unread": 9})", "application/json"},
    };
    for (const auto& c : cases) {
        status = c.status;
        next = c.body;
        contentType = c.contentType;
        awaitTask(shell.refreshUnread());
        EXPECT_EQ(shell.unreadNotifications(), 5) << c.what;
    }
    status = 200;
    next = R"({"unread": 3.0})";
    awaitTask(shell.refreshUnread());
    EXPECT_EQ(shell.unreadNotifications(), 3) << "a whole number written with a fraction counts";

    // Without a token nothing is sent.
    KeychainStore::remove(QString::fromLatin1(AuthService::tokenKey));
    const qsizetype sent = peer.requests().size();
    awaitTask(shell.refreshUnread());
    EXPECT_EQ(peer.requests().size(), sent);
    EXPECT_EQ(shell.unreadNotifications(), 3);
}
