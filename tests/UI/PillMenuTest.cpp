// The pill menu in a window: its geometry, the press that opens and closes
// it, the press outside that only closes it, and a picked row's action run
// once after the menu has closed.

#include "InlineQmlView.h"
#include "ItemTree.h"

#include "UI/PillIcons.h"

#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>

namespace pill_menu_test {

// openWhenPicked starts true and the first row's handler overwrites it with menu.open, so a later
// false shows both that the handler ran and that the menu had already closed. Only that first row
// has a handler. emptyMenu has no items and stands at x 600, clear of the column, whose rectangle
// ends at x 320.
const QByteArray pillScene = R"(
import QtQuick
import Vorquillane
Item {
    id: root
    property int beneathPresses: 0
    property int picks: 0
    property bool openWhenPicked: true
    property bool disabled: false
    property bool busy: false
    Column {
        x: 20
        y: 20
        spacing: 10
        PillMenu {
            id: menu
            objectName: "menu"
            title: "Add overlay"
            disabled: root.disabled
            busy: root.busy
            items: [
                PillMenuItem {
                    label: "Choose a template"
                    systemImage: "square.grid.2x2"
                    onTriggered: { root.picks++; root.openWhenPicked = menu.open }
                },
                PillMenuItem { label: "Other"; systemImage: "gear" }
            ]
        }
        Rectangle {
            objectName: "beneath"
            width: 300
            height: 200
            color: "#EEE"
            MouseArea {
                anchors.fill: parent
                onPressed: root.beneathPresses++
            }
        }
    }
    PillMenu {
        objectName: "emptyMenu"
        x: 600
        y: 20
        title: "Nothing"
    }
}
)";

// Maps the middle of the item from its own coordinates to the scene's, which are the window
// coordinates QTest's mouse calls expect, rounded to whole pixels. The item must not be null and
// must already have its size.
QPoint centreOf(QQuickItem* item) {
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

// The steps share one scene and build on each other: each starts from the open or closed state the
// last one left, and the counters are never reset, so reordering steps changes the expected
// values.
TEST(PillMenu, APressOpensItAndPressesOutsideOrOnARowCloseItBeforeAnythingElseHappens) {
    InlineQmlView view;
    ASSERT_TRUE(view.create(pillScene, 1000, 700));
    QObject* root = view.object.get();
    auto* menu = view.child("menu");
    ASSERT_NE(menu, nullptr);
    QQuickItem* pill = menu->findChild<QQuickItem*>("pillMenuPill");
    QQuickItem* card = menu->findChild<QQuickItem*>("pillMenuCard");
    QQuickItem* beneath = view.child("beneath");
    ASSERT_TRUE(pill && card && beneath);
    EXPECT_EQ(pill->height(), 44);
    EXPECT_EQ(card->width(), 240);
    EXPECT_EQ(card->y(), 48);
    EXPECT_FALSE(menu->property("open").toBool());
    // An open menu without items: a card 12 high.
    view.child("emptyMenu")->setProperty("open", true);
    QQuickItem* emptyCard = view.child("emptyMenu")->findChild<QQuickItem*>("pillMenuCard");
    EXPECT_EQ(emptyCard->height(), 12);
    // Closed again before any mouse input, because an open menu can take the next press outside it
    // for itself.
    view.child("emptyMenu")->setProperty("open", false);

    // Acts on the press itself.
    QTest::mousePress(view.window.get(), Qt::LeftButton, {}, centreOf(pill));
    // Checked between press and release: a menu that reacted only to a completed click would still
    // be closed here.
    EXPECT_TRUE(menu->property("open").toBool());
    QTest::mouseRelease(view.window.get(), Qt::LeftButton, {}, centreOf(pill));
    // The release must not toggle the menu back.
    EXPECT_TRUE(menu->property("open").toBool());
    QTest::mouseClick(view.window.get(), Qt::LeftButton, {}, centreOf(pill));
    EXPECT_FALSE(menu->property("open").toBool());

    // A press on the control beneath only closes the menu.
    QTest::mouseClick(view.window.get(), Qt::LeftButton, {}, centreOf(pill));
    ASSERT_TRUE(menu->property("open").toBool());
    // In the 300 by 200 rectangle this point is 20 in from the right and bottom edges, and 280
    // across is past a 240 wide card that starts at the same left edge.
    const QPoint below = beneath->mapToScene(QPointF(280, 180)).toPoint();
    QTest::mouseClick(view.window.get(), Qt::LeftButton, {}, below);
    EXPECT_FALSE(menu->property("open").toBool());
    EXPECT_EQ(root->property("beneathPresses").toInt(), 0);
    QTest::mouseClick(view.window.get(), Qt::LeftButton, {}, below);
    // The same point now counts, so the zero above came from the menu keeping the press, not from
    // missing the MouseArea.
    EXPECT_EQ(root->property("beneathPresses").toInt(), 1);

    // A row closes the menu, then runs its action once, on a later turn.
    QTest::mouseClick(view.window.get(), Qt::LeftButton, {}, centreOf(pill));
    QTest::qWait(200);  // the card fades in
    QQuickItem* row = itemNamed(card, QStringLiteral("pillMenuRow"));
    ASSERT_NE(row, nullptr);
    QTest::mouseClick(view.window.get(), Qt::LeftButton, {}, centreOf(row));
    EXPECT_FALSE(menu->property("open").toBool());
    // Runs the event loop so that the deferred action can happen.
    QTest::qWait(20);
    EXPECT_EQ(root->property("picks").toInt(), 1);
    EXPECT_FALSE(root->property("openWhenPicked").toBool());
    // Still 1 from the earlier step: the press on the row did not reach the rectangle as well.
    EXPECT_EQ(root->property("beneathPresses").toInt(), 1);

    // Disabled: dimmed, presses do nothing; busy: the refresh glyph, still opens.
    root->setProperty("disabled", true);
    // Read straight after the property is set, without a wait, so the dimming has to apply at once
    // rather than fade in.
    EXPECT_DOUBLE_EQ(pill->opacity(), 0.4);
    QTest::mouseClick(view.window.get(), Qt::LeftButton, {}, centreOf(pill));
    EXPECT_FALSE(menu->property("open").toBool());
    // Cleared before busy is set, as a disabled menu would ignore the press that must open it
    // below.
    root->setProperty("disabled", false);
    root->setProperty("busy", true);
    QQuickItem* glyph = pill->findChild<QQuickItem*>("pillMenuGlyph");
    EXPECT_EQ(glyph->property("paths").toStringList(), PillIcons::refresh());
    QTest::mouseClick(view.window.get(), Qt::LeftButton, {}, centreOf(pill));
    EXPECT_TRUE(menu->property("open").toBool());
}

TEST(PillMenu, RowDrawingsFollowTheSymbolNameAndTheLaunchFlagIsABareArgument) {
    EXPECT_EQ(PillIcons::forSystemImage("square.grid.2x2"), PillIcons::widget5());
    EXPECT_EQ(PillIcons::forSystemImage("square.and.pencil"), PillIcons::penNewSquare());
    EXPECT_EQ(PillIcons::forSystemImage("square.and.arrow.up"), PillIcons::upload());
    // Matching is case-sensitive: the capital S makes this an unknown name, which falls back to
    // widget5 instead of penNewSquare.
    EXPECT_EQ(PillIcons::forSystemImage("Square.and.pencil"), PillIcons::widget5());
    EXPECT_EQ(PillIcons::forSystemImage(""), PillIcons::widget5());
    EXPECT_EQ(PillIcons::upload().size(), 2);
    // The last path is the arrow: a stem from (12, 15) up to (12, 2), then a head through (9,
    // 5.5), (12, 2) and (15, 5.5).
    EXPECT_EQ(PillIcons::upload().last(), QStringLiteral("M12 15L12 2M9 5.5L12 2L15 5.5"));
    EXPECT_TRUE(PillIcons::previewMenusOpen({"app", "-uiPreviewMenusOpen"}));
    // The flag counts at a later position too, here after another option and its value.
    EXPECT_TRUE(PillIcons::previewMenusOpen({"app", "-serviceOrigin", "x", "-uiPreviewMenusOpen"}));
    // The whole argument has to match, so neither an appended value nor a missing dash is
    // accepted.
    EXPECT_FALSE(PillIcons::previewMenusOpen({"app", "-uiPreviewMenusOpen=1"}));
    EXPECT_FALSE(PillIcons::previewMenusOpen({"app", "uiPreviewMenusOpen"}));
    EXPECT_FALSE(PillIcons::previewMenusOpen({"app"}));
}

}  // namespace pill_menu_test
