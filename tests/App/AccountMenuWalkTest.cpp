// The window's Account menu walked through the application's own window,
// signed in to the stand-in's demo account: Devices shows this computer as
// "This device", "Active now"; My Account keeps a saved company name across
// leaving and coming back; Security changes the password, after which the
// device signs out and in again with the new one.

#include "App/VorquillaneApp.h"
#include "AwaitTask.h"
#include "BoothServiceProcess.h"
#include "Core/UserDefaults.h"
#include "Platform/KeychainStore.h"
#include "Service/AuthService.h"
#include "TestEnvironment.h"
#include "WaitUntil.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>

namespace {

QQuickItem* accountWalkVisible(QQuickItem* under, const QString& name) {
    for (QQuickItem* child : under->childItems()) {
        if (!child->isVisible() || child->opacity() <= 0) continue;
        if (child->objectName() == name) return child;
        if (QQuickItem* found = accountWalkVisible(child, name)) return found;
    }
    return nullptr;
}

bool accountWalkTrigger(QQuickWindow* window, const char* menuItem) {
    QObject* item = window->findChild<QObject*>(QString::fromLatin1(menuItem));
    if (!item || !item->property("enabled").toBool()) return false;
    return QMetaObject::invokeMethod(item, "triggered");
}

}  // namespace

TEST(AccountMenuWalk, DevicesProfileAndSecurityThroughTheAccountMenu) {
    BoothServiceProcess service(BoothServiceProcess::Options{.demo = true, .tls = false});
    ASSERT_TRUE(service.isRunning());
    if (!TestEnvironment::hasSecretStore()) GTEST_SKIP() << "no secret store (scripts/test runs one)";
    KeychainStore::remove(QStringLiteral("deviceToken"));
    UserDefaults::standard().setValue(QStringLiteral("serviceOrigin"), service.origin());
    TestEnvironment::takeWarnings();

    AuthService auth;
    VorquillaneApp app(&auth);
    QQmlApplicationEngine engine;
    QQuickWindow* window = app.createWindow(engine);
    ASSERT_NE(window, nullptr);
    app.onFinished();
    EXPECT_FALSE(accountWalkTrigger(window, "accountDevicesMenuItem")) << "the entries wait for the sign-in";
    awaitTask(auth.login(BoothServiceProcess::demoEmail(), service.demoPassword()));
    app.onSignedIn();
    ASSERT_EQ(app.rootScreen(), VorquillaneApp::RootScreen::Shell);
    QQuickItem* root = window->contentItem();
    const auto visible = [&](const char* name) { return accountWalkVisible(root, QString::fromLatin1(name)); };

    ASSERT_TRUE(accountWalkTrigger(window, "accountDevicesMenuItem"));
    ASSERT_TRUE(waitUntil([&] { return visible("thisDeviceBadge") != nullptr; }, 15000));
    ASSERT_TRUE(visible("deviceStatusText"));
    EXPECT_EQ(visible("deviceStatusText")->property("text").toString(), QStringLiteral("Active now"));

    ASSERT_TRUE(accountWalkTrigger(window, "myAccountMenuItem"));
    ASSERT_TRUE(waitUntil([&] { return visible("accountField_companyName") && visible("accountIdText"); }, 15000));
    visible("accountField_companyName")->setProperty("text", QStringLiteral("Walked Booths"));
    QMetaObject::invokeMethod(visible("accountSaveButton"), "clicked");
    ASSERT_TRUE(waitUntil([&] { return visible("accountSavedNote") != nullptr; }, 15000));
    QMetaObject::invokeMethod(visible("accountBackButton"), "clicked");
    ASSERT_TRUE(waitUntil([&] { return visible("accountArea") == nullptr; }));
    ASSERT_TRUE(accountWalkTrigger(window, "myAccountMenuItem"));
    ASSERT_TRUE(waitUntil([&] { return visible("accountIdText") != nullptr; }, 15000));
    EXPECT_EQ(visible("accountField_companyName")->property("text").toString(), QStringLiteral("Walked Booths"));

    ASSERT_TRUE(accountWalkTrigger(window, "accountSecurityMenuItem"));
    ASSERT_TRUE(waitUntil([&] { return visible("currentPasswordField") != nullptr; }));
    visible("currentPasswordField")->setProperty("text", service.demoPassword());
    visible("newPasswordField")->setProperty("text", QStringLiteral("walked password 1"));
    visible("confirmPasswordField")->setProperty("text", QStringLiteral("walked password 1"));
    QMetaObject::invokeMethod(visible("changePasswordButton"), "clicked");
    ASSERT_TRUE(waitUntil([&] { return visible("securitySuccess") != nullptr; }, 15000));

    awaitTask(auth.logout());
    ASSERT_TRUE(waitUntil([&] { return app.rootScreen() == VorquillaneApp::RootScreen::SignIn; }));
    EXPECT_FALSE(accountWalkTrigger(window, "accountSecurityMenuItem"));
    awaitTask(auth.login(BoothServiceProcess::demoEmail(), QStringLiteral("walked password 1")));
    EXPECT_TRUE(auth.isSignedIn());
    KeychainStore::remove(QStringLiteral("deviceToken"));
    UserDefaults::standard().remove(QStringLiteral("serviceOrigin"));
}
