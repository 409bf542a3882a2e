/*
 * Checks where an opened menu list is placed and what choosing a row does, first as plain
 * arithmetic and then with mouse clicks in live QML scenes. The geometry tests pass row counts and
 * trigger rectangles to the inline and portal placements and compare direction, size and position.
 * The scene tests click at window coordinates worked out from the same geometry, 40 per row and a
 * gap of 6, so changing those numbers means moving the click points too. Each click is followed by
 * a wait on the state it should change.
 */
#include "InlineQmlView.h"
#include "ItemTree.h"
#include "UI/AppMenuRow.h"
#include "UI/DropdownGeometry.h"
#include "WaitUntil.h"

#include <QQmlContext>
#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A trigger 120 × 30 at the right edge of a 1000-wide window, its top at `top`.
QRectF triggerAt(double top, double left = 860) { return QRectF(left, top, 120, 30); }

}  // namespace

// The heights follow from 40 per row, counting at least one row and at most 300, cut to the free
// space on the chosen side and then raised to 120. Five rows want 200: with 150 below and 400
// above they go up at full height; with 100 below and 90 above they stay down, and the cut to 100
// is raised to 120.
TEST(DropdownGeometry, ListSizes) {
    const struct {
        const char* what;
        int rows;
        double spaceBelow;   // after the 16 pt margin
        // Both spaces are what is left after the margin, so one table serves both placements: the
        // inline check adds 16 around them, the portal check 12.
        double spaceAbove;
        bool upward;
        double height;
    } cases[] = {
        {"an empty list counts as one row but keeps 120", 0, 500, 10, false, 120},
        {"120 even when less space is free", 0, 50, 10, false, 120},
        {"four rows", 4, 500, 100, false, 160},
        {"ten rows stop at 300", 10, 500, 100, false, 300},
        {"five rows upward when below is short and above larger", 5, 150, 400, true, 200},
        {"five rows downward with 250 below", 5, 250, 400, false, 200},
        {"little room either side: downward, 120", 5, 100, 90, false, 120},
        {"ten rows upward limited by the space above", 10, 100, 260, true, 260},
    };
    for (const auto& c : cases) {
        // For four rows the top is 100 + 16 = 116 and the bottom 146, so the window is 146 + 16 +
        // 500 = 662 high. QRectF's bottom is top plus height, without QRect's off-by-one.
        const double top = c.spaceAbove + 16;
        const QRectF trigger = triggerAt(top);
        // Make the space below exact by choosing the window height.
        const double window = trigger.bottom() + 16 + c.spaceBelow;
        const auto p = DropdownGeometry::inlinePlacement(c.rows, trigger, window);
        EXPECT_EQ(p.upward, c.upward) << c.what;
        EXPECT_EQ(p.height, c.height) << c.what;
        EXPECT_EQ(p.width, 220) << c.what;
        // Trailing edges lined up; 6 pt from the trigger.
        EXPECT_EQ(p.x, 120 - 220) << c.what;
        // Inline positions count from the trigger's own corner: five rows going up start at -206,
        // any list going down at 36.
        EXPECT_EQ(p.y, c.upward ? -c.height - 6 : 30 + 6) << c.what;

        // The portal applies the same rule with 12 pt margins in the host.
        const QRectF inHost(trigger.left(), c.spaceAbove + 12, 120, 30);
        const auto q = DropdownGeometry::portalPlacement(c.rows, inHost, QSizeF(1000, inHost.bottom() + 12 + c.spaceBelow));
        EXPECT_EQ(q.upward, c.upward) << "portal: " << c.what;
        EXPECT_EQ(q.height, c.height) << "portal: " << c.what;
        // Portal positions count from the host's corner instead. Five rows with 400 above have the
        // trigger's top at 412, so the list starts at 412 - 6 - 200 = 206.
        EXPECT_EQ(q.y, c.upward ? inHost.top() - 6 - c.height : inHost.bottom() + 6) << "portal: " << c.what;
    }
}

// An empty rectangle stands for the unknown trigger. Without the floor of 120, no rows and one row
// both give 40, while the cap of 300 still holds for ten rows.
TEST(DropdownGeometry, BeforeTheTriggerIsKnownTheListOpensDownWithoutTheMinimum) {
    for (const auto& [rows, height] : {std::pair{0, 40.0}, std::pair{1, 40.0}, std::pair{2, 80.0}, std::pair{10, 300.0}}) {
        const auto p = DropdownGeometry::inlinePlacement(rows, QRectF(), 800);
        EXPECT_FALSE(p.upward);
        EXPECT_EQ(p.height, height) << rows;
        EXPECT_EQ(p.width, 220);
    }
    // A wide trigger gives a list as wide as itself.
    EXPECT_EQ(DropdownGeometry::inlinePlacement(3, QRectF(10, 10, 300, 30), 800).width, 300);
}

TEST(DropdownGeometry, PortalListStaysInsideANarrowHost) {
    for (double containerWidth : {236.0, 300.0, 500.0}) {
        const QRectF trigger(containerWidth - 60, 40, 50, 30);
        const auto p = DropdownGeometry::portalPlacement(3, trigger, QSizeF(containerWidth, 600));
        EXPECT_GE(p.width, 220) << containerWidth;
        // In the 236 wide host the trigger ends at 226, so lining up the trailing edges would put
        // the list at 6. It is moved to 8 and then ends at 228, exactly 8 from the right.
        EXPECT_GE(p.x, 8) << containerWidth;
        EXPECT_LE(p.x + p.width, containerWidth - 8 + 1e-9) << containerWidth;
        EXPECT_FALSE(p.upward);
        EXPECT_EQ(p.height, 120);
    }
    // Room enough: the trailing edges line up.
    const auto wide = DropdownGeometry::portalPlacement(3, QRectF(600, 40, 200, 30), QSizeF(1000, 600));
    EXPECT_EQ(wide.x + wide.width, 800);
    EXPECT_EQ(wide.width, 220);
    // Narrower than 236: still 220 wide, at 8 from the left.
    const auto narrow = DropdownGeometry::portalPlacement(3, QRectF(150, 40, 40, 30), QSizeF(200, 600));
    EXPECT_EQ(narrow.width, 220);
    // The left margin wins when both cannot be kept: this list ends at 228, beyond the host's
    // width of 200.
    EXPECT_EQ(narrow.x, 8);
}

TEST(AppMenuRow, IdDefaultsToTheTitle) {
    AppMenuRow row(QStringLiteral("Delete"), std::nullopt, true);
    EXPECT_EQ(row.rowId(), QStringLiteral("Delete"));
    row.setRowId(QStringLiteral("del"));
    EXPECT_EQ(row.rowId(), QStringLiteral("del"));
    // After a reset the id follows the title again, including a title set later, so it is not a
    // copy taken at construction.
    row.resetRowId();
    row.setTitle(QStringLiteral("Remove"));
    EXPECT_EQ(row.rowId(), QStringLiteral("Remove"));
}

namespace {

// The first row logs isOpen at the moment its action runs, which shows whether closing came first.
// The sibling comes after the wrapper and starts at y 30, so it would cover the open list if the
// wrapper were not raised.
const char* menuScene = R"(
    import QtQuick
    import Vorquillane
    Item {
        property string log: ""
        Column {
            objectName: "form"
            width: 400
            ZIndexOnDropdownOpen {
                objectName: "wrapper"
                width: 400
                AppDropdownMenu {
                    objectName: "menu"
                    x: 280; width: 120; height: 30
                    selectedID: "b"
                    rows: [
                        AppMenuRow { title: "Alpha"; rowId: "a"; onAction: log += "a:" + menu.isOpen + ";" },
                        AppMenuRow { title: "Bravo"; rowId: "b" },
                        AppMenuRow { title: "Remove"; isDestructive: true; onAction: log += "remove;" }
                    ]
                    Rectangle { width: 120; height: 30; color: "#DDDDDD" }
                    id: menu
                }
            }
            Rectangle { objectName: "sibling"; width: 400; height: 200; color: "#88AACC" }
        }
    })";

}  // namespace

TEST(AppDropdownMenu, OpensInlineChoosesARowAfterClosingAndRaisesItsRow) {
    InlineQmlView view;
    ASSERT_TRUE(view.create(menuScene, 600, 700));
    auto* menu = view.child("menu");
    auto* wrapper = view.child("wrapper");
    ASSERT_TRUE(menu && wrapper);
    QTest::mouseClick(view.window.get(), Qt::LeftButton, {}, QPoint(340, 15));
    ASSERT_TRUE(waitUntil([&] { return menu->property("isOpen").toBool(); }, 3000));
    // z orders an item only among its siblings, so raising the menu inside the wrapper is not
    // enough: the wrapper needs its own z to rise above the rectangle after it.
    EXPECT_EQ(menu->z(), 1000);
    EXPECT_EQ(wrapper->z(), 1);
    const QRectF frame = menu->property("triggerFrame").toRectF();
    EXPECT_EQ(frame, QRectF(280, 0, 120, 30));

    QQuickItem* list = nullptr;
    // The list is looked up afresh on each poll, since it may not exist or have a height right
    // after isOpen changes.
    ASSERT_TRUE(waitUntil([&] {
        list = itemNamed(view.window->contentItem(), "dropdownInlineList");
        return list && list->isVisible() && list->height() > 0;
    }, 3000));
    // Three rows: 120 high (the minimum), 220 wide, trailing edge on the trigger's, 6 below.
    EXPECT_EQ(list->height(), 120);
    EXPECT_EQ(list->width(), 220);
    EXPECT_EQ(list->x(), 120 - 220);
    EXPECT_EQ(list->y(), 36);

    // The first row sits at the top of the card: window y 36 + 20.
    QTest::mouseClick(view.window.get(), Qt::LeftButton, {}, QPoint(300, 56));
    // The log is read without a further wait, so the action has to run along with the closing, not
    // some time later.
    ASSERT_TRUE(waitUntil([&] { return !menu->property("isOpen").toBool(); }, 3000));
    // Closed before the action ran.
    EXPECT_EQ(view.object->property("log").toString(), QStringLiteral("a:false;"));
    EXPECT_EQ(wrapper->z(), 0);
    EXPECT_EQ(menu->z(), 0);

    // Open again and click outside: closes, no action.
    QTest::mouseClick(view.window.get(), Qt::LeftButton, {}, QPoint(340, 15));
    ASSERT_TRUE(waitUntil([&] { return menu->property("isOpen").toBool(); }, 3000));
    QTest::mouseClick(view.window.get(), Qt::LeftButton, {}, QPoint(20, 600));
    ASSERT_TRUE(waitUntil([&] { return !menu->property("isOpen").toBool(); }, 3000));
    EXPECT_EQ(view.object->property("log").toString(), QStringLiteral("a:false;"));
}

TEST(AppDropdownMenu, InAPortalHostTheHostDrawsTheList) {
    InlineQmlView view;
    // The parent clips to x 100 to 300 and y 500 to 600, while the list spans x 80 to 300 and y
    // 536 to 656. Drawn inside that parent, it would be cut on the left and at the bottom.
    ASSERT_TRUE(view.create(R"(
        import QtQuick
        import Vorquillane
        DropdownPortalHost {
            objectName: "host"
            property int removed: 0
            Item {
                objectName: "deep"
                x: 100; y: 500; width: 200; height: 100
                clip: true
                AppDropdownMenu {
                    objectName: "menu"
                    x: 150; width: 50; height: 30
                    emptyMessage: "Nothing here"
                    Rectangle { width: 50; height: 30; color: "#DDDDDD" }
                }
                AppDropdownMenu {
                    objectName: "menu2"
                    y: 40; width: 50; height: 30
                    rows: [ AppMenuRow { title: "Remove"; onAction: removed++ } ]
                    Rectangle { width: 50; height: 30; color: "#BBBBBB" }
                }
            }
        })",
                            500, 660));
    auto* host = qobject_cast<QQuickItem*>(view.object.get());
    auto* menu = view.child("menu");
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->property("portalAvailable").toBool());
    QTest::mouseClick(view.window.get(), Qt::LeftButton, {}, QPoint(275, 515));
    ASSERT_TRUE(waitUntil([&] { return menu->property("isOpen").toBool(); }, 3000));
    // No inline list or catcher: the host draws it, unclipped by the menu's parent.
    auto* overlay = view.child("dropdownPortalOverlay");
    ASSERT_TRUE(overlay);
    EXPECT_TRUE(overlay->isVisible());
    QQuickItem* list = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        list = itemNamed(host, "dropdownPortalList");
        return list && list->height() > 0;
    }, 3000));
    // Trigger at (250, 500, 50, 30) in a 500 × 660 host: below 660 − 530 − 12 = 118
    // is less than min(40, 220)? No: 118 ≥ 40, so downward, 120 high.
    EXPECT_EQ(list->height(), 120);
    EXPECT_EQ(list->width(), 220);
    EXPECT_EQ(list->x(), 300 - 220);
    // The list ends at 656, only 4 from the host's bottom: the minimum of 120 outranks the 118
    // free after the margin.
    EXPECT_EQ(list->y(), 536);

    // A click on the backdrop closes it and the host's overlay goes.
    QTest::mouseClick(view.window.get(), Qt::LeftButton, {}, QPoint(20, 20));
    ASSERT_TRUE(waitUntil([&] { return !menu->property("isOpen").toBool(); }, 3000));
    EXPECT_FALSE(overlay->isVisible());

    // The second menu's row runs its action through the host's card.
    auto* menu2 = view.child("menu2");
    // This trigger ends at 150, so its list is held at x 8 instead of -70 and spans 8 to 228,
    // which the row click at x 100 falls into.
    QTest::mouseClick(view.window.get(), Qt::LeftButton, {}, QPoint(125, 555));
    ASSERT_TRUE(waitUntil([&] { return menu2->property("isOpen").toBool(); }, 3000));
    // Trigger (100, 540, 50, 30): below 660 − 570 − 12 = 78 < 40? no → down? min(40,220)=40 ≤ 78: downward at 576.
    QTest::mouseClick(view.window.get(), Qt::LeftButton, {}, QPoint(100, 576 + 20));
    ASSERT_TRUE(waitUntil([&] { return host->property("removed").toInt() == 1; }, 3000));
    // Checked without a wait: by the time the action has counted, the menu must already be closed.
    EXPECT_FALSE(menu2->property("isOpen").toBool());
}
