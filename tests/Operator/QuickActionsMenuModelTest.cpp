// The quick actions menu's least form: the exit behind the settings
// passcode, and the menu's view driven through its buttons.

#include "Model/BoothSettings.h"
#include "Operator/QuickActionsMenuModel.h"
#include "QmlViewLoader.h"
#include "TestEnvironment.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using Page = QuickActionsMenuModel::Page;

TEST(QuickActionsMenuModel, TheExitIsReachedOnlyThroughTheSettingsPasscode) {
    BoothSettings settings;
    settings.setSettingsPasscode(QStringLiteral("2468"));
    QuickActionsMenuModel menu;
    menu.setSettings(&settings);
    EXPECT_EQ(menu.page(), Page::Main);

    menu.chooseExit();
    EXPECT_EQ(menu.page(), Page::Passcode);
    for (const QString& wrong : {QString(), QStringLiteral("1234"), QStringLiteral("2468 "), QStringLiteral("24681")}) {
        EXPECT_FALSE(menu.submitPasscode(wrong)) << wrong.toStdString();
        EXPECT_EQ(menu.page(), Page::Passcode);
        EXPECT_EQ(menu.passcodeError(), QuickActionsMenuModel::wrongPasscodeSentence);
    }
    EXPECT_TRUE(menu.submitPasscode(QStringLiteral("2468")));
    EXPECT_EQ(menu.page(), Page::ExitChoice);
    EXPECT_TRUE(menu.passcodeError().isEmpty());
    menu.showMain();
    EXPECT_EQ(menu.page(), Page::Main);

    // An event without a passcode still asks for it; an empty entry matches.
    settings.setSettingsPasscode(QString());
    menu.chooseExit();
    EXPECT_EQ(menu.page(), Page::Passcode);
    EXPECT_FALSE(menu.submitPasscode(QStringLiteral("9157")));
    EXPECT_EQ(menu.page(), Page::Passcode);
    EXPECT_TRUE(menu.submitPasscode(QString()));
    EXPECT_EQ(menu.page(), Page::ExitChoice);

    // Without live settings there is nothing to compare with: no way out.
    QuickActionsMenuModel bare;
    bare.chooseExit();
    EXPECT_EQ(bare.page(), Page::Passcode);
    EXPECT_FALSE(bare.submitPasscode(QString()));
}

TEST(QuickActionsMenuModel, TheMenuLeadsFromExitThroughThePasscodeToPauseOrEnd) {
    BoothSettings settings;
    settings.setSettingsPasscode(QStringLiteral("2468"));
    QmlViewLoader loader;
    QString error;
    ASSERT_TRUE(loader.load(QStringLiteral("QuickActionsMenu"), {{"settings", QVariant::fromValue(&settings)}}, 800,
                            600, &error))
        << error.toStdString();
    QObject* menu = loader.object();
    QSignalSpy exits(menu, SIGNAL(exitEvent(bool)));
    auto click = [&](const char* name) {
        loader.grab();  // lays out the page just shown
        auto* item = menu->findChild<QQuickItem*>(QString::fromLatin1(name));
        ASSERT_TRUE(item) << name;
        ASSERT_TRUE(item->isVisible()) << name;
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(loader.window(), Qt::LeftButton, {}, centre.toPoint());
    };
    auto* field = menu->findChild<QQuickItem*>(QStringLiteral("passcodeField"));
    ASSERT_TRUE(field);
    EXPECT_FALSE(field->isVisible());

    click("exitEventButton");
    EXPECT_TRUE(field->isVisible());
    field->setProperty("text", QStringLiteral("1111"));
    click("passcodeSubmit");
    EXPECT_TRUE(field->isVisible());  // still asking
    field->setProperty("text", QStringLiteral("2468"));
    click("passcodeSubmit");
    click("endEventButton");
    ASSERT_EQ(exits.count(), 1);
    EXPECT_TRUE(exits.at(0).at(0).toBool());
    EXPECT_TRUE(TestEnvironment::takeWarnings().isEmpty());
}
