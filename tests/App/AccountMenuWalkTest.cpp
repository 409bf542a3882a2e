// The window's Account menu walked through the application's own window,
// signed in to the stand-in's demo account: Devices shows this computer as
// "This device", "Active now"; My Account keeps a saved company name across
// leaving and coming back; Security changes the password, after which the
// device signs out and in again with the new one.

#include "AwaitTask.h"
#include "BoothServiceProcess.h"
#include "Core/UserDefaults.h"
#include "DemoAppWindow.h"
#include "Platform/KeychainStore.h"
#include "TestEnvironment.h"
#include "WaitUntil.h"
#include "WindowHand.h"

#include <QQuickItem>
#include <gtest/gtest.h>

// The steps build on each other in one window and one account: the menu entries need the sign-in,
// and the password change comes after the other pages because the closing sign-in depends on it.
TEST(AccountMenuWalk, DevicesProfileAndSecurityThroughTheAccountMenu) {
    BoothServiceProcess service(BoothServiceProcess::Options{.demo = true, .tls = false});
    ASSERT_TRUE(service.isRunning());
    if (!TestEnvironment::hasSecretStore()) GTEST_SKIP() << "no secret store (scripts/test runs one)";

    DemoAppWindow walk(service);
    ASSERT_NE(walk.window, nullptr);
    WindowHand hand(walk.window);
    EXPECT_FALSE(hand.trigger("accountDevicesMenuItem")) << "the entries wait for the sign-in";
    walk.signIn(service);
    ASSERT_EQ(walk.app.rootScreen(), VorquillaneApp::RootScreen::Shell);
    // Looks the item up afresh on each call and gives null while it is not shown, so the steps
    // below keep no pointer to an item of a page already left.
    const auto visible = [&](const char* name) { return hand.visible(QString::fromLatin1(name)); };

    ASSERT_TRUE(hand.trigger("accountDevicesMenuItem"));
    ASSERT_TRUE(waitUntil([&] { return visible("thisDeviceBadge") != nullptr; }, 15000));
    ASSERT_TRUE(visible("deviceStatusText"));
    EXPECT_EQ(visible("deviceStatusText")->property("text").toString(), QStringLiteral("Active now"));

    ASSERT_TRUE(hand.trigger("myAccountMenuItem"));
    ASSERT_TRUE(waitUntil([&] { return visible("accountField_companyName") && visible("accountIdText"); }, 15000));
    visible("accountField_companyName")->setProperty("text", QStringLiteral("Walked Booths"));
    // The button's clicked signal is raised by name, without pointer input, so this covers what
    // the handler does and not whether the button can be hit.
    QMetaObject::invokeMethod(visible("accountSaveButton"), "clicked");
    ASSERT_TRUE(waitUntil([&] { return visible("accountSavedNote") != nullptr; }, 15000));
    QMetaObject::invokeMethod(visible("accountBackButton"), "clicked");
    // The old page has to be gone before the menu opens it again. Otherwise the wait for
    // accountIdText could be met by the page being left, and the company name read below would be
    // the text just typed into it.
    ASSERT_TRUE(waitUntil([&] { return visible("accountArea") == nullptr; }));
    ASSERT_TRUE(hand.trigger("myAccountMenuItem"));
    ASSERT_TRUE(waitUntil([&] { return visible("accountIdText") != nullptr; }, 15000));
    EXPECT_EQ(visible("accountField_companyName")->property("text").toString(), QStringLiteral("Walked Booths"));

    ASSERT_TRUE(hand.trigger("accountSecurityMenuItem"));
    ASSERT_TRUE(waitUntil([&] { return visible("currentPasswordField") != nullptr; }));
    visible("currentPasswordField")->setProperty("text", service.demoPassword());
    // The new password appears three times: here, in the confirmation and in the login at the end.
    // All three have to stay the same.
    visible("newPasswordField")->setProperty("text", QStringLiteral("walked password 1"));
    visible("confirmPasswordField")->setProperty("text", QStringLiteral("walked password 1"));
    QMetaObject::invokeMethod(visible("changePasswordButton"), "clicked");
    ASSERT_TRUE(waitUntil([&] { return visible("securitySuccess") != nullptr; }, 15000));

    awaitTask(walk.auth.logout());
    ASSERT_TRUE(waitUntil([&] { return walk.app.rootScreen() == VorquillaneApp::RootScreen::SignIn; }));
    // Signing out closes the menu entries again, as before the first sign-in.
    EXPECT_FALSE(hand.trigger("accountSecurityMenuItem"));
    // Signing in with the new password shows that the service itself took the change, beyond the
    // success note in the window.
    awaitTask(walk.auth.login(BoothServiceProcess::demoEmail(), QStringLiteral("walked password 1")));
    EXPECT_TRUE(walk.auth.isSignedIn());
    // The token and the service origin live in stores outside walk, so they are removed by hand.
    KeychainStore::remove(QStringLiteral("deviceToken"));
    UserDefaults::standard().remove(QStringLiteral("serviceOrigin"));
}
