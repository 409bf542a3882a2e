// The window's layers clicked and scrolled in the application's own window,
// signed in to the stand-in's demo account: a layer takes every press and
// wheel turn that falls on it (its "Done" over the shell's account chip
// closes it and opens nothing below; a wheel over it leaves the events list
// still), the system check covers the whole window, the event menu's sheet
// hides the shell's section pills, and the compact home shows one header.

#include "BoothServiceProcess.h"
#include "Core/UserDefaults.h"
#include "DemoAppWindow.h"
#include "ItemTree.h"
#include "Operator/AppShellModel.h"
#include "Operator/EventDashboardViewModel.h"
#include "Operator/EventsListModel.h"
#include "Service/EventStore.h"
#include "TestEnvironment.h"
#include "WaitUntil.h"
#include "WindowHand.h"

#include "App/WindowLayers.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

QPoint centreOf(const QQuickItem* item) { return WindowHand::windowRect(item).center().toPoint(); }

// Every visible item under `root` whose name starts with `prefix`.
QList<QQuickItem*> visibleNamedLike(QQuickItem* root, const QString& prefix) {
    QList<QQuickItem*> found;
    QList<QQuickItem*> items{root};
    while (!items.isEmpty()) {
        QQuickItem* item = items.takeFirst();
        if (!item->isVisible()) continue;
        if (item->objectName().startsWith(prefix)) found.append(item);
        items.append(item->childItems());
    }
    return found;
}

class WindowLayerInputWalk : public ::testing::Test {
protected:
    void SetUp() override {
        service = std::make_unique<BoothServiceProcess>(BoothServiceProcess::Options{.demo = true, .tls = false});
        ASSERT_TRUE(service->isRunning());
        if (!TestEnvironment::hasSecretStore()) GTEST_SKIP() << "no secret store (scripts/test runs one)";
    }
    void TearDown() override {
        walk.reset();
        UserDefaults::standard().remove(QStringLiteral("compactHome"));
        UserDefaults::standard().remove(QStringLiteral("serviceOrigin"));
    }
    void open() {
        walk = std::make_unique<DemoAppWindow>(*service);
        ASSERT_NE(walk->window, nullptr);
        walk->signIn(*service);
        ASSERT_EQ(walk->app.rootScreen(), VorquillaneApp::RootScreen::Shell);
        hand = std::make_unique<WindowHand>(walk->window);
        layers = walk->window->findChild<WindowLayers*>(QStringLiteral("windowLayers"));
        ASSERT_TRUE(layers);
        ASSERT_TRUE(hand->waitFor(QStringLiteral("appShell")));
        shell = qobject_cast<AppShellModel*>(
            hand->visible(QStringLiteral("appShell"))->property("shellModel").value<QObject*>());
        ASSERT_TRUE(shell);
    }
    QQuickItem* shown(const char* name) const { return hand->visible(QString::fromLatin1(name)); }
    // The window's content area: all of the window under its menu bar.
    QRectF contentArea() const { return WindowHand::windowRect(itemNamed(walk->window->contentItem(), "windowCoverHost")); }

    std::unique_ptr<BoothServiceProcess> service;
    std::unique_ptr<DemoAppWindow> walk;
    std::unique_ptr<WindowHand> hand;
    WindowLayers* layers = nullptr;
    AppShellModel* shell = nullptr;
};

struct LibraryLayer {
    const char* menuItem;
    const char* done;
};

TEST_F(WindowLayerInputWalk, ALayerTakesThePressesAndWheelTurnsThatFallOnIt) {
    ASSERT_NO_FATAL_FAILURE(open());
    // The probe: the events list scrolls under a wheel while nothing lies over it.
    ASSERT_TRUE(waitUntil([&] {
        QQuickItem* list = shown("eventsScroll");
        return list && list->property("contentHeight").toDouble() > list->height() + 200;
    }, 15000));
    QQuickItem* list = shown("eventsScroll");
    const QPoint overList = centreOf(list);
    hand->wheel(overList, 3);
    ASSERT_TRUE(waitUntil([&] { return list->property("contentY").toDouble() > 0; }));
    ASSERT_TRUE(waitUntil([&] { return !list->property("moving").toBool(); }));
    list->setProperty("contentY", 0);
    QQuickItem* chip = shown("accountButton");
    ASSERT_TRUE(chip);

    const LibraryLayer libraryLayers[] = {
        {"templatesManagerMenuItem", "closeTemplatesManager"},
        {"contentHubMenuItem", "closeContentHub"},
    };
    for (const LibraryLayer& layer : libraryLayers) {
        SCOPED_TRACE(layer.done);
        ASSERT_TRUE(hand->trigger(QString::fromLatin1(layer.menuItem)));
        ASSERT_TRUE(hand->waitFor(QString::fromLatin1(layer.done)));
        hand->wheel(overList, 3);
        runEventLoopFor(400);
        EXPECT_EQ(list->property("contentY").toDouble(), 0.0) << "the list under the layer scrolled";

        // "Done" lies over the shell's account chip: the press closes the
        // layer and goes no further.
        QQuickItem* done = shown(layer.done);
        EXPECT_TRUE(WindowHand::windowRect(chip).intersects(WindowHand::windowRect(done)));
        hand->click(done);
        ASSERT_TRUE(waitUntil([&] { return !layers->templatesManager() && !layers->contentHub(); }));
        runEventLoopFor(200);
        EXPECT_FALSE(shell->showAccountMenu()) << "the press reached the account chip";
        EXPECT_FALSE(layers->accountMenu());
    }

    // A sheet: its backdrop takes the press over the chip and the wheel over the list.
    ASSERT_TRUE(hand->trigger(QStringLiteral("deviceAudioMenuItem")));
    ASSERT_TRUE(hand->waitFor(QStringLiteral("deviceSheetHost")));
    hand->tap(centreOf(chip));
    hand->wheel(overList, 3);
    runEventLoopFor(400);
    EXPECT_FALSE(shell->showAccountMenu());
    EXPECT_EQ(list->property("contentY").toDouble(), 0.0);
    EXPECT_EQ(layers->deviceSheet(), QStringLiteral("audio"));
    layers->close();
}

TEST_F(WindowLayerInputWalk, TheSystemCheckCoversTheWindowAndTheEventMenuHidesTheSectionPills) {
    ASSERT_NO_FATAL_FAILURE(open());
    const auto runsHere = [](const BoothEvent& e) { return e.boothType == QLatin1String("DSLR"); };
    ASSERT_TRUE(waitUntil([&] { return std::ranges::any_of(walk->app.eventStore()->events(), runsHere); }, 15000));
    auto* listModel = qobject_cast<EventsListModel*>(shown("eventsListView")->property("model").value<QObject*>());
    ASSERT_TRUE(listModel);
    const QList<BoothEvent> events = walk->app.eventStore()->events();
    listModel->open(std::ranges::find_if(events, runsHere)->id.toString(QUuid::WithoutBraces));
    ASSERT_TRUE(hand->waitFor(QStringLiteral("eventDashboardView")));

    // The section pills the sheets must cover.
    const QList<QQuickItem*> pills = visibleNamedLike(shown("shellHeader"), QStringLiteral("navButton"));
    ASSERT_FALSE(pills.isEmpty());

    // View ▸ Event Menu…: the sheet lies over every pill.
    ASSERT_TRUE(hand->trigger(QStringLiteral("eventMenuMenuItem")));
    ASSERT_TRUE(hand->waitFor(QStringLiteral("eventMenuView")));
    const QRectF sheet = WindowHand::windowRect(shown("eventMenuSheet"));
    for (QQuickItem* pill : pills)
        EXPECT_TRUE(sheet.contains(WindowHand::windowRect(pill))) << pill->objectName().toStdString();
    layers->close();
    ASSERT_TRUE(hand->waitGone(QStringLiteral("eventMenuView")));

    // Start: the system check over the whole content area, the shell's header included.
    auto* page = qobject_cast<EventDashboardViewModel*>(shown("eventDashboardView")->property("model").value<QObject*>());
    ASSERT_TRUE(page);
    page->startPressed();
    ASSERT_TRUE(hand->waitFor(QStringLiteral("systemCheckView")));
    QQuickItem* check = shown("systemCheckView");
    ASSERT_TRUE(waitUntil([&] { return WindowHand::windowRect(check) == contentArea(); }))
        << "the check lies at " << WindowHand::windowRect(check).y() << " and is " << check->height() << " high";
    EXPECT_TRUE(WindowHand::windowRect(check).contains(WindowHand::windowRect(shown("shellHeader"))));
    // The header's chip under it takes no click.
    hand->tap(centreOf(shown("accountButton")));
    runEventLoopFor(200);
    EXPECT_FALSE(shell->showAccountMenu());
    page->systemCheckClose();
    ASSERT_TRUE(hand->waitGone(QStringLiteral("systemCheckView")));
}

TEST_F(WindowLayerInputWalk, TheCompactHomeFillsTheShellUnderItsOwnHeaderAlone) {
    UserDefaults::standard().setValue(QStringLiteral("compactHome"), true);
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_TRUE(hand->waitFor(QStringLiteral("compactHomeHeader"), 15000));
    EXPECT_FALSE(shown("shellHeader"));
    EXPECT_FALSE(shown("bellButton")) << "the shell's bell beside the compact home's";
    EXPECT_FALSE(shown("accountButton")) << "the shell's account chip beside the compact home's";
    EXPECT_EQ(WindowHand::windowRect(shown("compactHome")), contentArea());

    // An event's page over the compact home brings the shell's header back.
    const auto runsHere = [](const BoothEvent& e) { return e.boothType == QLatin1String("DSLR"); };
    ASSERT_TRUE(waitUntil([&] { return std::ranges::any_of(walk->app.eventStore()->events(), runsHere); }, 15000));
    auto* listModel = qobject_cast<EventsListModel*>(
        itemNamed(walk->window->contentItem(), "eventsListView")->property("model").value<QObject*>());
    ASSERT_TRUE(listModel);
    const QList<BoothEvent> events = walk->app.eventStore()->events();
    listModel->open(std::ranges::find_if(events, runsHere)->id.toString(QUuid::WithoutBraces));
    ASSERT_TRUE(hand->waitFor(QStringLiteral("eventDashboardView")));
    ASSERT_TRUE(hand->waitFor(QStringLiteral("shellHeader")));
    EXPECT_FALSE(shell->compactHomeShown());
    listModel->closeEvent();
    ASSERT_TRUE(hand->waitGone(QStringLiteral("shellHeader")));
    EXPECT_TRUE(shell->compactHomeShown());
}

}  // namespace
