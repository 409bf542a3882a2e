// The effect cards' tile list as a model: its roles, and a new choice or new
// previews changing only the rows they touch.

#include "Settings/EffectTileListModel.h"

#include <QAbstractItemModelTester>
#include <QImage>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// Feeds tiles, selections and thumbnails to the model and works out from its dataChanged signals
// which rows were touched. The helper expands each signal's range, both ends included, and merges
// the rows into one set, so it does not matter how the model groups its signals. One signal from
// row 0 to row 2 gives {0, 1, 2}, while separate signals for rows 0 and 2 give {0, 2}.
QSet<int> changedRows(const QSignalSpy& spy) {
    QSet<int> rows;
    for (const QList<QVariant>& call : spy)
        for (int row = call.at(0).toModelIndex().row(); row <= call.at(1).toModelIndex().row(); ++row) rows.insert(row);
    return rows;
}

TEST(EffectTileListModel, AChoiceOrNewPreviewsChangeOnlyTheRowsTheyTouch) {
    EffectTileListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setTiles({{"a", "Mono", {}}, {"b", "Noir", {"https://x.test/1.png", ""}}, {"c", "Warm", {}}});
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.data(model.index(1), EffectTileListModel::NameRole), "Noir");
    // The empty URL still counts, so positions in the list are kept.
    EXPECT_EQ(model.data(model.index(1), EffectTileListModel::StickerUrlsRole).toStringList().size(), 2);

    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.setSelected({"a"});
    // Replaces the selection: row 0 goes off and row 2 on, while row 1 stays out.
    model.setSelected({"c"});
    EXPECT_EQ(changedRows(changed), (QSet<int>{0, 2}));
    EXPECT_TRUE(model.data(model.index(2), EffectTileListModel::SelectedRole).toBool());
    EXPECT_FALSE(model.data(model.index(0), EffectTileListModel::SelectedRole).toBool());

    changed.clear();
    QImage preview(4, 4, QImage::Format_RGB32);
    preview.fill(Qt::red);
    model.setThumbnails({{"b", preview}});
    EXPECT_EQ(changedRows(changed), QSet<int>{1});
    EXPECT_TRUE(model.data(model.index(1), EffectTileListModel::HasThumbnailRole).toBool());
    EXPECT_FALSE(model.data(model.index(0), EffectTileListModel::HasThumbnailRole).toBool());
    changed.clear();
    model.setThumbnails({{"b", preview}});
    EXPECT_EQ(changed.count(), 0) << "the same previews change nothing";
}

}  // namespace
