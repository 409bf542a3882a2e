// The event menu walked through the application's own window, signed in to
// the stand-in's demo account: a dashboard → View ▸ Event Menu… → Capture
// Mode (the service's event: the banner, a tap changes nothing, done goes
// back) → a placeholder category → "Launch Event" → the launch flow →
// "Start Event" → the system check → its start → the booth.

#include "BoothServiceProcess.h"
#include "DemoAppWindow.h"
#include "Operator/CaptureSettingsViewModel.h"
#include "Operator/EventMenuHostModel.h"
#include "Operator/EventsListModel.h"
#include "Service/EventStore.h"
#include "TestEnvironment.h"
#include "WaitUntil.h"
#include "WindowHand.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>

#include <algorithm>

TEST(EventMenuWalk, FromADashboardThroughTheMenuAndTheLaunchFlowToTheBooth) {
    BoothServiceProcess service(BoothServiceProcess::Options{.demo = true, .tls = false});
    ASSERT_TRUE(service.isRunning());
    if (!TestEnvironment::hasSecretStore()) GTEST_SKIP() << "no secret store (scripts/test runs one)";

    DemoAppWindow walk(service);
    ASSERT_NE(walk.window, nullptr);
    walk.signIn(service);
    ASSERT_EQ(walk.app.rootScreen(), VorquillaneApp::RootScreen::Shell);
    WindowHand hand(walk.window);
    QObject* menuItem = hand.menuEntry(QStringLiteral("eventMenuMenuItem"));
    ASSERT_TRUE(menuItem);
    EXPECT_FALSE(menuItem->property("enabled").toBool()) << "no dashboard shows yet";

    // An event's dashboard: a booth this computer runs (the virtual booth is
    // a web page). The list may fill in more than one step.
    const auto runsHere = [](const BoothEvent& e) {
        return e.boothType == QLatin1String("Mirror") || e.boothType == QLatin1String("DSLR");
    };
    ASSERT_TRUE(waitUntil([&] { return std::ranges::any_of(walk.app.eventStore()->events(), runsHere); }, 15000));
    QQuickItem* list = hand.visible(QStringLiteral("eventsListView"));
    ASSERT_TRUE(list);
    auto* listModel = qobject_cast<EventsListModel*>(list->property("model").value<QObject*>());
    ASSERT_TRUE(listModel);
    const QList<BoothEvent> events = walk.app.eventStore()->events();
    const BoothEvent event = *std::ranges::find_if(events, runsHere);
    listModel->open(event.id.toString(QUuid::WithoutBraces));
    ASSERT_TRUE(waitUntil([&] { return menuItem->property("enabled").toBool(); }));

    // View ▸ Event Menu… → the menu of that event.
    QMetaObject::invokeMethod(menuItem, "triggered");
    ASSERT_TRUE(waitUntil([&] { return hand.visible(QStringLiteral("eventMenuView")) != nullptr; }));
    QQuickItem* title = hand.visible(QStringLiteral("eventMenuTitle"));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->property("text").toString(), event.name);

    // Capture Mode: the service's event is read-only here; done returns.
    QQuickItem* captureRow = hand.visible(QStringLiteral("sectionRow_1"));
    ASSERT_TRUE(captureRow);
    ASSERT_TRUE(WindowHand::activateIn(captureRow, QStringLiteral("sectionButton")));
    ASSERT_TRUE(waitUntil([&] { return hand.visible(QStringLiteral("captureSettingsView")) != nullptr; }));
    QQuickItem* capture = hand.visible(QStringLiteral("captureSettingsView"));
    EXPECT_TRUE(WindowHand::visibleIn(capture, QStringLiteral("managedByDashboardBanner")));
    QQuickItem* content = WindowHand::visibleIn(capture, QStringLiteral("captureSettingsContent"));
    ASSERT_TRUE(content);
    EXPECT_FALSE(content->isEnabled());
    auto* captureModel = qobject_cast<CaptureSettingsViewModel*>(capture->property("model").value<QObject*>());
    ASSERT_TRUE(captureModel);
    captureModel->toggleMode(1);
    EXPECT_EQ(walk.app.eventStore()->event(event.id)->captureModes, event.captureModes);
    captureModel->done();
    ASSERT_TRUE(waitUntil([&] { return hand.visible(QStringLiteral("eventMenuView")) != nullptr; }));

    // A category without a screen of its own.
    ASSERT_TRUE(WindowHand::activateIn(hand.visible(QStringLiteral("sectionRow_16")), QStringLiteral("sectionButton")));
    ASSERT_TRUE(waitUntil([&] { return hand.visible(QStringLiteral("placeholderNotice")) != nullptr; }));
    EXPECT_EQ(hand.visible(QStringLiteral("placeholderNotice"))->property("text").toString(),
              QStringLiteral("Coming in a later phase"));
    auto* host = qobject_cast<EventMenuHostModel*>(
        hand.visible(QStringLiteral("eventMenuHost"))->property("model").value<QObject*>());
    ASSERT_TRUE(host);
    host->closeScreen();
    ASSERT_TRUE(waitUntil([&] { return hand.visible(QStringLiteral("eventMenuView")) != nullptr; }));

    // Launch Event → the flow → Start Event → the system check → the booth.
    ASSERT_TRUE(hand.activate(QStringLiteral("eventMenuLaunchButton")));
    ASSERT_TRUE(waitUntil([&] { return hand.visible(QStringLiteral("launchEventFlow")) != nullptr; }));
    ASSERT_TRUE(hand.activate(QStringLiteral("startEventButton")));
    ASSERT_TRUE(waitUntil([&] { return hand.visible(QStringLiteral("systemCheckView")) != nullptr; }));
    QQuickItem* check = hand.visible(QStringLiteral("systemCheckView"));
    QMetaObject::invokeMethod(check, "next");
    ASSERT_TRUE(waitUntil([&] { return walk.app.rootScreen() == VorquillaneApp::RootScreen::Booth; }, 15000));
    EXPECT_EQ(walk.auth.currentLiveEventID(), event.serverID);
    EXPECT_FALSE(hand.visible(QStringLiteral("eventMenuHost")));
}
