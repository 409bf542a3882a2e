/*
 * Checks the layout arithmetic of AdaptiveColumns and WrapLayout, first through their static
 * measure and place functions with plain numbers, then through the QML items in a live scene.
 * WrapLayout receives finished child sizes, while AdaptiveColumns first settles a column width and
 * then asks a callback for each child's height at that width. In the static tests fixedHeights
 * plays that callback. The scene test builds on the same rules and adds what only items have:
 * visibility, implicit sizes, wrapping text and a layout that runs again after a property changes.
 */
#include "InlineQmlView.h"
#include "UI/AdaptiveColumns.h"
#include "UI/WrapLayout.h"
#include "WaitUntil.h"

#include <QQuickItem>
#include <gtest/gtest.h>

namespace {

// Children whose height does not depend on the width they get.
AdaptiveColumns::HeightAt fixedHeights(QList<double> heights, QList<double>* widthsAsked = nullptr) {
    // The heights are copied into the function, but the list of asked widths is held by pointer,
    // so it must outlive every call. The index is not checked here: with an empty list the
    // callback must never be called.
    return [heights, widthsAsked](qsizetype i, double width) {
        if (widthsAsked) widthsAsked->append(width);
        return heights[i];
    };
}

}  // namespace

// At or above minWidth a column is half of what the spacing leaves, whatever the number of
// children: 1000 gives (1000 - 20) / 2 = 490 even for three. Below it each child gets the whole
// width.
TEST(AdaptiveColumns, MeasuresSideBySideOrStacked) {
    const AdaptiveColumns::Rules rules{.minWidth = 600, .spacing = 20, .stackedSpacing = 12};
    const struct {
        const char* what;
        std::optional<double> proposed;
        QList<double> heights;
        QSizeF expected;
        // The -1 in the rows without children is never compared, because no child means no height
        // query.
        double widthAsked;
    } cases[] = {
        {"open width: minWidth, side by side", std::nullopt, {100, 140}, {600, 140}, 290},
        {"exactly minWidth: side by side", 600.0, {100, 140}, {600, 140}, 290},
        {"one point less: stacked", 599.0, {100, 140}, {599, 100 + 12 + 140}, 599},
        {"wide: tallest child", 1000.0, {100, 140, 90}, {1000, 140}, 490},
        {"stacked with one child: its height", 300.0, {100}, {300, 100}, 300},
        {"no children side by side: 0 high", 800.0, {}, {800, 0}, -1},
        {"no children stacked: 0 high", 200.0, {}, {200, 0}, -1},
        {"no children, open width", std::nullopt, {}, {600, 0}, -1},
    };
    for (const auto& c : cases) {
        // A fresh list for each case keeps widths from an earlier case out of the check below.
        QList<double> asked;
        const QSizeF size =
            AdaptiveColumns::measure(rules, c.proposed, c.heights.size(), fixedHeights(c.heights, &asked));
        EXPECT_EQ(size, c.expected) << c.what;
        for (double width : asked) EXPECT_EQ(width, c.widthAsked) << c.what;
    }
}

TEST(AdaptiveColumns, PlacesColumnsAndStacks) {
    const AdaptiveColumns::Rules rules{.minWidth = 600, .spacing = 20, .stackedSpacing = 12};
    const auto side = AdaptiveColumns::place(rules, QRectF(10, 5, 700, 200), 3, fixedHeights({100, 140, 90}));
    // Stops the test before the indexing below could run past a shorter list.
    ASSERT_EQ(side.size(), 3);
    // (700 - 20) / 2 = 340, so the step from one column to the next is 340 + 20 = 360.
    EXPECT_EQ(side[0], QRectF(10, 5, 340, 100));
    EXPECT_EQ(side[1], QRectF(370, 5, 340, 140));
    // A third child goes further right by the same step, beyond the bounds.
    EXPECT_EQ(side[2], QRectF(730, 5, 340, 90));

    const auto stacked = AdaptiveColumns::place(rules, QRectF(10, 5, 400, 400), 3, fixedHeights({100, 140, 90}));
    EXPECT_EQ(stacked[0], QRectF(10, 5, 400, 100));
    // 5 + 100 + 12 = 117, and the next child starts at 117 + 140 + 12 = 269.
    EXPECT_EQ(stacked[1], QRectF(10, 117, 400, 140));
    EXPECT_EQ(stacked[2], QRectF(10, 269, 400, 90));
}

// A row is as high as its tallest child, and the line gap stands only between rows. Width 0
// therefore gives four rows and three gaps, with no blank row before the first child. A row may
// fill the width exactly: 100 + 8 + 92 = 200 stays together.
TEST(WrapLayout, MeasuresRows) {
    const QList<QSizeF> chips = {{100, 30}, {80, 40}, {120, 30}, {60, 20}};
    const struct {
        const char* what;
        QList<QSizeF> sizes;
        std::optional<double> proposed;
        QSizeF expected;
    } cases[] = {
        // 100 + 8 + 80 = 188; + 8 + 120 = 316 > 250: second row 120 + 8 + 60.
        {"two rows", chips, 250.0, {250, 40 + 10 + 30}},
        {"open width: one row, no trailing gap", chips, std::nullopt, {100 + 80 + 120 + 60 + 3 * 8, 40}},
        {"a given width is answered even when less is needed", chips, 2000.0, {2000, 40}},
        {"width 0: a row each", chips, 0.0, {0, 30 + 40 + 30 + 20 + 3 * 10}},
        {"no children", {}, 300.0, {300, 0}},
        {"no children, open width", {}, std::nullopt, {0, 0}},
        {"a child wider than the width sits alone", {{50, 10}, {500, 20}, {50, 10}}, 200.0, {200, 10 + 20 + 10 + 2 * 10}},
        {"fits exactly: no wrap", {{100, 10}, {92, 10}}, 200.0, {200, 10}},
    };
    for (const auto& c : cases) EXPECT_EQ(WrapLayout::measure(c.sizes, c.proposed, 8, 10), c.expected) << c.what;
}

TEST(WrapLayout, PlacesRowsTopAligned) {
    const QList<QSizeF> chips = {{100, 30}, {80, 40}, {120, 30}, {60, 20}, {300, 25}};
    // The rectangle's height of 0 does not limit the rows; its corner (5, 7) offsets every point.
    const QList<QPointF> points = WrapLayout::place(chips, QRectF(5, 7, 250, 0), 8, 10);
    ASSERT_EQ(points.size(), 5);
    EXPECT_EQ(points[0], QPointF(5, 7));
    EXPECT_EQ(points[1], QPointF(113, 7));   // same row, top-aligned though shorter
    EXPECT_EQ(points[2], QPointF(5, 57));    // 7 + 40 + 10
    EXPECT_EQ(points[3], QPointF(133, 57));
    EXPECT_EQ(points[4], QPointF(5, 97));    // 57 + 30 + 10; overflows alone
}

TEST(FlowLayouts, ContainersPlaceChildItemsOfKnownSize) {
    InlineQmlView view;
    ASSERT_TRUE(view.create(R"(
        import QtQuick
        import Vorquillane
        Item {
            WrapLayout {
                objectName: "wrap"
                width: 250
                spacing: 8
                lineSpacing: 10
                Rectangle { objectName: "c0"; implicitWidth: 100; implicitHeight: 30 }
                Rectangle { objectName: "c1"; implicitWidth: 80; implicitHeight: 40 }
                Rectangle { objectName: "hidden"; visible: false; implicitWidth: 500; implicitHeight: 500 }
                Rectangle { objectName: "c2"; implicitWidth: 120; implicitHeight: 30 }
            }
            WrapLayout {
                objectName: "openWrap"
                y: 200
                spacing: 8
                Repeater {
                    model: 3
                    Rectangle { implicitWidth: 50; implicitHeight: 20 }
                }
            }
            AdaptiveColumns {
                objectName: "columns"
                y: 300
                width: 700
                minWidth: 600
                spacing: 20
                stackedSpacing: 12
                Rectangle { objectName: "left"; implicitHeight: 100 }
                Text { objectName: "right"; wrapMode: Text.Wrap; text: "word ".repeat(200) }
            }
        })",
                            800, 800));
    auto* wrap = view.child("wrap");
    auto* c2 = view.child("c2");
    ASSERT_TRUE(wrap && c2);
    // The invisible child takes no room. If it counted, its own row of 500 plus the gap of 10
    // would push c2 from y 50 to 560.
    EXPECT_EQ(wrap->implicitHeight(), 40 + 10 + 30);
    EXPECT_EQ(view.child("c1")->position(), QPointF(108, 0));
    EXPECT_EQ(c2->position(), QPointF(0, 50));
    EXPECT_EQ(c2->size(), QSizeF(120, 30));

    // The Repeater itself is not laid out; an open width measures one row.
    auto* openWrap = view.child("openWrap");
    EXPECT_EQ(openWrap->width(), 3 * 50 + 2 * 8);
    EXPECT_EQ(openWrap->height(), 20);

    // A new child of a known size wraps onto the next row at the next polish.
    c2->setImplicitWidth(200);
    // At 200 wide c2 still fits the second row, so the new total comes from c1 raising the first
    // row from 40 to 60.
    view.child("c1")->setImplicitHeight(60);
    // The height is still 80 until the layout runs again, so the old state cannot satisfy this
    // wait.
    ASSERT_TRUE(waitUntil([&] { return wrap->implicitHeight() == 60 + 10 + 30; }, 3000));

    auto* columns = view.child("columns");
    auto* left = view.child("left");
    auto* right = view.child("right");
    // The Rectangle sets no width of its own; the 340 comes from the container.
    EXPECT_EQ(left->width(), 340);
    EXPECT_EQ(right->x(), 360);
    EXPECT_EQ(right->width(), 340);
    // The text wraps at its column width and the container is as high as it.
    EXPECT_GT(right->height(), 100);
    EXPECT_EQ(columns->height(), right->height());

    // Narrower than minWidth: stacked, the text measured at the whole width.
    columns->setWidth(400);
    // Side by side both children have y 0, so a positive y shows that the stacked layout has been
    // applied.
    ASSERT_TRUE(waitUntil([&] { return right->y() > 0; }, 3000));
    EXPECT_EQ(right->y(), 100 + 12);
    EXPECT_EQ(right->width(), 400);
    // The text's height is read from the item, not written as a number, since it depends on the
    // font in use.
    EXPECT_EQ(columns->height(), 100 + 12 + right->height());
}
