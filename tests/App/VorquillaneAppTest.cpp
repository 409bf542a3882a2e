/*
 * Drives the application object from the splash through sign-in and shell to a launched booth, and
 * checks what changes along with the root screen: the booth settings, the last exited event, the
 * pointer, the notification options and the background work. Most tests set state on an
 * AuthService and call the app's handlers by hand, without a window. Two build the real QML window
 * and let the event loop run, and the last signs in against a service process. An AuthService is
 * declared before the app that is given its address, so it outlives that app. The camera
 * controller, keyring and user defaults are shared between tests, so counts are compared with a
 * starting value and stored entries are removed again.
 */
#include "App/VorquillaneApp.h"
#include "App/WindowLayers.h"
#include "AwaitTask.h"
#include "Booth/EDSDKCameraController.h"
#include "BoothServiceProcess.h"
#include "Core/UserDefaults.h"
#include "Guest/PointerHider.h"
#include "Guest/TouchKeyboardPanel.h"
#include "Model/BoothSettings.h"
#include "Platform/KeychainStore.h"
#include "Service/AuthService.h"
#include "Service/EventStore.h"
#include "TestEnvironment.h"

#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <optional>

namespace {

using Screen = VorquillaneApp::RootScreen;

// Carries the same server ID that the launch test later sets as the live event.
BoothEvent serviceEvent() {
    BoothEvent event = BoothEvent::make(QStringLiteral("Gala"));
    event.serverID = QStringLiteral("evt-1");
    return event;
}

// Qt returns null when no override cursor is set, so the pointer is tested before its shape is
// read.
bool pointerHidden() {
    return QGuiApplication::overrideCursor() && QGuiApplication::overrideCursor()->shape() == Qt::BlankCursor;
}

}  // namespace

// The order of precedence is splash, launched booth, sign-in, and the sign-in screen when no flag
// is set. With all three flags true the splash wins; a launched booth wins whether or not anyone
// is signed in.
TEST(VorquillaneApp, RootSwitchTakesTheFirstMatch) {
    const struct {
        bool splash, launched, signedIn;
        Screen expected;
    } cases[] = {
        {true, true, true, Screen::Splash},     {true, false, false, Screen::Splash},
        {false, true, false, Screen::Booth},    {false, true, true, Screen::Booth},
        {false, false, true, Screen::Shell},    {false, false, false, Screen::SignIn},
    };
    // A failure prints the three flags as digits, so 011 is the case with the splash over, a booth
    // launched and the user signed in.
    for (const auto& c : cases)
        EXPECT_EQ(VorquillaneApp::rootScreenFor(c.splash, c.launched, c.signedIn), c.expected)
            << c.splash << c.launched << c.signedIn;
}

// Walks one app through a whole session by calling its handlers directly; no window or splash
// timer is involved, so each screen change is checked right after its call.
TEST(VorquillaneApp, LaunchExitAndSignInChangeWhatTheWindowShows) {
    AuthService auth;   // no token in this private keyring: signed out
    VorquillaneApp app(&auth);
    EXPECT_EQ(app.rootScreen(), Screen::Splash);
    app.onFinished();
    EXPECT_EQ(app.rootScreen(), Screen::SignIn);

    auth.setIsSignedIn(true);
    EXPECT_EQ(app.rootScreen(), Screen::Shell);

    // Kept in a variable because its id is compared with the last exited event further down.
    const BoothEvent event = serviceEvent();
    app.onLaunch(event);
    EXPECT_EQ(app.rootScreen(), Screen::Booth);
    ASSERT_NE(app.boothSettings(), nullptr);
    EXPECT_EQ(app.boothSettings()->eventName(), QStringLiteral("Gala"));

    // Losing the sign-in while a booth runs leaves the booth up until it is left.
    auth.setCurrentLiveEventID(QStringLiteral("evt-1"));
    auth.setIsSignedIn(false);
    EXPECT_EQ(app.rootScreen(), Screen::Booth);
    // With the booth gone and the sign-in already lost, no flag is left and the sign-in screen
    // follows. The exit also drops the booth's settings and clears the live event ID, but keeps
    // the event itself as the last exited one.
    app.onExit(true);
    EXPECT_EQ(app.rootScreen(), Screen::SignIn);
    EXPECT_EQ(app.boothSettings(), nullptr);
    EXPECT_FALSE(auth.currentLiveEventID().has_value());
    ASSERT_TRUE(app.lastExitedEvent().has_value());
    EXPECT_EQ(app.lastExitedEvent()->id, event.id);

    // A new sign-in still opens the shell on the last exited event; only the next launch forgets it.
    auth.setIsSignedIn(true);
    EXPECT_EQ(app.rootScreen(), Screen::Shell);
    EXPECT_TRUE(app.lastExitedEvent().has_value());
    app.onLaunch(BoothEvent::make(QStringLiteral("Next")));
    EXPECT_FALSE(app.lastExitedEvent().has_value());
}

// The options follow the live event ID held by the AuthService at the time of the call: setting an
// ID gives 0, and clearing it brings the earlier value back without telling the app.
TEST(VorquillaneApp, NotificationsStayHiddenWhileAnEventIsLive) {
    AuthService auth;
    VorquillaneApp app(&auth);
    EXPECT_EQ(app.presentationOptions(), 0x13u);
    auth.setCurrentLiveEventID(QStringLiteral("evt-1"));
    EXPECT_EQ(app.presentationOptions(), 0u);
    auth.setCurrentLiveEventID(std::nullopt);
    EXPECT_EQ(app.presentationOptions(), 0x13u);
}

// Two conditions must hold together, a launched booth and the option. Each is switched while the
// other holds: the option goes off and on inside the booth, then the booth is left with the option
// still on.
TEST(VorquillaneApp, PointerHidesOnlyInALaunchedBoothWithTheOptionOn) {
    AuthService auth;
    VorquillaneApp app(&auth);
    app.onFinished();
    app.setHidePointer(true);
    EXPECT_FALSE(pointerHidden());
    app.onLaunch(BoothEvent::make(QStringLiteral("Gala")));
    EXPECT_TRUE(pointerHidden());
    app.setHidePointer(false);
    EXPECT_FALSE(pointerHidden());
    app.setHidePointer(true);
    EXPECT_TRUE(pointerHidden());
    app.onExit(false);
    EXPECT_FALSE(pointerHidden());
    app.setHidePointer(false);
}

TEST(VorquillaneApp, ShowingTheContentAgainStartsNothingTwice) {
    AuthService auth;
    VorquillaneApp app(&auth);
    app.contentShown();
    SleepInhibitor* first = app.sleepPreventionActivity();
    ASSERT_NE(first, nullptr);
    // Read after the first showing, so the hide and show below must account for exactly one more
    // call. Browsing does start again, while the sleep inhibitor must stay the very same object.
    const int browsing = EDSDKCameraController::shared().startBrowsingCalls();
    app.contentHidden();
    app.contentShown();
    EXPECT_EQ(app.sleepPreventionActivity(), first);
    EXPECT_TRUE(TouchKeyboardPanel::shared().isStarted());
    EXPECT_EQ(EDSDKCameraController::shared().startBrowsingCalls(), browsing + 1);
}

TEST(VorquillaneApp, WindowOpensOnTheSplashThenSignIn) {
    // The result is dropped here so that the check at the end is about warnings from this test.
    TestEnvironment::takeWarnings();
    AuthService auth;
    VorquillaneApp app(&auth);
    QQmlApplicationEngine engine;
    // When the splash ends, measured from the window's creation: on a loaded
    // machine it may already have ended before createWindow returns.
    QElapsedTimer sinceCreation;
    // -1 stands for a splash that has not ended. Only the first change away from it is recorded,
    // so later screen changes in this test leave the time alone.
    qint64 splashEndedAtMs = -1;
    QObject::connect(&app, &VorquillaneApp::rootScreenChanged, &app, [&] {
        if (splashEndedAtMs < 0 && !app.isShowingSplash()) splashEndedAtMs = sinceCreation.elapsed();
    });
    // Started before createWindow, because the handler above may already read the timer during
    // that call.
    sinceCreation.start();
    QQuickWindow* window = app.createWindow(engine);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->width(), 1200);
    EXPECT_EQ(window->height(), 800);
    EXPECT_EQ(window->minimumWidth(), 900);
    EXPECT_EQ(window->minimumHeight(), 640);
    EXPECT_TRUE(window->title().isEmpty());
    // The content was shown: its background work starts behind the first frame.
    QTRY_VERIFY(app.sleepPreventionActivity() != nullptr);

    auto* content = window->findChild<QQuickItem*>(QStringLiteral("rootContent"));
    ASSERT_NE(content, nullptr);
    // The menu bar comes behind the first frame, over the splash, which
    // fills the window; the screens after it start below the bar.
    auto* menuBar = window->findChild<QQuickItem*>(QStringLiteral("windowMenuBar"));
    ASSERT_NE(menuBar, nullptr);
    QTRY_VERIFY(menuBar->height() > 0);
    // The splash lasts 1.3 s, so these checks run only while less than 1 s has passed. On a slower
    // run they are skipped, since the splash could end between two of them.
    if (sinceCreation.elapsed() < 1000) {
        EXPECT_EQ(app.rootScreen(), Screen::Splash);
        EXPECT_EQ(content->mapToScene({0, 0}), QPointF(0, 0));
        EXPECT_EQ(content->height(), window->height());
        EXPECT_GT(menuBar->z(), content->parentItem()->z());
    }
    QTRY_COMPARE_WITH_TIMEOUT(app.rootScreen(), Screen::SignIn, 5000);   // after the 1.3 s splash
    // Allows 100 ms of slack under the 1.3 s splash. It also fails if the end was never recorded,
    // as the value would still be -1.
    EXPECT_GE(splashEndedAtMs, 1200);
    QTRY_VERIFY(window->findChild<QQuickItem*>(QStringLiteral("loginView")) != nullptr);
    EXPECT_EQ(content->mapToScene({0, 0}), QPointF(0, menuBar->height()));
    EXPECT_EQ(content->height(), window->height() - menuBar->height());

    auth.setIsSignedIn(true);
    QTRY_VERIFY(window->findChild<QQuickItem*>(QStringLiteral("appShell")) != nullptr);
    // The layers over the shell and the booth open over them and go with them.
    auto* layers = window->findChild<WindowLayers*>(QStringLiteral("windowLayers"));
    ASSERT_NE(layers, nullptr);
    // Opened over the shell on purpose: launching the booth below must take this layer away, just
    // as leaving the booth must take away the settings overlay.
    layers->openTemplatesManager();
    QTRY_VERIFY(window->findChild<QQuickItem*>(QStringLiteral("templatesManager")) != nullptr);
    app.onLaunch(BoothEvent::make(QStringLiteral("Gala")));
    QTRY_VERIFY(window->findChild<QQuickItem*>(QStringLiteral("rootView")) != nullptr);
    QTRY_VERIFY(window->findChild<QQuickItem*>(QStringLiteral("templatesManager")) == nullptr);
    layers->openBoothSettings();
    QTRY_VERIFY(window->findChild<QQuickItem*>(QStringLiteral("inEventSettingsOverlay")) != nullptr);
    // The overlay must work on the app's own settings object, not on another instance.
    EXPECT_EQ(window->findChild<QQuickItem*>(QStringLiteral("inEventSettingsOverlay"))->property("settings").value<QObject*>(),
              app.boothSettings());
    app.onExit(false);
    QTRY_VERIFY(window->findChild<QQuickItem*>(QStringLiteral("appShell")) != nullptr);
    QTRY_VERIFY(window->findChild<QQuickItem*>(QStringLiteral("inEventSettingsOverlay")) == nullptr);

    // Only messages that name a file in the Qt resources count.
    const QStringList qmlWarnings = TestEnvironment::takeWarnings().filter(QStringLiteral("qrc:/"));
    EXPECT_TRUE(qmlWarnings.isEmpty()) << qmlWarnings.join(u'\n').toStdString();
}

// Takes the counters before the window exists, samples them at the first frame swap, and checks
// them again once the work behind that frame has run.
TEST(VorquillaneApp, TheFirstFrameComesBeforeTheDevicesBackgroundWork) {
    TestEnvironment::takeWarnings();
    const int keyringRequestsBefore = KeychainStore::requestsSent();
    AuthService auth;
    VorquillaneApp app(&auth);
    QQmlApplicationEngine engine;
    const int browsingBefore = EDSDKCameraController::shared().startBrowsingCalls();
    QQuickWindow* window = app.createWindow(engine);
    ASSERT_NE(window, nullptr);
    // The window is built with the splash in it, and nothing else has started.
    EXPECT_FALSE(app.hasShownFirstFrame());
    EXPECT_NE(window->findChild<QQuickItem*>(QStringLiteral("splashBadge")), nullptr);
    EXPECT_EQ(app.sleepPreventionActivity(), nullptr);
    EXPECT_EQ(EDSDKCameraController::shared().startBrowsingCalls(), browsingBefore);
    // The keyboard panel is the exception: it is expected to be started already at this point.
    EXPECT_TRUE(TouchKeyboardPanel::shared().isStarted());

    // Nor the menu bar: it comes behind the first frame.
    auto* menuBar = window->findChild<QQuickItem*>(QStringLiteral("windowMenuBar"));
    ASSERT_NE(menuBar, nullptr);
    // The bar's outer item exists from the start; its inner item stays null until the bar is
    // really made.
    EXPECT_EQ(menuBar->property("item").value<QObject*>(), nullptr);

    std::optional<bool> workStartedByTheFirstFrame;
    std::optional<bool> keyringAskedByTheFirstFrame;
    std::optional<bool> menuBarMadeByTheFirstFrame;
    // A direct connection runs the handler at the moment of the swap, in the emitting thread. A
    // queued one could run after the background work had begun and report it as too early. The
    // empty optionals make only the first frame count.
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] {
        if (!menuBarMadeByTheFirstFrame) menuBarMadeByTheFirstFrame = menuBar->property("item").value<QObject*>() != nullptr;
        if (!workStartedByTheFirstFrame)
            workStartedByTheFirstFrame = EDSDKCameraController::shared().startBrowsingCalls() != browsingBefore ||
                                         app.sleepPreventionActivity() != nullptr;
        // The sign-in is read from the keychain only behind the first frame.
        if (!keyringAskedByTheFirstFrame)
            keyringAskedByTheFirstFrame = KeychainStore::requestsSent() != keyringRequestsBefore;
    }, Qt::DirectConnection);
    QTRY_VERIFY(app.hasShownFirstFrame());
    // An empty optional would mean that no frame was swapped, so this is checked before the value
    // is read.
    ASSERT_TRUE(workStartedByTheFirstFrame.has_value());
    EXPECT_FALSE(*workStartedByTheFirstFrame);
    ASSERT_TRUE(keyringAskedByTheFirstFrame.has_value());
    EXPECT_FALSE(*keyringAskedByTheFirstFrame);
    ASSERT_TRUE(menuBarMadeByTheFirstFrame.has_value());
    EXPECT_FALSE(*menuBarMadeByTheFirstFrame);
    QTRY_VERIFY(menuBar->property("item").value<QObject*>() != nullptr);
    EXPECT_NE(app.sleepPreventionActivity(), nullptr);
    EXPECT_EQ(EDSDKCameraController::shared().startBrowsingCalls(), browsingBefore + 1);
    // Behind it, choosing the screen after the splash asked the keychain.
    EXPECT_GT(KeychainStore::requestsSent(), keyringRequestsBefore);

    // Content shown again later starts its work at once, and only once.
    app.contentHidden();
    app.contentShown();
    // One call came from the work behind the first frame and one from this second showing, hence
    // two above the starting count.
    EXPECT_EQ(EDSDKCameraController::shared().startBrowsingCalls(), browsingBefore + 2);

    const QStringList qmlWarnings = TestEnvironment::takeWarnings().filter(QStringLiteral("qrc:/"));
    EXPECT_TRUE(qmlWarnings.isEmpty()) << qmlWarnings.join(u'\n').toStdString();
}

TEST(VorquillaneApp, SigningInAgainstTheServiceFillsTheEventsList) {
    BoothServiceProcess service(BoothServiceProcess::Options{.demo = true, .tls = false});
    ASSERT_TRUE(service.isRunning());
    if (!TestEnvironment::hasSecretStore()) GTEST_SKIP() << "no secret store (scripts/test runs one)";
    // A token left in the keyring could start the app signed in, and the sign-in screen expected
    // below would not show.
    KeychainStore::remove(QStringLiteral("deviceToken"));
    // Set before the AuthService is created, so that the login goes to the process started above.
    UserDefaults::standard().setValue(QStringLiteral("serviceOrigin"), service.origin());

    AuthService auth;
    VorquillaneApp app(&auth);
    app.onFinished();
    ASSERT_EQ(app.rootScreen(), Screen::SignIn);

    awaitTask(auth.login(BoothServiceProcess::demoEmail(), service.demoPassword()));
    EXPECT_EQ(app.rootScreen(), Screen::Shell);
    EXPECT_EQ(auth.accountEmail(), BoothServiceProcess::demoEmail());
    // The shell already shows after the login alone; this handler is called by hand because no
    // window is there to do it.
    app.onSignedIn();
    // Waiting for a server ID, and not just for any event, makes sure the list holds an event
    // known to the service.
    QTRY_VERIFY_WITH_TIMEOUT(!app.eventStore()->events().isEmpty() &&
                                 app.eventStore()->events().first().serverID.has_value(),
                             15000);
    QStringList ids;
    // Events without a server ID add an empty string, which cannot match the ID looked for.
    for (const BoothEvent& event : app.eventStore()->events()) ids.append(event.serverID.value_or(QString()));
    EXPECT_TRUE(ids.contains(QStringLiteral("demo-ipad")));

    // Both entries outlive the app object, so they are removed for the tests that follow.
    KeychainStore::remove(QStringLiteral("deviceToken"));
    UserDefaults::standard().remove(QStringLiteral("serviceOrigin"));
}
