// The desktop's notification service on a private bus: python-dbusmock's
// notification daemon (which records every call), nothing, or an owner of
// the name that never answers.

#include "AwaitTask.h"
#include "PrivateSessionBus.h"
#include "WaitUntil.h"

#include "Platform/DesktopNotifications.h"
#include "Platform/PushTokenProvider.h"

#include <QDBusVirtualObject>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

const QString notificationsBusName = QStringLiteral("org.freedesktop.Notifications");
const QString notificationsObject = QStringLiteral("/org/freedesktop/Notifications");

// Returning true from handleMessage tells Qt the message was dealt with, so Qt sends no error
// reply of its own. As nothing here sends a reply either, a caller hears nothing until its own
// timeout runs out.
class NeverAnsweringObject : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage&, const QDBusConnection&) override { return true; }
};

// The mock records whatever is called on the object, so calls other than Notify are dropped before
// the tests count them. The order of the rest is kept, which the test that looks at calls[1]
// relies on.
QList<PrivateSessionBus::MockCall> notifyCalls(const PrivateSessionBus& bus) {
    QList<PrivateSessionBus::MockCall> calls = bus.mockCalls(notificationsBusName, notificationsObject);
    calls.removeIf([](const PrivateSessionBus::MockCall& call) { return call.method != QStringLiteral("Notify"); });
    return calls;
}

}  // namespace

TEST(DesktopNotifications, PermissionMeansTheServiceAnswersInTime) {
    PrivateSessionBus bus;
    ASSERT_TRUE(bus.isRunning()) << "dbus-daemon did not start";
    DesktopNotifications notifications(bus.connection());
    EXPECT_FALSE(awaitTask(notifications.requestAuthorization(500ms))) << "nobody owns the name";

    NeverAnsweringObject silent;
    // A second, separately named connection owns the name, apart from the one under test.
    QDBusConnection owner = bus.connection(QStringLiteral("silent-owner"));
    ASSERT_TRUE(owner.registerService(notificationsBusName));
    // SubPath makes the object at "/" answer for the paths below it too, so calls to
    // /org/freedesktop/Notifications reach it without registering that path.
    ASSERT_TRUE(owner.registerVirtualObject(QStringLiteral("/"), &silent, QDBusConnection::SubPath));
    EXPECT_FALSE(awaitTask(notifications.requestAuthorization(300ms))) << "an owner that never answers";
    // The name has to be given up here, or the mock started next could not own it.
    owner.unregisterService(notificationsBusName);

    ASSERT_TRUE(bus.startMock({QStringLiteral("--template"), QStringLiteral("notification_daemon")}, notificationsBusName))
        << "python3 -m dbusmock did not come up (scripts/setup installs python3-dbusmock)";
    // The same DesktopNotifications object was refused twice above, so this also shows that an
    // earlier refusal is not remembered.
    EXPECT_TRUE(awaitTask(notifications.requestAuthorization()));

    // A QDBusConnection built from a name that was never connected is a disconnected one. The
    // request must then end in false, not hang or crash.
    DesktopNotifications disconnected{QDBusConnection(QStringLiteral("no-such-connection"))};
    EXPECT_FALSE(awaitTask(disconnected.requestAuthorization()));
}

TEST(DesktopNotifications, NotifyShowsTitleAndBodyWithTheSoundExceptWhileAnEventIsLaunched) {
    PrivateSessionBus bus;
    ASSERT_TRUE(bus.startMock({QStringLiteral("--template"), QStringLiteral("notification_daemon")}, notificationsBusName))
        << "python3 -m dbusmock did not come up (scripts/setup installs python3-dbusmock)";
    DesktopNotifications notifications(bus.connection());

    notifications.notify(QStringLiteral("Gallery ready"), QStringLiteral("<b>12</b> new photos"));
    // The daemon is a separate process, so the recorded call is polled for and not expected as
    // soon as notify returns.
    ASSERT_TRUE(waitUntil([&] { return notifyCalls(bus).size() == 1; }));
    const QVariantList first = notifyCalls(bus).first().arguments;
    // The size is asserted before the indexing below. Index 2, the icon, is the one argument left
    // unchecked.
    ASSERT_EQ(first.size(), 8);
    EXPECT_EQ(first[0].toString(), QStringLiteral("Vorquillane"));
    EXPECT_EQ(first[1].toUInt(), 0u) << "a new notification, replacing none";
    EXPECT_EQ(first[3].toString(), QStringLiteral("Gallery ready"));
    EXPECT_EQ(first[4].toString(), QStringLiteral("<b>12</b> new photos"));
    EXPECT_EQ(first[5].toStringList(), QStringList());
    EXPECT_EQ(first[6].toMap().value(QStringLiteral("sound-name")).toString(), QStringLiteral("message-new-instant"));
    EXPECT_EQ(first[7].toInt(), -1) << "the desktop's own display time";

    notifications.setEventLaunched(true);
    notifications.notify(QStringLiteral("During the event"), QStringLiteral("not shown"));
    notifications.setEventLaunched(false);
    notifications.notify(QStringLiteral("After the event"), QString());
    // The third notification shows that the second was dropped and not merely late or held back.
    // Calls from one connection arrive in order, so a second one that had been sent would sit at
    // index 1 and fail the title check below, even if the wait ended before the third arrived.
    ASSERT_TRUE(waitUntil([&] { return notifyCalls(bus).size() >= 2; }));
    const QList<PrivateSessionBus::MockCall> calls = notifyCalls(bus);
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[1].arguments[3].toString(), QStringLiteral("After the event"));
}

TEST(PushTokenProvider, DeliversTheSameThirtyTwoRandomBytesAfterEachRegistrationReturns) {
    PushTokenProvider provider;
    // The spy is connected before registering, so that no delivery can be missed.
    QSignalSpy delivered(&provider, &PushTokenProvider::registered);
    provider.registerForRemoteNotifications();
    EXPECT_EQ(delivered.count(), 0) << "delivered later, not during the call";
    ASSERT_TRUE(waitUntil([&] { return delivered.count() == 1; }));
    const QByteArray token = delivered.first().first().toByteArray();
    EXPECT_EQ(token.size(), 32);
    provider.registerForRemoteNotifications();
    ASSERT_TRUE(waitUntil([&] { return delivered.count() == 2; }));
    // last() is the second delivery, compared with the token copied from the first: registering
    // again on one provider must not make a new token.
    EXPECT_EQ(delivered.last().first().toByteArray(), token);
    PushTokenProvider other;
    QSignalSpy otherDelivered(&other, &PushTokenProvider::registered);
    other.registerForRemoteNotifications();
    ASSERT_TRUE(waitUntil([&] { return otherDelivered.count() == 1; }));
    EXPECT_NE(otherDelivered.first().first().toByteArray(), token) << "random, not a constant";
}
