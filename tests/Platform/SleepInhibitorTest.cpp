/*
 * Checks how SleepInhibitor asks the desktop to stay awake, against a fake screen saver registered
 * on the session bus and then without one. The fake records each request and returns a fixed
 * cookie, which the inhibitor must keep. The second test relies on the first having taken the fake
 * off the bus.
 */
#include "Platform/SleepInhibitor.h"

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <gtest/gtest.h>

namespace {

// A screen saver on the private session bus that records what it was asked.
class FakeScreenSaver : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    QStringList calls;
public slots:
    uint Inhibit(const QString& application, const QString& reason) {
        calls.append(application + QLatin1Char('|') + reason);
        return 42;
    }
};

}  // namespace

TEST(SleepInhibitor, AsksTheScreenSaverOnceAndKeepsTheCookie) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) GTEST_SKIP() << "no session bus (scripts/test runs one)";
    FakeScreenSaver saver;
    // The object is registered before the name, so whoever finds the service also finds its
    // object.
    ASSERT_TRUE(bus.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), &saver,
                                   QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(bus.registerService(QStringLiteral("org.freedesktop.ScreenSaver")));

    SleepInhibitor inhibitor;
    EXPECT_TRUE(inhibitor.begin(QStringLiteral("Vorquillane"), QStringLiteral("Booth kiosk must stay awake between guests")));
    // A repeated begin() succeeds without a second request, so the first reason stays in force.
    EXPECT_TRUE(inhibitor.begin(QStringLiteral("Vorquillane"), QStringLiteral("again")));
    EXPECT_EQ(inhibitor.screenSaverCookie(), 42u);
    EXPECT_EQ(saver.calls, QStringList{QStringLiteral("Vorquillane|Booth kiosk must stay awake between guests")});

    bus.unregisterService(QStringLiteral("org.freedesktop.ScreenSaver"));
    bus.unregisterObject(QStringLiteral("/org/freedesktop/ScreenSaver"));
}

TEST(SleepInhibitor, WithoutServicesItDoesNothing) {
    SleepInhibitor inhibitor;
    // No screen saver registered here and no logind in the sandbox.
    const bool accepted = inhibitor.begin(QStringLiteral("Vorquillane"), QStringLiteral("reason"));
    // A system lock may or may not be granted, so only the agreement between the result and the
    // state is checked.
    EXPECT_EQ(accepted, inhibitor.screenSaverCookie().has_value() || inhibitor.holdsSystemLock());
    EXPECT_FALSE(inhibitor.screenSaverCookie().has_value());
}

#include "SleepInhibitorTest.moc"
