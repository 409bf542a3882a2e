// The attract screen's layout: column count and width from the window, the
// pictures of each column with their count held to 4–6, and the drift.

#include "Gallery/StationAttractViewModel.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

QList<QUrl> attractURLs(int count) {
    QList<QUrl> urls;
    for (int i = 0; i < count; ++i) urls.append(QUrl(QStringLiteral("https://cdn.example/%1.jpg").arg(i)));
    return urls;
}

QList<int> attractIndexes(const QList<QUrl>& urls) {
    QList<int> out;
    for (const QUrl& url : urls) out.append(url.fileName().section(u'.', 0, 0).toInt());
    return out;
}

}  // namespace

TEST(StationAttractViewModel, ColumnsFillTheWidthWithGapsBetweenAndAtBothSides) {
    const struct {
        double width;
        double gap;
        int columns;
        double columnWidth;
        double headline;
    } cases[] = {
        {700, 10, 3, (700 - 40) / 3.0, 48},   // 700 is not above 700
        {701, 10, 4, (701 - 50) / 4.0, 54},
        {1600, 10, 4, 387.5, 54},
        {320, 0, 3, 320 / 3.0, 48},
        {20, 10, 3, 0, 48},   // narrower than its gaps: no negative width
    };
    for (const auto& c : cases) {
        StationAttractViewModel model;
        model.setGap(c.gap);
        model.setViewSize(QSizeF(c.width, 900));
        EXPECT_EQ(model.columnCount(), c.columns) << c.width;
        EXPECT_DOUBLE_EQ(model.columnWidth(), c.columnWidth) << c.width;
        EXPECT_EQ(model.headlineSize(), c.headline) << c.width;
        if (c.columnWidth > 0)
            EXPECT_DOUBLE_EQ(c.columns * model.columnWidth() + (c.columns + 1) * c.gap, c.width) << c.width;
    }
}

TEST(StationAttractViewModel, EachColumnShowsFourToSixPicturesThreeFurtherAlong) {
    const struct {
        int photos;
        int column;
        QList<int> shown;
    } cases[] = {
        {0, 0, {}},
        {1, 0, {0, 0, 0, 0}},                // fewer than 4 still give 4
        {2, 1, {1, 0, 1, 0}},
        {5, 0, {0, 1, 2, 3, 4}},
        {5, 2, {1, 2, 3, 4, 0}},             // (3 × 2 + j) mod 5
        {6, 3, {3, 4, 5, 0, 1, 2}},
        {40, 0, {0, 1, 2, 3, 4, 5}},         // more than 6 give 6
        {40, 3, {9, 10, 11, 12, 13, 14}},
        {40, -1, {}},
    };
    for (const auto& c : cases) {
        StationAttractViewModel model;
        model.setUrls(attractURLs(c.photos));
        EXPECT_EQ(attractIndexes(model.columnURLs(c.column)), c.shown) << c.photos << " photos, column " << c.column;
        if (c.photos > 0) EXPECT_EQ(model.pictureCount(), qBound(4, c.photos, 6)) << c.photos;
    }
}

TEST(StationAttractViewModel, ColumnsDriftAtTheirSpeedAndWrapWithoutAJump) {
    StationAttractViewModel model;
    model.setGap(10);
    model.setViewSize(QSizeF(1210, 800));   // 4 columns of 290
    model.setUrls(attractURLs(10));              // 6 pictures a column
    const double cycle = 6 * (290.0 + 10);
    EXPECT_DOUBLE_EQ(model.cycleLength(), cycle);
    EXPECT_EQ(QList<double>({model.speed(0), model.speed(1), model.speed(2), model.speed(3)}),
              QList<double>({28, 36, 44, 28}));
    const struct {
        int column;
        double seconds;
        double offset;
    } cases[] = {
        {0, 0, 0},
        {0, 10, -280},                         // even columns move up
        {1, 10, 360 - cycle},                  // odd columns move down
        {2, 10, -440},
        {0, cycle / 28, 0},                    // one whole cycle later: where it started
        {0, cycle / 28 + 1, -28},
        {1, -1, (cycle - 36) - cycle},         // before the epoch still inside one cycle
    };
    for (const auto& c : cases)
        EXPECT_NEAR(model.columnOffset(c.column, c.seconds), c.offset, 1e-6) << c.column << " at " << c.seconds;
    // Without a size the cycle is still at least one point long.
    StationAttractViewModel empty;
    empty.setGap(0);
    EXPECT_GE(empty.cycleLength(), 1.0);
    EXPECT_TRUE(std::isfinite(empty.columnOffset(0, 1e18)));
}
