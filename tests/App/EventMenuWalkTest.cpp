// The event menu walked through the application's own window, signed in to
// the stand-in's demo account: a dashboard → View ▸ Event Menu… → Capture
// Mode (the service's event: the banner, a tap changes nothing, done goes
// back) → a placeholder category → "Launch Event" → the launch flow →
// "Start Event" → the system check → its start → the booth.

#include "App/VorquillaneApp.h"
#include "AwaitTask.h"
#include "BoothServiceProcess.h"
#include "Core/UserDefaults.h"
#include "Operator/CaptureSettingsViewModel.h"
#include "Operator/EventMenuHostModel.h"
#include "Operator/EventsListModel.h"
#include "Platform/KeychainStore.h"
#include "Service/AuthService.h"
#include "Service/EventStore.h"
#include "TestEnvironment.h"
#include "WaitUntil.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

QQuickItem* menuWalkVisible(QQuickItem* under, const QString& name) {
    for (QQuickItem* child : under->childItems()) {
        if (!child->isVisible() || child->opacity() <= 0) continue;
        if (child->objectName() == name) return child;
        if (QQuickItem* found = menuWalkVisible(child, name)) return found;
    }
    return nullptr;
}

QObject* menuWalkItem(QQuickWindow* window, const char* name) {
    return window->findChild<QObject*>(QString::fromLatin1(name));
}

bool menuWalkClick(QQuickItem* under, const QString& name) {
    QQuickItem* item = menuWalkVisible(under, name);
    return item && QMetaObject::invokeMethod(item, "clicked");
}

}  // namespace

TEST(EventMenuWalk, FromADashboardThroughTheMenuAndTheLaunchFlowToTheBooth) {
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
    awaitTask(auth.login(BoothServiceProcess::demoEmail(), service.demoPassword()));
    app.onSignedIn();
    ASSERT_EQ(app.rootScreen(), VorquillaneApp::RootScreen::Shell);
    QQuickItem* root = window->contentItem();
    QObject* menuItem = menuWalkItem(window, "eventMenuMenuItem");
    ASSERT_TRUE(menuItem);
    EXPECT_FALSE(menuItem->property("enabled").toBool()) << "no dashboard shows yet";

    // An event's dashboard: a booth this computer runs (the virtual booth is
    // a web page). The list may fill in more than one step.
    const auto runsHere = [](const BoothEvent& e) {
        return e.boothType == QLatin1String("Mirror") || e.boothType == QLatin1String("DSLR");
    };
    ASSERT_TRUE(waitUntil([&] { return std::ranges::any_of(app.eventStore()->events(), runsHere); }, 15000));
    QQuickItem* list = menuWalkVisible(root, QStringLiteral("eventsListView"));
    ASSERT_TRUE(list);
    auto* listModel = qobject_cast<EventsListModel*>(list->property("model").value<QObject*>());
    ASSERT_TRUE(listModel);
    const QList<BoothEvent> events = app.eventStore()->events();
    const BoothEvent event = *std::ranges::find_if(events, runsHere);
    listModel->open(event.id.toString(QUuid::WithoutBraces));
    ASSERT_TRUE(waitUntil([&] { return menuItem->property("enabled").toBool(); }));

    // View ▸ Event Menu… → the menu of that event.
    QMetaObject::invokeMethod(menuItem, "triggered");
    ASSERT_TRUE(waitUntil([&] { return menuWalkVisible(root, QStringLiteral("eventMenuView")) != nullptr; }));
    QQuickItem* title = menuWalkVisible(root, QStringLiteral("eventMenuTitle"));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->property("text").toString(), event.name);

    // Capture Mode: the service's event is read-only here; done returns.
    QQuickItem* captureRow = menuWalkVisible(root, QStringLiteral("sectionRow_1"));
    ASSERT_TRUE(captureRow);
    ASSERT_TRUE(menuWalkClick(captureRow, QStringLiteral("sectionButton")));
    ASSERT_TRUE(waitUntil([&] { return menuWalkVisible(root, QStringLiteral("captureSettingsView")) != nullptr; }));
    QQuickItem* capture = menuWalkVisible(root, QStringLiteral("captureSettingsView"));
    EXPECT_TRUE(menuWalkVisible(capture, QStringLiteral("managedByDashboardBanner")));
    QQuickItem* content = menuWalkVisible(capture, QStringLiteral("captureSettingsContent"));
    ASSERT_TRUE(content);
    EXPECT_FALSE(content->isEnabled());
    auto* captureModel = qobject_cast<CaptureSettingsViewModel*>(capture->property("model").value<QObject*>());
    ASSERT_TRUE(captureModel);
    captureModel->toggleMode(1);
    EXPECT_EQ(app.eventStore()->event(event.id)->captureModes, event.captureModes);
    captureModel->done();
    ASSERT_TRUE(waitUntil([&] { return menuWalkVisible(root, QStringLiteral("eventMenuView")) != nullptr; }));

    // A category without a screen of its own.
    ASSERT_TRUE(menuWalkClick(menuWalkVisible(root, QStringLiteral("sectionRow_16")), QStringLiteral("sectionButton")));
    ASSERT_TRUE(waitUntil([&] { return menuWalkVisible(root, QStringLiteral("placeholderNotice")) != nullptr; }));
    EXPECT_EQ(menuWalkVisible(root, QStringLiteral("placeholderNotice"))->property("text").toString(),
              QStringLiteral("Coming in a later phase"));
    auto* host = qobject_cast<EventMenuHostModel*>(
        menuWalkVisible(root, QStringLiteral("eventMenuHost"))->property("model").value<QObject*>());
    ASSERT_TRUE(host);
    host->closeScreen();
    ASSERT_TRUE(waitUntil([&] { return menuWalkVisible(root, QStringLiteral("eventMenuView")) != nullptr; }));

    // Launch Event → the flow → Start Event → the system check → the booth.
    ASSERT_TRUE(menuWalkClick(root, QStringLiteral("eventMenuLaunchButton")));
    ASSERT_TRUE(waitUntil([&] { return menuWalkVisible(root, QStringLiteral("launchEventFlow")) != nullptr; }));
    ASSERT_TRUE(menuWalkClick(root, QStringLiteral("startEventButton")));
    ASSERT_TRUE(waitUntil([&] { return menuWalkVisible(root, QStringLiteral("systemCheckView")) != nullptr; }));
    QQuickItem* check = menuWalkVisible(root, QStringLiteral("systemCheckView"));
    QMetaObject::invokeMethod(check, "next");
    ASSERT_TRUE(waitUntil([&] { return app.rootScreen() == VorquillaneApp::RootScreen::Booth; }, 15000));
    EXPECT_EQ(auth.currentLiveEventID(), event.serverID);
    EXPECT_FALSE(menuWalkVisible(window->contentItem(), QStringLiteral("eventMenuHost")));
}
