// The slow-motion reset walked through the application's own window, signed
// in to the stand-in's demo account: "Demo: 360 booth" → Settings → Modes →
// the 360 Video page → "Reset to defaults" → "Reset to Defaults"; the
// service's event then holds the defaults and no clip, overlay or
// soundtrack address.

#include "BoothServiceProcess.h"
#include "DemoAppWindow.h"
#include "Operator/EventDashboardViewModel.h"
#include "Operator/EventsListModel.h"
#include "Platform/KeychainStore.h"
#include "Service/EventStore.h"
#include "Settings/EventSettingsViewModel.h"
#include "TestEnvironment.h"
#include "WaitUntil.h"
#include "WindowHand.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QQuickItem>
#include <gtest/gtest.h>

#include <algorithm>

// The event is prepared by direct service calls, reset through the window, then read back from the
// service, so the result does not rest on what the app's own models say.
TEST(ModesResetWalk, ResetOnThe360BoothLeavesTheDefaultsAndNoAddressesAtTheService) {
    BoothServiceProcess service(BoothServiceProcess::Options{.demo = true, .tls = false});
    ASSERT_TRUE(service.isRunning());
    if (!TestEnvironment::hasSecretStore()) GTEST_SKIP() << "no secret store (scripts/test runs one)";

    DemoAppWindow walk(service);
    ASSERT_NE(walk.window, nullptr);
    walk.signIn(service);
    ASSERT_EQ(walk.app.rootScreen(), VorquillaneApp::RootScreen::Shell);
    WindowHand hand(walk.window);
    // Read after the sign-in, so the direct calls below use the token stored for the app's own
    // session.
    const QString token = KeychainStore::get(QStringLiteral("deviceToken")).value_or(QString());

    // The demo event holds every address the reset clears, each a file the
    // stand-in hosts (so the page reads them over loopback); the rest of the
    // slow-motion body is made to differ from the defaults.
    const QJsonObject demo = service.send("GET", QStringLiteral("device/events/demo-360"), {}, token)
                                 .json()
                                 .value(QStringLiteral("event"))
                                 .toObject();
    // Without this check the later test for missing addresses could pass on an event that never
    // had them.
    for (const char* key : {"slowMoIntroVideoUrl", "slowMoOutroVideoUrl", "slowMoImageOverlayUrl",
                            "slowMoAnimatedOverlayUrl", "slowMoSoundtrackUrl"})
        ASSERT_TRUE(demo.value(QLatin1String(key)).toString().startsWith(service.origin() + QStringLiteral("/media/")))
            << key;
    // Three values move away from what is expected at the end: 9 seconds against 6, width 1000
    // against 1080, and one clip against none.
    const QByteArray body = R"({"slowMoRecordingSeconds":9,"slowMoOutputWidth":1000,
        "slowMoTimelineClips":[{"durationSeconds":3,"speed":0.5}]})";
    ASSERT_EQ(service.send("PATCH", QStringLiteral("device/events/demo-360"), body, token).status, 200);

    const auto is360 = [](const BoothEvent& e) { return e.name == QLatin1String("Demo: 360 booth"); };
    ASSERT_TRUE(waitUntil([&] { return std::ranges::any_of(walk.app.eventStore()->events(), is360); }, 15000));
    QQuickItem* list = hand.visible(QStringLiteral("eventsListView"));
    ASSERT_TRUE(list);
    auto* listModel = qobject_cast<EventsListModel*>(list->property("model").value<QObject*>());
    ASSERT_TRUE(listModel);
    const QList<BoothEvent> events = walk.app.eventStore()->events();
    // The search result is dereferenced without an end check; the wait above has already seen the
    // event in the store. The list is a local copy, which keeps the iterator valid while the event
    // opens.
    listModel->open(std::ranges::find_if(events, is360)->id.toString(QUuid::WithoutBraces));

    // Settings → Modes: the 360 Video page opens first.
    ASSERT_TRUE(waitUntil([&] { return hand.visible(QStringLiteral("eventDashboardView")) != nullptr; }));
    auto* dashboard = qobject_cast<EventDashboardViewModel*>(
        hand.visible(QStringLiteral("eventDashboardView"))->property("model").value<QObject*>());
    ASSERT_TRUE(dashboard);
    // Each tab is chosen through its view model, and the next model can only be fetched once its
    // view shows, hence the wait after each step.
    dashboard->selectTab(QStringLiteral("Settings"));
    ASSERT_TRUE(waitUntil([&] { return hand.visible(QStringLiteral("eventSettingsView")) != nullptr; }));
    auto* editor = qobject_cast<EventSettingsViewModel*>(
        hand.visible(QStringLiteral("eventSettingsView"))->property("model").value<QObject*>());
    ASSERT_TRUE(editor);
    editor->selectTab(QStringLiteral("Modes"));
    ASSERT_TRUE(waitUntil([&] { return hand.visible(QStringLiteral("slowMoResetButton")) != nullptr; }, 15000));
    QQuickItem* recording = hand.visible(QStringLiteral("slowMoRecordingRow"));
    ASSERT_TRUE(recording);
    // The app signed in before the PATCH, so this waits until the page shows the patched 9
    // seconds. Resetting earlier could act on the older values.
    ASSERT_TRUE(waitUntil([&] { return recording->property("formatted").toString() == QLatin1String("9.0s"); }));

    ASSERT_TRUE(hand.activate(QStringLiteral("slowMoResetButton")));
    ASSERT_TRUE(waitUntil([&] { return hand.visible(QStringLiteral("slowMoResetConfirm")) != nullptr; }));
    // The first button only brings up the confirmation; the reset is carried out from this second
    // one.
    ASSERT_TRUE(hand.activate(QStringLiteral("slowMoResetConfirm")));

    QJsonObject event;
    // Each poll overwrites the captured event, so the checks below read the very answer that ended
    // the wait. A missing or failed body reads as 0 seconds and keeps the poll going; 9 does too,
    // until the reset arrives as 6.
    const auto fetched = [&] {
        event = service.send("GET", QStringLiteral("device/events/demo-360"), {}, token)
                    .json()
                    .value(QStringLiteral("event"))
                    .toObject();
        return event.value(QStringLiteral("slowMoRecordingSeconds")).toDouble() == 6.0;
    };
    ASSERT_TRUE(waitUntil(fetched, 10000));
    // The keys must be absent altogether: an empty string or a null left under one of them would
    // fail.
    for (const char* key : {"slowMoIntroVideoUrl", "slowMoOutroVideoUrl", "slowMoImageOverlayUrl",
                            "slowMoAnimatedOverlayUrl", "slowMoSoundtrackUrl"})
        EXPECT_FALSE(event.contains(QLatin1String(key))) << key;
    // An absent key also reads as an empty array here, so both forms of having no clips pass.
    EXPECT_TRUE(event.value(QStringLiteral("slowMoTimelineClips")).toArray().isEmpty());
    // A missing number would read as 0, so this and the other nonzero numbers must really be
    // present in the answer.
    EXPECT_EQ(event.value(QStringLiteral("slowMoOutputWidth")).toInteger(), 1080);
    EXPECT_EQ(event.value(QStringLiteral("slowMoOutputHeight")).toInteger(), 1920);
    EXPECT_EQ(event.value(QStringLiteral("slowMoCountdownSeconds")).toInteger(), 5);
    EXPECT_EQ(event.value(QStringLiteral("slowMoQualityMbps")).toInteger(), 4);
    // False is also what a missing key gives, so this check accepts either.
    EXPECT_FALSE(event.value(QStringLiteral("slowMoReverseBoomerang")).toBool());
    EXPECT_EQ(event.value(QStringLiteral("slowMoStabilization")).toString(), QStringLiteral("medium"));
    // The page is checked last and by polling, since the service can hold the defaults before the
    // patched clip's card has left the window.
    EXPECT_TRUE(waitUntil([&] { return hand.visible(QStringLiteral("slowMoSegmentCard")) == nullptr; }));
}
