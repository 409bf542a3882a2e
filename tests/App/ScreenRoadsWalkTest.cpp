// Every screen the Library, Account and Device menus open, walked through the
// application's own window signed in to the stand-in's demo account, reached
// by two roads: first thing after the sign-in, and over an event's Settings
// (whose editor turns the light palette on). Each screen must come out the
// same, pixel for pixel within anti-aliasing, both ways; and the editor
// under it has its light palette back once the screen closes.

#include "App/WindowLayers.h"
#include "BoothServiceProcess.h"
#include "DemoAppWindow.h"
#include "Operator/EventDashboardViewModel.h"
#include "Operator/EventsListModel.h"
#include "Service/EventStore.h"
#include "TestEnvironment.h"
#include "UI/DeviceIdiom.h"
#include "WaitUntil.h"
#include "WindowHand.h"

#include <QDir>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

// One screen and how the operator gets there.
struct ScreenRoad {
    const char* name;
    // The menu bar entry that opens it.
    const char* menuItem;
    // Shows once the screen has loaded what it shows (one of names split by "|").
    const char* ready;
    // The part of the window the screen draws (a sheet's card, the account
    // area's panel); what lies around it differs by road.
    const char* area;
    // A part that changes on its own (the live camera picture), hidden in
    // both pictures.
    const char* hidden = nullptr;
    // A step inside the screen after it opens (a button to another page).
    const char* press = nullptr;
    const char* pressedReady = nullptr;
};

const ScreenRoad screenRoads[] = {
    {"templates manager", "templatesManagerMenuItem", "templatesGrid|templatesEmpty", "templatesManager"},
    {"template library", "templatesManagerMenuItem", "templatesGrid|templatesEmpty", "templateLibraryBrowser",
     nullptr, "browsePremadeButton", "packGrid|packsEmpty"},
    {"content hub", "contentHubMenuItem", "contentScreenLoader", "contentAreaView"},
    {"account menu", "accountMenuMenuItem", "accountEmail", "accountMenuView"},
    {"my account", "myAccountMenuItem", "accountIdText", "accountArea"},
    {"devices", "accountDevicesMenuItem", "thisDeviceBadge", "accountArea"},
    {"security", "accountSecurityMenuItem", "currentPasswordField", "accountArea"},
    {"audio", "deviceAudioMenuItem", "micCard", "deviceSheetContent"},
    {"language", "deviceLanguageMenuItem", "languageRow_en", "deviceSheetContent"},
    {"camera test", "deviceCameraTestMenuItem", "cameraTestPreview", "deviceSheetContent", "cameraTestPreview"},
};

// The window's picture of `area`.
QImage areaPicture(QQuickWindow* window, QQuickItem* area) {
    const QImage shot = window->grabWindow();
    const qreal dpr = shot.devicePixelRatio();
    const QRectF r = WindowHand::windowRect(area);
    return shot.copy(QRectF(r.topLeft() * dpr, r.size() * dpr).toAlignedRect());
}

// The picture once two grabs half a second apart agree (images and lists
// fill in after the screen shows), or the last one after 15 s.
QImage settledPicture(QQuickWindow* window, const std::function<QQuickItem*()>& area) {
    QImage last;
    for (int i = 0; i < 30; ++i) {
        runEventLoopFor(500);
        if (!area()) continue;
        QImage now = areaPicture(window, area());
        if (!last.isNull() && now == last) return now;
        last = std::move(now);
    }
    return last;
}

// Pixels whose channels differ by more than anti-aliasing would make them.
qsizetype differingPixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return qsizetype(std::max(a.width() * a.height(), b.width() * b.height()));
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    qsizetype count = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            const int d = std::max({std::abs(qRed(p[col]) - qRed(q[col])), std::abs(qGreen(p[col]) - qGreen(q[col])),
                                    std::abs(qBlue(p[col]) - qBlue(q[col]))});
            if (d > 24) ++count;
        }
    }
    return count;
}

}  // namespace

TEST(ScreenRoadsWalk, EveryMenuScreenLooksTheSameAfterSignInAndOverAnEventsSettings) {
    BoothServiceProcess service(BoothServiceProcess::Options{.demo = true, .tls = false});
    ASSERT_TRUE(service.isRunning());
    if (!TestEnvironment::hasSecretStore()) GTEST_SKIP() << "no secret store (scripts/test runs one)";

    DemoAppWindow walk(service);
    ASSERT_NE(walk.window, nullptr);
    walk.signIn(service);
    ASSERT_EQ(walk.app.rootScreen(), VorquillaneApp::RootScreen::Shell);
    WindowHand hand(walk.window);
    auto* layers = walk.window->findChild<WindowLayers*>(QStringLiteral("windowLayers"));
    ASSERT_TRUE(layers);
    const auto visible = [&](const char* name) { return name ? hand.visible(QString::fromLatin1(name)) : nullptr; };
    const auto anyVisible = [&](const char* names) {
        const QStringList list = QString::fromLatin1(names).split(u'|');
        return std::ranges::any_of(list, [&](const QString& name) { return hand.visible(name) != nullptr; });
    };

    // Opens the screen, takes its settled picture and closes it again.
    const auto picture = [&](const ScreenRoad& road) -> QImage {
        if (!hand.trigger(road.menuItem)) return {};
        if (!waitUntil([&] { return anyVisible(road.ready); }, 20000)) return {};
        if (road.press) {
            if (!hand.activate(QString::fromLatin1(road.press))) return {};
            if (!waitUntil([&] { return anyVisible(road.pressedReady); }, 20000)) return {};
        }
        if (QQuickItem* live = visible(road.hidden)) live->setVisible(false);
        const QImage shot = settledPicture(walk.window, [&] { return visible(road.area); });
        if (visible("accountArea")) hand.activate(QStringLiteral("accountBackButton"));
        layers->close();
        waitUntil([&] { return !visible(road.area) && !visible("accountArea"); });
        return shot;
    };

    QList<QImage> first;
    for (const ScreenRoad& road : screenRoads) {
        first.append(picture(road));
        ASSERT_FALSE(first.last().isNull()) << road.name << " did not open after the sign-in";
        EXPECT_FALSE(DeviceIdiom::macLightPalette());
    }

    // An event's dashboard → Settings: the editor's light palette is on.
    ASSERT_TRUE(waitUntil([&] { return !walk.app.eventStore()->events().isEmpty(); }, 15000));
    QQuickItem* list = hand.visible(QStringLiteral("eventsListView"));
    ASSERT_TRUE(list);
    auto* listModel = qobject_cast<EventsListModel*>(list->property("model").value<QObject*>());
    ASSERT_TRUE(listModel);
    listModel->open(walk.app.eventStore()->events().first().id.toString(QUuid::WithoutBraces));
    ASSERT_TRUE(waitUntil([&] { return visible("eventDashboardView") != nullptr; }));
    auto* dashboard =
        qobject_cast<EventDashboardViewModel*>(visible("eventDashboardView")->property("model").value<QObject*>());
    ASSERT_TRUE(dashboard);
    dashboard->selectTab(QStringLiteral("Settings"));
    ASSERT_TRUE(waitUntil([&] { return visible("eventSettingsView") != nullptr; }));
    ASSERT_TRUE(DeviceIdiom::macLightPalette());

    const QString folder = QDir::temp().filePath(QStringLiteral("screen-roads"));
    QDir().mkpath(folder);
    for (qsizetype i = 0; i < std::ssize(screenRoads); ++i) {
        const ScreenRoad& road = screenRoads[i];
        const QImage second = picture(road);
        ASSERT_FALSE(second.isNull()) << road.name << " did not open over the settings";
        const qsizetype differing = differingPixels(first[i], second);
        EXPECT_LE(differing, second.width() * second.height() / 500)
            << road.name << ": " << differing << " pixels differ; pictures in " << folder.toStdString();
        if (differing > 0) {
            const QString stem = folder + QLatin1Char('/') + QString::fromLatin1(road.name).replace(u' ', u'-');
            first[i].save(stem + QStringLiteral("-first.png"));
            second.save(stem + QStringLiteral("-over-settings.png"));
        }
        EXPECT_TRUE(visible("eventSettingsView")) << road.name;
        EXPECT_TRUE(DeviceIdiom::macLightPalette()) << "the editor's palette came back after " << road.name;
    }
}
