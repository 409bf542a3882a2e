// The shell as drawn: the header's and the panel's geometry, section buttons
// rebuilding the stack, the account menu's all-covering layer, scrolling the
// events list putting the keyboard away, and the push-alert row on the test
// session's bus, where no notification service runs.

#include "Operator/AppShellModel.h"
#include "Core/UserDefaults.h"
#include "Platform/KeychainStore.h"
#include "QmlViewLoader.h"
#include "Service/AuthService.h"
#include "Service/PushAlerts.h"
#include "ShellViewFixtures.h"
#include "TestEnvironment.h"
#include "ViewFixtures.h"
#include "WaitUntil.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QRectF sceneRect(const QQuickItem* item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); }

// The shell of a signed-in demo account, 1200 × 800, with its state.
class ShellView {
public:
    ShellView() {
        fixture = ViewFixtures::make(QStringLiteral("app-shell-events"));
        loaded = fixture && loader.load(QStringLiteral("AppShell"), fixture->properties, 1200, 800, &error);
        if (loaded) model = qobject_cast<AppShellModel*>(fixture->properties.value(QStringLiteral("model")).value<QObject*>());
    }
    QQuickItem* item(const QString& name) const { return loader.item(name); }
    void click(const QString& name) {
        QQuickItem* target = item(name);
        ASSERT_TRUE(target) << name.toStdString();
        (void)loader.window()->grabWindow();
        QTest::mouseClick(loader.window(), Qt::LeftButton, {}, sceneRect(target).center().toPoint());
    }

    std::unique_ptr<ViewFixture> fixture;
    QmlViewLoader loader;
    QString error;
    bool loaded = false;
    AppShellModel* model = nullptr;
};

}  // namespace

TEST(AppShellView, TheHeaderIsSixtyFourHighAndThePanelIsInsetTwentyFour) {
    ShellView shell;
    ASSERT_TRUE(shell.loaded) << shell.error.toStdString();
    EXPECT_EQ(sceneRect(shell.item(QStringLiteral("shellHeader"))), QRectF(0, 0, 1200, 64));
    EXPECT_EQ(sceneRect(shell.item(QStringLiteral("contentPanel"))), QRectF(24, 88, 1152, 688));
    EXPECT_EQ(sceneRect(shell.item(QStringLiteral("logoBadge"))), QRectF(24, 8, 48, 48));
    const QRectF events = sceneRect(shell.item(QStringLiteral("navButtonEvents")));
    EXPECT_EQ(events.height(), 50);
    EXPECT_EQ(sceneRect(shell.item(QStringLiteral("navButtonBusiness"))).left(), events.right() + 12);
    EXPECT_EQ(shell.item(QStringLiteral("accountInitials"))->property("text").toString(), QStringLiteral("DB"));
    EXPECT_FALSE(shell.item(QStringLiteral("unreadBadge"))->isVisible());
}

TEST(AppShellView, SectionButtonsRebuildTheStackOnlyWhenTheSectionChanges) {
    ShellView shell;
    ASSERT_TRUE(shell.loaded) << shell.error.toStdString();
    QQuickItem* list = shell.item(QStringLiteral("eventsListView"));
    ASSERT_TRUE(list);
    shell.click(QStringLiteral("navButtonEvents"));
    EXPECT_EQ(shell.item(QStringLiteral("eventsListView")), list) << "the same section keeps its stack";

    shell.click(QStringLiteral("navButtonTemplates"));
    EXPECT_EQ(shell.model->section(), AppSection::templates);
    ASSERT_TRUE(waitUntil([&] { return shell.item(QStringLiteral("webSectionPanel")) != nullptr; }));
    EXPECT_EQ(shell.item(QStringLiteral("webSectionPanel"))->property("path").toString(), QStringLiteral("/templates"));
    shell.click(QStringLiteral("navButtonEvents"));
    ASSERT_TRUE(waitUntil([&] { return shell.item(QStringLiteral("eventsListView")) != nullptr; }));
    EXPECT_FALSE(shell.item(QStringLiteral("webSectionPanel")));
}

TEST(AppShellView, WithTheMenuOpenABellClickOnlyClosesIt) {
    ShellView shell;
    ASSERT_TRUE(shell.loaded) << shell.error.toStdString();
    shell.click(QStringLiteral("accountButton"));
    ASSERT_TRUE(shell.model->showAccountMenu());
    QQuickItem* dropdown = shell.item(QStringLiteral("accountDropdown"));
    ASSERT_TRUE(dropdown && dropdown->isVisible());
    EXPECT_EQ(sceneRect(dropdown).topLeft(), QPointF(1200 - 20 - 260, 62));

    shell.click(QStringLiteral("bellButton"));
    EXPECT_FALSE(shell.model->showAccountMenu());
    EXPECT_FALSE(shell.model->showNotificationsPanel());
    shell.click(QStringLiteral("bellButton"));
    EXPECT_TRUE(shell.model->showNotificationsPanel());
}

TEST(AppShellView, ThePushRowFlipsTheSwitchShowsItsNoteAndLeavesTheMenuOpen) {
    if (!TestEnvironment::hasSecretStore()) GTEST_SKIP() << "no secret store (scripts/test runs one)";
    const QString tokenKey = QString::fromLatin1(AuthService::tokenKey);
    ASSERT_TRUE(KeychainStore::set(QStringLiteral("view-token"), tokenKey));
    // No push token yet, so the row's updates send nothing.
    UserDefaults::standard().remove(QString::fromLatin1(PushAlerts::tokenKey));
    PushAlerts& push = PushAlerts::shared();
    push.setEnabled(false);
    ShellView shell;
    ASSERT_TRUE(shell.loaded) << shell.error.toStdString();
    shell.click(QStringLiteral("accountButton"));
    ASSERT_TRUE(shell.model->showAccountMenu());

    // The desktop refuses: the switch stays on and the note shows under it.
    shell.click(QStringLiteral("pushAlertsLabel"));
    EXPECT_TRUE(push.enabled());
    EXPECT_TRUE(shell.model->showAccountMenu());
    EXPECT_TRUE(shell.item(QStringLiteral("pushAlertsSwitch"))->property("checked").toBool());
    ASSERT_TRUE(waitUntil([&] { return push.note() == PushAlerts::notificationsOffNote(); }));
    QQuickItem* note = shell.item(QStringLiteral("pushAlertsNote"));
    ASSERT_TRUE(note);
    EXPECT_TRUE(note->isVisible());
    EXPECT_EQ(note->property("text").toString(), PushAlerts::notificationsOffNote());

    // Off clears the note.
    shell.click(QStringLiteral("pushAlertsSwitch"));
    EXPECT_FALSE(push.enabled());
    ASSERT_TRUE(waitUntil([&] { return !push.note(); }));
    EXPECT_FALSE(note->isVisible());
    EXPECT_TRUE(shell.model->showAccountMenu());
    KeychainStore::remove(tokenKey);
}

TEST(AppShellView, ScrollingTheEventsListPutsTheKeyboardAway) {
    const std::unique_ptr<ViewFixture> fixture = ViewFixtures::make(QStringLiteral("app-shell-events"));
    ASSERT_TRUE(fixture);
    QmlViewLoader loader;
    QString error;
    ASSERT_TRUE(loader.load(QStringLiteral("AppShell"), fixture->properties, 1200, 420, &error)) << error.toStdString();
    QQuickItem* field = loader.item(QStringLiteral("searchField"));
    auto* scroller = loader.item(QStringLiteral("eventsScroll"));
    ASSERT_TRUE(field && scroller);
    field->forceActiveFocus();
    ASSERT_TRUE(field->hasActiveFocus());

    (void)loader.window()->grabWindow();
    const QPoint from = sceneRect(scroller).center().toPoint() + QPoint(0, 60);
    QTest::mousePress(loader.window(), Qt::LeftButton, {}, from);
    for (int step = 1; step <= 10; ++step) QTest::mouseMove(loader.window(), from - QPoint(0, 12 * step), 16);
    QTest::mouseRelease(loader.window(), Qt::LeftButton, {}, from - QPoint(0, 120), 16);
    EXPECT_GT(scroller->property("contentY").toDouble(), 0.0) << "the list scrolled";
    EXPECT_TRUE(waitUntil([&] { return !field->hasActiveFocus(); }));
}
