// The pill menu on a real X server: the first click into an inactive window
// opens it at once, and a click outside closes it without reaching the
// button beneath.

#include "QmlViewLoader.h"
#include "WaitUntil.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <memory>

#include "XPeer.h"

namespace {

class PillMenuX11 : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(peer.isOpen());
        QQmlComponent component(&loader.engine());
        component.setData(R"(
            import QtQuick
            import Vorquillane
            Window {
                id: root
                width: 900; height: 600; x: 100; y: 50
                color: "white"
                property int beneathClicks: 0
                Column {
                    x: 40; y: 40; spacing: 12
                    PillMenu {
                        objectName: "menu"
                        title: "Add overlay"
                        items: [ PillMenuItem { label: "Choose a template"; systemImage: "square.grid.2x2" } ]
                    }
                    Rectangle {
                        objectName: "beneath"
                        width: 400; height: 300; color: "#DDD"
                        MouseArea { anchors.fill: parent; onClicked: root.beneathClicks++ }
                    }
                }
            })", QUrl(QStringLiteral("qrc:/inline/PillMenuWindow.qml")));
        window.reset(qobject_cast<QQuickWindow*>(component.create()));
        ASSERT_TRUE(window) << component.errorString().toStdString();
        menu = window->findChild<QQuickItem*>(QStringLiteral("menu"));
        beneath = window->findChild<QQuickItem*>(QStringLiteral("beneath"));
        window->show();
        QSignalSpy frames(window.get(), &QQuickWindow::frameSwapped);
        ASSERT_TRUE(waitUntil([&] { return window->isExposed() && !frames.isEmpty(); }, 5000));
    }

    QPoint centreOf(QQuickItem* item) const {
        return item->mapToGlobal(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    }
    bool isOpen() const { return menu->property("open").toBool(); }

    XPeer peer;
    QmlViewLoader loader;
    std::unique_ptr<QQuickWindow> window;
    QQuickItem* menu = nullptr;
    QQuickItem* beneath = nullptr;
};

TEST_F(PillMenuX11, TheFirstClickIntoAnInactiveWindowOpensTheMenuAndAClickOutsideOnlyClosesIt) {
    // Another window holds the focus.
    QWindow other;
    other.setGeometry(1300, 50, 200, 200);
    other.show();
    other.requestActivate();
    ASSERT_TRUE(waitUntil([&] { return QGuiApplication::focusWindow() == &other; }, 5000));
    QQuickItem* pill = menu->findChild<QQuickItem*>(QStringLiteral("pillMenuPill"));
    ASSERT_NE(pill, nullptr);
    peer.click(centreOf(pill));
    EXPECT_TRUE(waitUntil([&] { return isOpen(); }, 3000));

    // Beside the card, on the button beneath: the menu closes, the button gets nothing.
    const QPoint beside = beneath->mapToGlobal(QPointF(360, 260)).toPoint();
    peer.click(beside);
    EXPECT_TRUE(waitUntil([&] { return !isOpen(); }, 3000));
    waitUntil([] { return false; }, 200);
    EXPECT_EQ(window->property("beneathClicks").toInt(), 0);
    peer.click(beside);
    EXPECT_TRUE(waitUntil([&] { return window->property("beneathClicks").toInt() == 1; }, 3000));
    EXPECT_FALSE(isOpen());
}

}  // namespace
