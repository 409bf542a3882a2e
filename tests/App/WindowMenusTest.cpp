// The window's menu bar: each menu's entries are made when it first opens,
// in their order, once, and act as entries made with the window did.

#include "App/VorquillaneApp.h"
#include "Service/AuthService.h"
#include "TestEnvironment.h"
#include "WaitUntil.h"
#include "WindowHand.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QObject* menuTitled(QQuickWindow* window, const QString& title) {
    for (QObject* menu : window->findChildren<QObject*>())
        if (menu->inherits("QQuickMenu") && menu->property("title").toString() == title) return menu;
    return nullptr;
}

QStringList entryTexts(QObject* menu) {
    QStringList texts;
    const int count = menu->property("count").toInt();
    for (int index = 0; index < count; ++index) {
        QQuickItem* entry = nullptr;
        QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem*, entry), Q_ARG(int, index));
        texts << (entry ? entry->property("text").toString() : QStringLiteral("(none)"));
    }
    return texts;
}

}  // namespace

TEST(WindowMenus, EachMenuMakesItsEntriesInOrderWhenItFirstOpensAndTheyAct) {
    TestEnvironment::takeWarnings();
    AuthService auth;
    VorquillaneApp app(&auth);
    const bool touchKeyboardBefore = app.touchKeyboard();
    QQmlApplicationEngine engine;
    QQuickWindow* window = app.createWindow(engine);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(waitUntil([&] { return app.hasShownFirstFrame(); }));

    const struct {
        const char* title;
        QStringList entries;
    } menus[] = {
        {"Account", {"Account Menu…", "My Account…", "Devices…", "Security…"}},
        {"View", {"Touch Keyboard", "Hide Mouse Pointer in Event", "Booth Settings…", "Event Menu…"}},
        {"Device", {"Audio…", "Language…", "Camera Test…"}},
        {"Library", {"Templates Manager…", "Content Hub…"}},
    };
    // The menu bar comes behind the first frame, with the titles alone. It is
    // made on the loader thread: its menus exist before it is done, and a
    // menu opened before then opens only when it is.
    QObject* bar = window->findChild<QObject*>(QStringLiteral("windowMenuBar"));
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(waitUntil([&] { return bar->property("status").toInt() == 1; }));   // Loader.Ready
    ASSERT_NE(menuTitled(window, QStringLiteral("Library")), nullptr);
    for (const auto& menu : menus) {
        QObject* shown = menuTitled(window, QString::fromUtf8(menu.title));
        ASSERT_NE(shown, nullptr) << menu.title;
        EXPECT_EQ(shown->property("count").toInt(), 0) << menu.title;
    }
    EXPECT_EQ(window->findChild<QObject*>(QStringLiteral("templatesManagerMenuItem")), nullptr);
    // Nor were the layers' hosts made: each comes when its layer first opens.
    for (const char* host : {"deviceSheetHost", "accountMenuHost", "eventMenuHost"})
        EXPECT_EQ(window->findChild<QObject*>(QString::fromLatin1(host)), nullptr) << host;

    for (const auto& menu : menus) {
        QObject* shown = menuTitled(window, QString::fromUtf8(menu.title));
        ASSERT_TRUE(QMetaObject::invokeMethod(shown, "open"));
        EXPECT_EQ(entryTexts(shown), menu.entries) << menu.title;
        // The open menu is as tall as its entries, each laid out in it.
        ASSERT_TRUE(waitUntil([&] { return shown->property("opened").toBool(); }));
        (void)window->grabWindow();
        QQuickItem* last = nullptr;
        QMetaObject::invokeMethod(shown, "itemAt", Q_RETURN_ARG(QQuickItem*, last),
                                  Q_ARG(int, int(menu.entries.size()) - 1));
        ASSERT_NE(last, nullptr);
        EXPECT_TRUE(last->isVisible()) << menu.title;
        EXPECT_GT(last->height(), 0) << menu.title;
        EXPECT_GE(shown->property("height").toDouble(), menu.entries.size() * last->height()) << menu.title;
        QMetaObject::invokeMethod(shown, "close");
        // Opened again, it keeps the entries it made.
        QMetaObject::invokeMethod(shown, "open");
        EXPECT_EQ(entryTexts(shown), menu.entries) << menu.title;
        QMetaObject::invokeMethod(shown, "close");
    }

    // An entry made late acts: a click on "Touch Keyboard" turns the keyboard
    // over and closes the menu; its check mark follows the setting.
    QObject* view = menuTitled(window, QStringLiteral("View"));
    QMetaObject::invokeMethod(view, "open");
    ASSERT_TRUE(waitUntil([&] { return view->property("opened").toBool(); }));
    (void)window->grabWindow();
    QQuickItem* touchKeyboard = nullptr;
    QMetaObject::invokeMethod(view, "itemAt", Q_RETURN_ARG(QQuickItem*, touchKeyboard), Q_ARG(int, 0));
    ASSERT_NE(touchKeyboard, nullptr);
    const QPointF middle = touchKeyboard->mapToScene(QPointF(touchKeyboard->width() / 2, touchKeyboard->height() / 2));
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, middle.toPoint());
    EXPECT_EQ(app.touchKeyboard(), !touchKeyboardBefore);
    EXPECT_EQ(touchKeyboard->property("checked").toBool(), !touchKeyboardBefore);
    EXPECT_TRUE(waitUntil([&] { return !view->property("visible").toBool(); }));
    app.setTouchKeyboard(touchKeyboardBefore);
    EXPECT_EQ(touchKeyboard->property("checked").toBool(), touchKeyboardBefore);

    // Found through the hand as the walks find them: a disabled entry away
    // from the shell is not triggered.
    WindowHand hand(window);
    EXPECT_NE(hand.menuEntry(QStringLiteral("templatesManagerMenuItem")), nullptr);
    EXPECT_FALSE(hand.trigger(QStringLiteral("templatesManagerMenuItem")));

    const QStringList qmlWarnings = TestEnvironment::takeWarnings().filter(QStringLiteral("qrc:/"));
    EXPECT_TRUE(qmlWarnings.isEmpty()) << qmlWarnings.join(u'\n').toStdString();
}
