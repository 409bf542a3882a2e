// The kiosk's error screen and the settings sheet offscreen: their buttons
// reach their models, and the sheet's layout follows the window's width. The
// road over sign-in opens the kiosk for a stored code, the entry on request.

#include "QmlViewLoader.h"
#include "WaitUntil.h"

#include "Core/UserDefaults.h"
#include "Gallery/StationKioskViewModel.h"
#include "Gallery/StationSignInRoadModel.h"
#include "Gallery/StationSettingsViewModel.h"
#include "Model/BoothSettings.h"
#include "Service/APIClient.h"
#include "Service/EventStore.h"
#include "TestEnvironment.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Loads the station's QML views offscreen, finds their items by name, clicks them and compares the
// result with the C++ model or with signals of the view's root object. Clicks are sent to the
// window, so an item's centre is first mapped to scene coordinates; the event loop must have run
// long enough for the layout to settle. The road tests also go through the stored station code and
// the service origin setting, which outlive a single view and are therefore set before loading and
// cleared again.
QPoint centreOf(QQuickItem* item) { return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint(); }

}  // namespace

TEST(StationKioskView, TheErrorScreensButtonsTryAgainAndLeave) {
    StationKioskViewModel::Dependencies deps;
    int forgotten = 0;
    deps.forgetCode = [&] { ++forgotten; };
    // No code: every load fails at once, without asking anyone.
    StationKioskViewModel model(QString(), deps);
    QmlViewLoader loader;
    QString error;
    ASSERT_TRUE(loader.load(QStringLiteral("StationKioskView"), {{"model", QVariant::fromValue<QObject*>(&model)}}, 1200,
                            800, &error))
        << error.toStdString();
    // The string form of SIGNAL is needed because exit() is looked up by name on the view's root
    // object at run time.
    QSignalSpy exits(loader.object(), SIGNAL(exit()));
    ASSERT_TRUE(waitUntil([&] { return model.content() == QStringLiteral("error"); }, 2000));
    // The model has reached its error state, but the view still needs a few turns of the event
    // loop before the buttons have a position that centreOf can map.
    runEventLoopFor(50);
    QQuickItem* tryAgain = loader.item(QStringLiteral("stationKioskTryAgain"));
    QQuickItem* back = loader.item(QStringLiteral("stationKioskBack"));
    ASSERT_TRUE(tryAgain && back);
    EXPECT_TRUE(tryAgain->isVisible());

    // The spy starts after the first failure, so it counts the retry alone. No wait follows the
    // click: without a code the reload has already failed when the checks run.
    QSignalSpy states(&model, &StationKioskViewModel::stateChanged);
    QTest::mouseClick(loader.window(), Qt::LeftButton, Qt::NoModifier, centreOf(tryAgain));
    EXPECT_GE(states.count(), 2) << "the spinner, then the failure again";
    EXPECT_EQ(model.content(), QStringLiteral("error"));
    EXPECT_EQ(exits.count(), 0);

    // Leaving does two things, each exactly once: the code is forgotten through the dependency,
    // and the view emits exit() for its owner to act on.
    QTest::mouseClick(loader.window(), Qt::LeftButton, Qt::NoModifier, centreOf(back));
    EXPECT_EQ(forgotten, 1);
    EXPECT_EQ(exits.count(), 1);
}

TEST(StationSettingsView, NavigationBesideThePageFrom900PointsTabPillsBelowAndDoneCloses) {
    BoothSettings settings;
    APIClient nowhere(QUrl(QStringLiteral("http://127.0.0.1:9/api/v1")));
    for (const int width : {1000, 800}) {
        SCOPED_TRACE(width);
        // Declared before the loader, so it is destroyed after it: the view holds a plain pointer
        // to this model.
        StationSettingsViewModel model(&nowhere, StationSettingsTiming{});
        model.setSettings(&settings);
        QmlViewLoader loader;
        QString error;
        ASSERT_TRUE(loader.load(QStringLiteral("StationSettingsView"), {{"model", QVariant::fromValue<QObject*>(&model)}},
                                width, 800, &error))
            << error.toStdString();
        runEventLoopFor(50);
        const bool wide = width >= 900;
        QQuickItem* navigation = loader.item(QStringLiteral("stationSettingsNavigation"));
        QQuickItem* tabs = loader.item(QStringLiteral("stationSettingsTabs"));
        ASSERT_TRUE(navigation && tabs);
        EXPECT_EQ(navigation->isVisible(), wide);
        EXPECT_EQ(tabs->isVisible(), !wide);
        QQuickItem* page = loader.item(QStringLiteral("stationSettingsPage"));
        // At width 1000 the page starts at 32 + 250 + 22 = 304, to the right of the navigation; at
        // 800 it starts at 32, since the tabs take no room beside it.
        EXPECT_DOUBLE_EQ(page->x(), wide ? 32 + 250 + 22 : 32);

        // Both reach the printing page.
        QQuickItem* printing = loader.item(wide ? QStringLiteral("navPrinting") : QStringLiteral("tabPrinting"));
        ASSERT_NE(printing, nullptr);
        QTest::mouseClick(loader.window(), Qt::LeftButton, Qt::NoModifier, centreOf(printing));
        EXPECT_EQ(model.page(), QStringLiteral("printing"));
        // The model's page changes with the click, while the item that shows it may appear later,
        // so it is polled for.
        ASSERT_TRUE(waitUntil([&] { return loader.item(QStringLiteral("stationPrintingPage")) != nullptr; }, 2000));

        QSignalSpy closes(loader.object(), SIGNAL(close()));
        QTest::mouseClick(loader.window(), Qt::LeftButton, Qt::NoModifier,
                          centreOf(loader.item(QStringLiteral("stationSettingsDone"))));
        EXPECT_EQ(closes.count(), 1);
    }
}

TEST(StationSignInRoad, AStoredCodeOpensTheKioskAtOnceAndTheEntryOpensOnRequest) {
    if (!TestEnvironment::hasSecretStore()) GTEST_SKIP() << "no secret store in this session";
    // The kiosk asks a closed port on loopback, and fails without a word to anyone.
    UserDefaults::standard().setValue(QStringLiteral("serviceOrigin"), QStringLiteral("http://127.0.0.1:9"));
    // Has to be stored before the view loads: screen() is expected to be "kiosk" straight after
    // loading, with no wait.
    ASSERT_TRUE(EventStore::setStationCode(QStringLiteral("K7M2Q9XA")));
    {
        QmlViewLoader loader;
        QString error;
        ASSERT_TRUE(loader.load(QStringLiteral("StationSignInRoad"), {}, 1200, 800, &error)) << error.toStdString();
        auto* road = loader.object()->property("model").value<StationSignInRoadModel*>();
        ASSERT_NE(road, nullptr);
        EXPECT_EQ(road->screen(), QStringLiteral("kiosk"));
        ASSERT_TRUE(waitUntil([&] { return loader.item(QStringLiteral("stationKioskView")) != nullptr; }, 2000));
        EXPECT_EQ(loader.item(QStringLiteral("stationCodeEntryView")), nullptr);
    }
    // The first view is gone by now, so the second one starts with no code.
    EventStore::clearStationCode();
    {
        QmlViewLoader loader;
        QString error;
        ASSERT_TRUE(loader.load(QStringLiteral("StationSignInRoad"), {}, 1200, 800, &error)) << error.toStdString();
        EXPECT_EQ(loader.item(QStringLiteral("stationKioskView")), nullptr) << "no code: sign-in alone";
        QMetaObject::invokeMethod(loader.object(), "openEntry");
        ASSERT_TRUE(waitUntil([&] { return loader.item(QStringLiteral("stationCodeEntryView")) != nullptr; }, 2000));
    }
    UserDefaults::standard().remove(QStringLiteral("serviceOrigin"));
}

TEST(StationSignInRoad, TheWindowKeepsTheKiosksLeastSizeWhileItShowsAndItsOwnAfterwards) {
    if (!TestEnvironment::hasSecretStore()) GTEST_SKIP() << "no secret store in this session";
    UserDefaults::standard().setValue(QStringLiteral("serviceOrigin"), QStringLiteral("http://127.0.0.1:9"));
    // With a code left in the store the kiosk would open on loading, before the window's own
    // minimum size is set below.
    EventStore::clearStationCode();
    QmlViewLoader loader;
    QString error;
    ASSERT_TRUE(loader.load(QStringLiteral("StationSignInRoad"), {}, 1000, 640, &error)) << error.toStdString();
    QQuickWindow* window = loader.window();
    // This is the window's own minimum, which has to come back when the kiosk closes. It is set
    // after loading and before the road opens anything.
    window->setMinimumSize(QSize(900, 640));
    auto* road = loader.object()->property("model").value<StationSignInRoadModel*>();
    ASSERT_NE(road, nullptr);

    road->openEntry();
    runEventLoopFor(20);
    EXPECT_EQ(window->minimumSize(), QSize(900, 640)) << "the entry asks for nothing more";
    road->codeEntered(QStringLiteral("K7M2Q9XA"));
    ASSERT_TRUE(waitUntil([&] { return loader.item(QStringLiteral("stationKioskView")) != nullptr; }, 2000));
    // The larger value wins on each side: the width stays 900, and the height goes from 640 to
    // 680. The window was loaded 640 high, so it has to grow by at least 40.
    EXPECT_EQ(window->minimumSize(), QSize(900, 680));
    EXPECT_GE(window->height(), 680) << "a window smaller than that grows";

    road->kioskExited();
    ASSERT_TRUE(waitUntil([&] { return loader.item(QStringLiteral("stationKioskView")) == nullptr; }, 2000));
    EXPECT_EQ(window->minimumSize(), QSize(900, 640));
    // The setting is shared by the whole process; left behind, it would send later tests to the
    // closed port.
    UserDefaults::standard().remove(QStringLiteral("serviceOrigin"));
}
