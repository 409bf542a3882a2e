// Push alerts against the stand-in service (its request log and database),
// the real keyring of the test session, and the desktop's notification
// service on a private bus: python-dbusmock's notification daemon, nothing,
// or an owner of the name that never answers.

#include "PrivateSessionBus.h"
#include "QuickClientTiming.h"
#include "ScriptedHttpPeer.h"
#include "ServiceDatabase.h"
#include "TestEnvironment.h"
#include "WaitUntil.h"

#include "Core/UserDefaults.h"
#include "Platform/DesktopNotifications.h"
#include "Platform/KeychainStore.h"
#include "Platform/PushTokenProvider.h"
#include "Service/APIClient.h"
#include "Service/AuthService.h"
#include "Service/PushAlerts.h"

#include <QDBusVirtualObject>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// The keys come from the classes' own constants, so the tests look at the same entries that the
// code under test reads and writes.
const QString deviceTokenKey = QString::fromLatin1(AuthService::tokenKey);
const QString pushTokenKey = QString::fromLatin1(PushAlerts::tokenKey);
const QString enabledKey = QString::fromLatin1(PushAlerts::enabledKey);
const QString notificationsName = QStringLiteral("org.freedesktop.Notifications");
// 4 characters 16 times, so 64 lowercase hex digits: the same shape as a token made by the
// provider.
const QString storedPushToken = QStringLiteral("00ff").repeated(16);

// Owns nothing but takes every call and answers none.
class UnansweringNotifications : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override { return {}; }
    // Returning true tells Qt that the call was taken care of. With false Qt would send an error
    // reply itself, and the caller would learn at once what it is meant to wait for.
    bool handleMessage(const QDBusMessage&, const QDBusConnection&) override { return true; }
};

// Gives each test its own service process, session bus and signed-in device. The members are built
// in the order of their declaration: client takes its address from service, so service has to
// stand before it. The keychain and UserDefaults are shared by the tests, which is why both
// SetUp() and TearDown() clear the push entries.
class PushAlertsTest : public ::testing::Test {
protected:
    // "none" needs no start: a test that wants no daemon simply does not call startDaemon().
    enum class Daemon { mock, none, silent };

    void SetUp() override {
        if (!TestEnvironment::hasSecretStore()) GTEST_SKIP() << "no secret store (scripts/test runs one)";
        ASSERT_TRUE(service.isRunning());
        ASSERT_TRUE(bus.isRunning()) << "dbus-daemon did not start";
        // A stored switch or token from an earlier run would change the starting point: the tests
        // count on the switch being off and on no token unless they store one.
        UserDefaults::standard().remove(pushTokenKey);
        UserDefaults::standard().remove(enabledKey);
        // Signing in gives the token that the service accepts for this device; the keychain holds
        // it for the calls that PushAlerts makes.
        deviceToken = service.signInDemoDevice();
        ASSERT_TRUE(KeychainStore::set(deviceToken, deviceTokenKey));
    }
    // Also runs after a skip or a failed assertion in SetUp(), when some of these entries may not
    // exist.
    void TearDown() override {
        KeychainStore::remove(deviceTokenKey);
        UserDefaults::standard().remove(pushTokenKey);
        UserDefaults::standard().remove(enabledKey);
    }

    // Puts an owner behind the notification name on the private bus. A failed assertion returns
    // from this helper, not from the calling test.
    void startDaemon(Daemon daemon) {
        if (daemon == Daemon::mock) {
            ASSERT_TRUE(bus.startMock({QStringLiteral("--template"), QStringLiteral("notification_daemon")}, notificationsName))
                << "python3 -m dbusmock did not come up (scripts/setup installs python3-dbusmock)";
        } else if (daemon == Daemon::silent) {
            QDBusConnection owner = bus.connection(QStringLiteral("silent-owner"));
            ASSERT_TRUE(owner.registerService(notificationsName));
            // SubPath on the root makes the object answer for the paths below it too, so a call to
            // /org/freedesktop/Notifications reaches it and stays without a reply.
            ASSERT_TRUE(owner.registerVirtualObject(QStringLiteral("/"), &silent, QDBusConnection::SubPath));
        }
    }

    // Statuses of the registration calls in the order of the log. Other requests, such as the
    // sign-in, are left out, so tests can compare the whole list.
    QList<int> pushPostStatuses() const {
        QList<int> statuses;
        for (const BoothServiceProcess::LoggedRequest& request : service.accessLog())
            if (request.method == QStringLiteral("POST") && request.path == QStringLiteral("/api/v1/device/push-token"))
                statuses.append(request.status);
        return statuses;
    }

    // Runs `action` and waits for `count` registration calls to end.
    static bool syncs(PushAlerts& push, int count, const std::function<void()>& action) {
        // The spy has to exist before the action runs, or a call that ends at once would go
        // uncounted.
        QSignalSpy ended(&push, &PushAlerts::syncFinished);
        action();
        // Returns as soon as the count is reached and so does not show that no further call
        // follows. Tests that need this keep the event loop running and look again.
        return waitUntil([&] { return ended.count() >= count; }, 15000);
    }

    BoothServiceProcess service{{.demo = true, .accessLog = true}};
    APIClient client{QUrl(service.apiBase()), quickClientTiming(5000ms)};
    PrivateSessionBus bus;
    UnansweringNotifications silent;
    PushTokenProvider tokens;
    QString deviceToken;
};

}  // namespace

TEST_F(PushAlertsTest, WithTheDaemonTurningOnClearsTheNoteAndSendsOnceTheTokenArrives) {
    startDaemon(Daemon::mock);
    DesktopNotifications notifications(bus.connection());
    PushAlerts push(nullptr, &client, &notifications, &tokens);
    EXPECT_FALSE(push.enabled());
    EXPECT_FALSE(push.note());

    // First launch: the refresh after sign-in asks nothing and sends nothing.
    ASSERT_TRUE(syncs(push, 1, [&] { push.refresh(); }));
    EXPECT_FALSE(push.note());
    EXPECT_FALSE(UserDefaults::standard().contains(pushTokenKey));
    // Assigning the current value stores and starts nothing.
    QSignalSpy ended(&push, &PushAlerts::syncFinished);
    push.setEnabled(false);
    // Nothing signals that a call did not happen, so the loop gets 200 ms in which a wrongly
    // started one could end.
    runEventLoopFor(200);
    EXPECT_EQ(ended.count(), 0);
    // Checks that the key is absent, not that it reads false: a stored false would mean that the
    // assignment had been written.
    EXPECT_FALSE(UserDefaults::standard().contains(enabledKey));

    // On: permission, registration, then one call once the token is delivered.
    ASSERT_TRUE(syncs(push, 1, [&] { push.setEnabled(true); }));
    EXPECT_TRUE(UserDefaults::standard().boolean(enabledKey));
    EXPECT_FALSE(push.note());
    const QString pushToken = UserDefaults::standard().string(pushTokenKey).value_or(QString());
    // 64 hex digits stand for 32 bytes. If no token was stored, the empty string from value_or()
    // fails the match.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{64}$")).match(pushToken).hasMatch()) << pushToken.toStdString();
    // The log covers the whole test, so a single 200 also shows that the first refresh and the
    // assignment of the same value sent nothing.
    EXPECT_EQ(pushPostStatuses(), QList<int>{200});
    EXPECT_EQ(servicePushRegistrations(service),
              (QList<QJsonObject>{{{"token", pushToken}, {"platform", "mac"}, {"environment", "production"}, {"enabled", true}}}));
    // The daemon was asked for its information, not told to show anything.
    for (const PrivateSessionBus::MockCall& call : bus.mockCalls(notificationsName, QStringLiteral("/org/freedesktop/Notifications")))
        EXPECT_NE(call.method, QStringLiteral("Notify"));
}

TEST_F(PushAlertsTest, WithATokenAlreadyMadeEachSwitchSendsOneCallOverHttps) {
    BoothServiceProcess secure({.demo = true, .tls = true, .accessLog = true});
    ASSERT_TRUE(secure.isRunning());
    // The client can reach this service only if it trusts the authority that signed its
    // certificate, so the setting has to be in place before the first call.
    UserDefaults::standard().setValue(QStringLiteral("serviceCAFile"), BoothServiceProcess::caCertificatePath());
    APIClient secureClient{QUrl(secure.apiBase()), quickClientTiming(5000ms)};
    // Replaces the token from SetUp(), which belongs to the other service process: the device is
    // signed in afresh at this one.
    ASSERT_TRUE(KeychainStore::set(secure.signInDemoDevice(), deviceTokenKey));
    startDaemon(Daemon::mock);
    DesktopNotifications notifications(bus.connection());
    PushAlerts push(nullptr, &secureClient, &notifications, &tokens);
    // Reads the log of the TLS service; pushPostStatuses() looks at the fixture's own process,
    // which gets no calls in this test.
    const auto posts = [&] {
        QList<int> statuses;
        for (const BoothServiceProcess::LoggedRequest& request : secure.accessLog())
            if (request.method == QStringLiteral("POST") && request.path == QStringLiteral("/api/v1/device/push-token"))
                statuses.append(request.status);
        return statuses;
    };

    // The first switch-on makes the token in this run.
    ASSERT_TRUE(syncs(push, 1, [&] { push.setEnabled(true); }));
    ASSERT_EQ(posts(), QList<int>{200});
    ASSERT_TRUE(syncs(push, 1, [&] { push.setEnabled(false); }));
    ASSERT_EQ(posts().size(), 2);
    // On again, and a refresh while on: one call each, not two.
    for (const auto& step : std::initializer_list<std::function<void()>>{[&] { push.setEnabled(true); },
                                                                         [&] { push.refresh(); }}) {
        // Marks where this step's calls begin: 2 when switching on again, 3 for the refresh.
        const qsizetype before = posts().size();
        ASSERT_TRUE(syncs(push, 1, step));
        // syncs() returns at the first finished call. The extra half second lets a second call,
        // such as one started by the token being delivered again, reach the log.
        runEventLoopFor(500);
        EXPECT_EQ(posts().mid(before), QList<int>{200});
    }
    EXPECT_TRUE(servicePushRegistrations(secure).first().value("enabled").toBool());
    // TearDown() does not know this setting, so the test removes it itself.
    UserDefaults::standard().remove(QStringLiteral("serviceCAFile"));
}

TEST_F(PushAlertsTest, WithoutADaemonTheNoteShowsTheStoredTokenStillGoesAndOffClearsIt) {
    // With no daemon the provider is not asked to register, so a token must already be stored for
    // there to be anything to send.
    UserDefaults::standard().setValue(pushTokenKey, storedPushToken);
    DesktopNotifications notifications(bus.connection());
    PushAlerts push(nullptr, &client, &notifications, &tokens);
    // Watches the provider itself, to tell a call with the stored token from one that follows a
    // new registration.
    QSignalSpy delivered(&tokens, &PushTokenProvider::registered);

    ASSERT_TRUE(syncs(push, 1, [&] { push.setEnabled(true); }));
    EXPECT_EQ(push.note(), PushAlerts::notificationsOffNote());
    // The switch holds the user's choice: the desktop's refusal sets the note but does not turn it
    // off.
    EXPECT_TRUE(push.enabled());
    EXPECT_EQ(delivered.count(), 0) << "refused: no registration";
    EXPECT_EQ(pushPostStatuses(), QList<int>{200});
    ASSERT_EQ(servicePushRegistrations(service).size(), 1);
    EXPECT_EQ(servicePushRegistrations(service).first().value("token").toString(), storedPushToken);
    EXPECT_TRUE(servicePushRegistrations(service).first().value("enabled").toBool());

    ASSERT_TRUE(syncs(push, 1, [&] { push.setEnabled(false); }));
    EXPECT_FALSE(push.note());
    // Switching off is reported as well, as a second call with the same token. It updates the
    // device's row, so the service ends with one row that is disabled.
    EXPECT_EQ(pushPostStatuses(), (QList<int>{200, 200}));
    ASSERT_EQ(servicePushRegistrations(service).size(), 1) << "one row per device";
    EXPECT_FALSE(servicePushRegistrations(service).first().value("enabled").toBool());
    EXPECT_EQ(UserDefaults::standard().string(pushTokenKey), storedPushToken) << "the token is never removed";
}

TEST_F(PushAlertsTest, ASilentDaemonGivesTheNoteAfterItsLimitWhileTheLoopRuns) {
    startDaemon(Daemon::silent);
    DesktopNotifications notifications(bus.connection());
    PushAlerts push(nullptr, &client, &notifications, &tokens);
    // Counts timer events as proof that the wait does not block. At 100 ms each, two seconds give
    // about 20; asking for 10 leaves room on a busy machine, while a blocking wait would give next
    // to none.
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(100);

    // Does what syncs() does, but by hand, because the note has to be looked at between the switch
    // and the end of the call.
    QSignalSpy ended(&push, &PushAlerts::syncFinished);
    push.setEnabled(true);
    EXPECT_FALSE(push.note()) << "the switch returns before the desktop answers";
    ASSERT_TRUE(waitUntil([&] { return ended.count() == 1; }, 15000));
    EXPECT_EQ(push.note(), PushAlerts::notificationsOffNote());
    // Two seconds of waiting, during which the event loop kept running.
    EXPECT_GE(ticks, 10);
}

TEST_F(PushAlertsTest, FailedCallsAndBadStoredTokensChangeNothing) {
    UserDefaults::standard().setValue(pushTokenKey, storedPushToken);
    DesktopNotifications notifications(bus.connection());
    {
        // The inner scope ends this object before the loop makes others on the same notifications
        // and token provider, so it cannot react to what they do.
        PushAlerts push(nullptr, &client, &notifications, &tokens);
        ASSERT_TRUE(syncs(push, 1, [&] { push.setEnabled(true); }));
    }
    // The row that must survive the failures: the stored token with enabled true.
    const QList<QJsonObject> kept = servicePushRegistrations(service);
    ASSERT_EQ(kept.size(), 1);

    // Answers with HTML instead of JSON, so the failure has to be handled without a readable error
    // body.
    ScriptedHttpPeer failing([](const ScriptedHttpPeer::Request&) {
        return ScriptedHttpPeer::reply(500, "<html>down</html>", "text/html");
    });
    APIClient failingClient(QUrl(failing.origin() + QStringLiteral("/api/v1")), quickClientTiming(5000ms));
    // Each row spoils one thing: the device token, the service or the stored push token. An empty
    // device token here means the valid one from SetUp(), while an empty push token is itself the
    // value under test.
    const struct {
        const char* name;
        QString deviceToken;   // empty: the signed-in one
        QString pushToken;
        APIClient* client;
        int status;            // 0: not the stand-in
    } cases[] = {
        {"revoked device token", QStringLiteral("not-a-token"), storedPushToken, &client, 401},
        {"service error", QString(), storedPushToken, &failingClient, 0},
        {"empty stored token", QString(), QString(), &client, 400},
        {"1,000-byte stored token", QString(), QString(1000, u'a'), &client, 400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString token = c.deviceToken.isEmpty() ? deviceToken : c.deviceToken;
        ASSERT_TRUE(KeychainStore::set(token, deviceTokenKey));
        UserDefaults::standard().setValue(pushTokenKey, c.pushToken);
        // Stored as on before the object is made, because assigning the current value starts
        // nothing: from off, setEnabled(false) would make no call and syncs() would time out.
        UserDefaults::standard().setValue(enabledKey, true);
        PushAlerts push(nullptr, c.client, &notifications, &tokens);
        const int posts = pushPostStatuses().size();

        // A failed call ends with syncFinished just as a successful one does.
        ASSERT_TRUE(syncs(push, 1, [&] { push.setEnabled(false); }));
        // The switch stays off although the service did not take the change: a failure does not
        // bring the old choice back.
        EXPECT_FALSE(push.enabled());
        EXPECT_FALSE(push.note());
        EXPECT_EQ(KeychainStore::get(deviceTokenKey), token) << "the device stays signed in";
        EXPECT_EQ(UserDefaults::standard().string(pushTokenKey), c.pushToken);
        // The service still has the row as enabled, since none of these calls got through to it.
        EXPECT_EQ(servicePushRegistrations(service), kept);
        if (c.status) {
            // Only the statuses added since this row began, so exactly one call and no retry.
            EXPECT_EQ(pushPostStatuses().mid(posts), QList<int>{c.status});
        } else {
            // These calls went to the scripted peer and are not in the service's log, so the body
            // it recorded shows that the switch-off was really sent.
            ASSERT_FALSE(failing.requests().isEmpty());
            const QJsonObject body = QJsonDocument::fromJson(failing.requests().last().body).object();
            EXPECT_EQ(body.value("enabled"), QJsonValue(false));
        }
    }
}

TEST_F(PushAlertsTest, SignedOutNothingIsSentAndTheNoteKeepsItsValue) {
    UserDefaults::standard().setValue(pushTokenKey, storedPushToken);
    DesktopNotifications notifications(bus.connection());
    PushAlerts push(nullptr, &client, &notifications, &tokens);
    // A note from before the sign-out: no daemon then.
    ASSERT_TRUE(syncs(push, 1, [&] { push.setEnabled(true); }));
    ASSERT_EQ(push.note(), PushAlerts::notificationsOffNote());
    const int posts = pushPostStatuses().size();
    // From here on there is no device token, while the push token and the note are still there.
    KeychainStore::remove(deviceTokenKey);
    // Started after the sign-out: had the desktop been asked now, the call would show in the
    // mock's list and the note could have been cleared.
    startDaemon(Daemon::mock);

    QSignalSpy ended(&push, &PushAlerts::syncFinished);
    push.setEnabled(false);
    push.setEnabled(true);
    push.refresh();
    // The two bytes 0a 0b are stored as the hex text "0a0b", replacing the earlier token even
    // though nobody is signed in.
    push.didRegister(QByteArray::fromHex("0a0b"));
    // Four calls were made but one signal is expected: the two switches and the refresh stop
    // before a sync begins, and only the delivered token starts one.
    ASSERT_TRUE(waitUntil([&] { return ended.count() == 1; }));
    // Gives the other three calls time to produce a signal before the count is checked again.
    runEventLoopFor(300);
    EXPECT_EQ(ended.count(), 1) << "only the delivered token's call ran, and it stopped";
    // Still the value from the time without a daemon, although one is running now and the switch
    // went off and on.
    EXPECT_EQ(push.note(), PushAlerts::notificationsOffNote());
    EXPECT_TRUE(UserDefaults::standard().boolean(enabledKey)) << "the choice is still stored";
    EXPECT_EQ(UserDefaults::standard().string(pushTokenKey), QStringLiteral("0a0b"));
    EXPECT_EQ(pushPostStatuses().size(), posts);
    EXPECT_TRUE(bus.mockCalls(notificationsName, QStringLiteral("/org/freedesktop/Notifications")).isEmpty())
        << "the desktop was not asked";
}
