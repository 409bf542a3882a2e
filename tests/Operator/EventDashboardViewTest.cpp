// The dashboard's view where its layout is the behaviour: the header's
// wide arrangement from the first layout, the tab bar at most 520 points,
// the save controls on Settings, the header gone while the settings editor
// is drilled in, the toast 70 points down, and a long name on one line.

#include "QmlViewLoader.h"
#include "TestEnvironment.h"
#include "ViewFixtures.h"
#include "WaitUntil.h"

#include "Operator/EventDashboardViewModel.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>

namespace {

struct LoadedDashboard {
    std::unique_ptr<ViewFixture> fixture;
    QmlViewLoader loader;
    EventDashboardViewModel* model = nullptr;

    bool load(const char* name, int width = 1200, int height = 800) {
        fixture = ViewFixtures::make(QString::fromLatin1(name));
        if (!fixture) return false;
        model = qobject_cast<EventDashboardViewModel*>(fixture->properties.value(QStringLiteral("model")).value<QObject*>());
        QString error;
        const bool loaded = loader.load(fixture->view, fixture->properties, width, height, &error);
        EXPECT_TRUE(loaded) << error.toStdString();
        return loaded && model;
    }
    QQuickItem* item(const char* name) const { return loader.item(QString::fromLatin1(name)); }
    bool shown(const char* name) const {
        QQuickItem* found = item(name);
        return found && found->isVisible();
    }
};

TEST(EventDashboardView, TheHeaderTakesItsWideArrangementFromTheFirstLayout) {
    const struct {
        const char* fixture;
        bool start;
        bool sendGallery;
        bool startEnabled;
    } cases[] = {
        {"dashboard-dslr", true, false, true},
        {"dashboard-360", true, false, false},
        {"dashboard-virtual", true, false, true},
        {"dashboard-past", false, true, true},
        {"dashboard-undated", true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        LoadedDashboard page;
        ASSERT_TRUE(page.load(c.fixture));
        EXPECT_TRUE(page.model->wideLayout());
        EXPECT_FALSE(page.shown("heroHeader"));
        EXPECT_EQ(page.shown("startControl"), c.start);
        EXPECT_EQ(page.shown("sendGalleryButton"), c.sendGallery);
        if (c.start) {
            EXPECT_EQ(page.item("startControl")->isEnabled(), c.startEnabled);
        }
        EXPECT_EQ(page.shown("eventDate"), page.model->dateText() != QString());
        QQuickItem* bar = page.item("tabBar");
        ASSERT_TRUE(bar);
        EXPECT_DOUBLE_EQ(bar->width(), 520);
        EXPECT_FALSE(page.shown("saveControls"));
        EXPECT_TRUE(TestEnvironment::takeWarnings().isEmpty());
    }
}

TEST(EventDashboardView, SettingsShowsTheSaveControlsAndDrillingInHidesTheHeader) {
    LoadedDashboard page;
    ASSERT_TRUE(page.load("dashboard-settings"));
    ASSERT_TRUE(page.shown("saveControls"));
    QQuickItem* bar = page.item("tabBar");
    QQuickItem* save = page.item("saveControls");
    EXPECT_GT(save->mapToScene(QPointF(0, 0)).x(), bar->mapToScene(QPointF(bar->width(), 0)).x() + 12);
    EXPECT_LE(save->mapToScene(QPointF(save->width(), 0)).x(), 1200 - 32 + 0.5);
    EXPECT_TRUE(page.shown("eventSettingsView"));

    page.model->setSettingsDrilledIn(true);
    EXPECT_FALSE(page.shown("dashboardHeader"));
    QQuickItem* content = page.item("tabContent");
    ASSERT_TRUE(content);
    waitUntil([&] { return content->mapToScene(QPointF(0, 0)).y() == 0; }, 2000);
    EXPECT_EQ(content->mapToScene(QPointF(0, 0)).y(), 0) << "the editor fills the page";
    page.model->setSettingsDrilledIn(false);
    EXPECT_TRUE(page.shown("dashboardHeader"));

    page.model->selectTab(QStringLiteral("Captures"));
    EXPECT_FALSE(page.shown("saveControls"));
    EXPECT_TRUE(page.shown("eventCapturesTab"));
    EXPECT_TRUE(TestEnvironment::takeWarnings().isEmpty());
}

TEST(EventDashboardView, TheToastSitsSeventyPointsDownAndALongNameStaysOnOneLine) {
    LoadedDashboard toast;
    ASSERT_TRUE(toast.load("dashboard-toast-light"));
    QQuickItem* box = toast.item("statusToast");
    ASSERT_TRUE(box && box->isVisible());
    EXPECT_EQ(box->mapToScene(QPointF(0, 0)).y(), 70);
    EXPECT_EQ(toast.item("statusToastText")->property("text").toString(), QStringLiteral("Couldn't copy link"));

    LoadedDashboard longName;
    ASSERT_TRUE(longName.load("dashboard-long-name"));
    QQuickItem* name = longName.item("eventName");
    ASSERT_TRUE(name);
    EXPECT_EQ(name->property("lineCount").toInt(), 1);
    EXPECT_TRUE(name->property("truncated").toBool());
    QQuickItem* menu = longName.item("galleryMenu");
    ASSERT_TRUE(menu && menu->isVisible());
    EXPECT_LE(menu->mapToScene(QPointF(menu->width(), 0)).x(), 1200 - 32 + 0.5) << "the menu stays in the row";
    EXPECT_TRUE(TestEnvironment::takeWarnings().isEmpty());
}

}  // namespace
