// The operator's way out of a running event, walked through the application's
// own window against the stand-in's demo account: the events list, an event's
// dashboard and its start, the system check with its Start, a demo booth's
// start screen with the corner marker and the one-time gesture hint, a double
// tap in the corner (a touch screen's, then a mouse's), the quick actions
// menu, the settings passcode, the choice to pause or end, and the shell
// again on that event's dashboard.

#include "App/VorquillaneApp.h"
#include "Booth/BoothViewModel.h"
#include "BoothServiceProcess.h"
#include "Core/UserDefaults.h"
#include "DemoAppWindow.h"
#include "Model/BoothSettings.h"
#include "Operator/SystemCheckModel.h"
#include "Platform/VendorSdkGPhoto.h"
#include "PtpCameraSimProcess.h"
#include "Platform/KeychainStore.h"
#include "Service/EventStore.h"
#include "TestEnvironment.h"
#include "WaitUntil.h"
#include "WindowHand.h"

#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using Screen = VorquillaneApp::RootScreen;

// The name the shown event dashboard gives, empty when none shows.
QString dashboardEventName(const WindowHand& hand) {
    QQuickItem* dashboard = hand.visible(QStringLiteral("eventDashboardView"));
    QQuickItem* name = dashboard ? WindowHand::visibleIn(dashboard, QStringLiteral("eventName")) : nullptr;
    return name ? name->property("text").toString() : QString();
}

}  // namespace

TEST(OperatorExitWalk, EachDemoBoothIsLeftFromItsStartScreenThroughTheCornerAndBackToTheEventsList) {
    BoothServiceProcess service(BoothServiceProcess::Options{.demo = true, .tls = false});
    ASSERT_TRUE(service.isRunning());
    if (!TestEnvironment::hasSecretStore()) GTEST_SKIP() << "no secret store (scripts/test runs one)";
    // The system check before each launch passes: the DSLR booth's camera is
    // the simulator, and the demo events print nothing.
    PtpCameraSimProcess camera;
    ASSERT_TRUE(camera.isRunning());
    UserDefaults::standard().setValue(VendorSdkGPhoto::addressesKey, camera.hostAndPort());
    const QString deviceToken = service.signInDemoDevice(QStringLiteral("WALK-SETUP"));
    for (const char* id : {"demo-video", "demo-dslr"}) {
        ASSERT_EQ(service.send("PATCH", QStringLiteral("device/events/") + QLatin1String(id),
                               R"({"printingEnabled":false})", deviceToken).status, 200);
    }

    DemoAppWindow demo(service);
    ASSERT_NE(demo.window, nullptr);
    demo.signIn(service);
    VorquillaneApp& app = demo.app;
    QQuickWindow* window = demo.window;
    ASSERT_EQ(app.rootScreen(), Screen::Shell);

    const struct {
        const char* eventName;
        bool touch;
    } walks[] = {{"Demo: video messages", true}, {"Demo: DSLR booth", false}};
    for (const auto& walk : walks) {
        SCOPED_TRACE(walk.eventName);
        WindowHand hand(window, walk.touch);

        // The events list, the event's card, its dashboard, then the booth's
        // start screen.
        ASSERT_TRUE(waitUntil([&] { return hand.eventCard(QString::fromUtf8(walk.eventName)) != nullptr; }, 15000));
        (void)window->grabWindow();
        // The middle of the card's part inside the window: a tall card may reach below it.
        const QRectF cardRect = WindowHand::windowRect(hand.eventCard(QString::fromUtf8(walk.eventName)));
        hand.tap(cardRect.intersected(QRectF(0, 0, window->width(), window->height())).center().toPoint());
        ASSERT_TRUE(waitUntil([&] { return dashboardEventName(hand) == QString::fromUtf8(walk.eventName); }));
        ASSERT_TRUE(hand.press(QStringLiteral("startControl")));

        // The system check first; its Start opens the booth once nothing blocks.
        ASSERT_TRUE(hand.waitFor(QStringLiteral("systemCheckView"), 15000));
        auto* check = qobject_cast<SystemCheckModel*>(
            hand.visible(QStringLiteral("systemCheckView"))->property("model").value<QObject*>());
        ASSERT_TRUE(check);
        ASSERT_TRUE(waitUntil([&] {
            QQuickItem* start = hand.visible(QStringLiteral("systemCheckStart"));
            return start && start->isEnabled();
        }, 120000)) << [&] {
            std::string states;
            for (const SystemCheckItem& item : check->items())
                states += (item.title + ": " + item.status.text() + "; ").toStdString();
            return states;
        }();
        if (QByteArrayView(walk.eventName) == "Demo: DSLR booth") {
            ASSERT_EQ(check->items().size(), 7);
            EXPECT_EQ(check->items().at(3).title, QStringLiteral("DSLR Camera"));
            EXPECT_EQ(check->items().at(3).status, SystemCheckStatus::ok(QStringLiteral("Connected (Canon EOS 90D)")));
        }
        ASSERT_TRUE(hand.press(QStringLiteral("systemCheckStart")));
        ASSERT_TRUE(hand.waitFor(QStringLiteral("liveCameraStage")));
        QQuickItem* rootView = hand.visible(QStringLiteral("rootView"));
        ASSERT_TRUE(rootView);
        auto* viewModel = qobject_cast<BoothViewModel*>(rootView->property("viewModel").value<QObject*>());
        ASSERT_TRUE(viewModel);
        EXPECT_EQ(viewModel->stage(), BoothStage::welcome);
        ASSERT_TRUE(waitUntil([&] { return hand.visible(QStringLiteral("welcomeOpen")) != nullptr; }));
        const QPointF origin = WindowHand::windowRect(rootView).topLeft();

        // The corner and its marker, 22 points in from the top-left corner.
        ASSERT_TRUE(hand.waitFor(QStringLiteral("operatorCorner")));
        EXPECT_EQ(WindowHand::windowRect(hand.visible(QStringLiteral("operatorCorner"))),
                  QRectF(origin, QSizeF(100, 100)));
        QQuickItem* marker = hand.visible(QStringLiteral("cornerMarker"));
        ASSERT_TRUE(marker);
        EXPECT_EQ(WindowHand::windowRect(marker), QRectF(origin + QPointF(22, 22), QSizeF(16, 16)));
        const QPoint corner = (origin + QPointF(50, 50)).toPoint();

        // Each launch shows the hint; while it shows it takes the corner's taps.
        ASSERT_TRUE(hand.waitFor(QStringLiteral("gestureHintConfirm")));
        hand.doubleTap(corner);
        EXPECT_FALSE(hand.visible(QStringLiteral("quickActionsMenu")));
        ASSERT_TRUE(hand.press(QStringLiteral("gestureHintConfirm")));
        ASSERT_TRUE(hand.waitGone(QStringLiteral("gestureHintConfirm")));
        EXPECT_TRUE(viewModel->hasShownGestureHint());

        // A double tap opens the menu; closing it leaves the hint away.
        hand.doubleTap(corner);
        ASSERT_TRUE(hand.waitFor(QStringLiteral("exitEventButton")));
        ASSERT_TRUE(hand.press(QStringLiteral("closeMenuButton")));
        ASSERT_TRUE(hand.waitGone(QStringLiteral("quickActionsMenu")));
        EXPECT_FALSE(hand.visible(QStringLiteral("gestureHintConfirm")));

        // Exit Event: the event's settings passcode first, then pause or end.
        hand.doubleTap(corner);
        ASSERT_TRUE(waitUntil([&] {
            QQuickItem* menu = hand.visible(QStringLiteral("quickActionsMenu"));
            return menu && menu->opacity() == 1.0;
        }));
        ASSERT_TRUE(hand.press(QStringLiteral("exitEventButton")));
        ASSERT_TRUE(hand.waitFor(QStringLiteral("passcodeField")));
        EXPECT_FALSE(hand.visible(QStringLiteral("pauseEventButton")));
        ASSERT_TRUE(hand.press(QStringLiteral("passcodeField")));
        for (const QChar digit : viewModel->settings()->settingsPasscode()) QTest::keyClick(window, digit.toLatin1());
        ASSERT_TRUE(hand.press(QStringLiteral("unlockButton")));
        ASSERT_TRUE(hand.waitFor(QStringLiteral("pauseEventButton")));
        QQuickItem* heading = hand.visible(QStringLiteral("quickActionsHeading"));
        ASSERT_TRUE(heading);
        EXPECT_EQ(heading->property("title").toString(), QStringLiteral("Pause or end this event?"));
        ASSERT_TRUE(hand.press(QStringLiteral("pauseEventButton")));

        // Paused: the shell on Events with that event's dashboard open again,
        // the event remembered as left; back leads to the list.
        ASSERT_TRUE(waitUntil([&] { return app.rootScreen() == Screen::Shell; }));
        ASSERT_TRUE(waitUntil([&] { return dashboardEventName(hand) == QString::fromUtf8(walk.eventName); }));
        EXPECT_FALSE(hand.visible(QStringLiteral("rootView")));
        ASSERT_TRUE(app.lastExitedEvent().has_value());
        EXPECT_EQ(app.lastExitedEvent()->name, QString::fromUtf8(walk.eventName));
        QQuickItem* dashboard = hand.visible(QStringLiteral("eventDashboardView"));
        QQuickItem* back = dashboard ? WindowHand::visibleIn(dashboard, QStringLiteral("backButton")) : nullptr;
        ASSERT_TRUE(back);
        hand.tap(WindowHand::windowRect(back).center().toPoint());
        ASSERT_TRUE(hand.waitFor(QStringLiteral("eventsListView")));
        EXPECT_TRUE(dashboardEventName(hand).isEmpty());
    }

    const QStringList qmlWarnings = TestEnvironment::takeWarnings().filter(QStringLiteral("qrc:/"));
    EXPECT_TRUE(qmlWarnings.isEmpty()) << qmlWarnings.join(u'\n').toStdString();
    KeychainStore::remove(QStringLiteral("deviceToken"));
    UserDefaults::standard().remove(QStringLiteral("serviceOrigin"));
}
