// The checkerboard behind transparent template backgrounds.

#include "InlineQmlView.h"

#include "UI/CheckerboardView.h"

#include <QPainter>
#include <gtest/gtest.h>

TEST(CheckerboardView, SquaresRowsAndColumns) {
    // The count is the number of whole 12-point squares that fit, plus one, so a side of exactly
    // 12 gives 2 and 24.5 gives 3. Zero and negative sides still give 1.
    const struct {
        QSizeF size;
        int rows;
        int columns;
    } cases[] = {{{30, 20}, 2, 3}, {{0, 0}, 1, 1}, {{12, 12}, 2, 2}, {{11.9, 24.5}, 3, 1}, {{-5, 100}, 9, 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(CheckerboardView::rows(c.size.height()), c.rows) << c.size.height();
        EXPECT_EQ(CheckerboardView::columns(c.size.width()), c.columns) << c.size.width();
    }
    const QColor grey = CheckerboardView::squareColor(0, 0);
    EXPECT_EQ(grey, QColor::fromRgbF(0.88f, 0.88f, 0.88f));
    EXPECT_EQ(CheckerboardView::squareColor(0, 1), QColor(Qt::white));
    EXPECT_EQ(CheckerboardView::squareColor(1, 0), QColor(Qt::white));
    EXPECT_EQ(CheckerboardView::squareColor(1, 1), grey);

    // Drawn: 12-point squares from the top-left, the last column cut by the edge.
    InlineQmlView view;
    ASSERT_TRUE(view.create("import QtQuick\nimport Vorquillane\nCheckerboardView {}", 30, 20));
    const QImage drawn = view.window->grabWindow();
    ASSERT_EQ(drawn.size(), QSize(30, 20));
    // A square is grey where row plus column is even: (29, 11) falls in row 0, column 2, while
    // (29, 19) is one row down and so white.
    const struct {
        QPoint at;
        bool grey;
    } pixels[] = {{{1, 1}, true}, {{13, 1}, false}, {{25, 1}, true}, {{29, 11}, true}, {{1, 13}, false}, {{13, 13}, true}, {{29, 19}, false}};
    // rgb() cuts both colours to 8 bits per channel. The QColor made from 0.88 holds finer steps
    // than an image pixel, so comparing whole QColors could fail.
    for (const auto& p : pixels)
        EXPECT_EQ(drawn.pixelColor(p.at).rgb(), (p.grey ? grey : QColor(Qt::white)).rgb()) << p.at.x() << "," << p.at.y();
}
