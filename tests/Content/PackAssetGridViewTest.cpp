// The pack screen's asset grids: one grid row as a slice of the asset list,
// and the loaded view of a 300-card pack, which holds cards only for the
// rows in sight and one screen either side, and lays the other rows out at
// the height their cards take once made.

#include "ItemTree.h"
#include "QmlViewLoader.h"
#include "TestClips.h"
#include "TestEnvironment.h"
#include "WaitUntil.h"

#include "Content/AdaptiveGrid.h"
#include "Content/PackAssetListModel.h"
#include "Content/PackAssetSlice.h"
#include "Content/TemplatePackDetailViewModel.h"

#include <QAbstractItemModelTester>
#include <QBuffer>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <cmath>

namespace {

QList<PackAssetListModel::Row> numberedRows(int count) {
    QList<PackAssetListModel::Row> rows;
    for (int i = 0; i < count; ++i)
        rows.append({QStringLiteral("a%1").arg(i), QStringLiteral("Card %1").arg(i), QString(), QString(), 9.0 / 16.0});
    return rows;
}

QStringList sliceIds(const PackAssetSlice& slice) {
    QStringList ids;
    for (int r = 0; r < slice.rowCount(); ++r)
        ids.append(slice.index(r, 0).data(PackAssetListModel::AssetIdRole).toString());
    return ids;
}

// The asset cards that exist under `root`, by their ids.
void collectCards(QQuickItem* item, QStringList& ids) {
    if (!item) return;
    if (item->objectName().startsWith(QLatin1String("packAsset-")))
        ids.append(item->objectName().mid(int(qstrlen("packAsset-"))));
    for (QQuickItem* child : item->childItems()) collectCards(child, ids);
}

QStringList cardsIn(QQuickItem* root) {
    QStringList ids;
    collectCards(root, ids);
    return ids;
}

}  // namespace

TEST(PackAssetSlice, HoldsItsRunOfTheListWithItsRolesAndFollowsTheList) {
    PackAssetListModel assets;
    assets.setRows(numberedRows(10));
    PackAssetSlice slice;
    QAbstractItemModelTester tester(&slice, QAbstractItemModelTester::FailureReportingMode::Fatal);
    slice.setAssets(&assets);
    EXPECT_EQ(slice.rowCount(), 0) << "empty until given a length";
    EXPECT_EQ(slice.roleNames(), assets.roleNames());

    slice.setFirst(4);
    QSignalSpy inserted(&slice, &QAbstractItemModel::rowsInserted);
    slice.setLength(3);
    EXPECT_EQ(sliceIds(slice), (QStringList{"a4", "a5", "a6"}));
    ASSERT_EQ(inserted.count(), 1) << "the run's cards come in one insertion";
    EXPECT_EQ(inserted.at(0).at(1).toInt(), 0);
    EXPECT_EQ(inserted.at(0).at(2).toInt(), 2);
    EXPECT_EQ(slice.index(1, 0).data(PackAssetListModel::TitleRole).toString(), QStringLiteral("Card 5"));

    // The last row of a grid is short.
    slice.setFirst(8);
    EXPECT_EQ(sliceIds(slice), (QStringList{"a8", "a9"}));
    QSignalSpy removed(&slice, &QAbstractItemModel::rowsRemoved);
    slice.setLength(0);
    EXPECT_EQ(slice.rowCount(), 0);
    EXPECT_EQ(removed.count(), 1);
    slice.setLength(-2);
    EXPECT_EQ(slice.length(), 0);

    // A new list shows through.
    slice.setFirst(0);
    slice.setLength(2);
    QList<PackAssetListModel::Row> renamed = numberedRows(3);
    renamed[1].id = QStringLiteral("b1");
    assets.setRows(renamed);
    EXPECT_EQ(sliceIds(slice), (QStringList{"a0", "b1"}));
    assets.setRows({});
    EXPECT_EQ(slice.rowCount(), 0);
}

TEST(PackAssetGrid, AThreeHundredCardPackHoldsOnlyTheCardsNearTheViewAndKeepsItsLayout) {
    // One small picture serves every card; portrait and landscape mixed, so
    // that rows take the height of their tallest card.
    QImage picture(18, 32, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(picture.save(&buffer, "PNG"));
    ClipServer server;
    server.add(QStringLiteral("start.png"), png, "image/png");

    RemoteTemplatePackDetail pack;
    pack.id = QStringLiteral("big");
    pack.name = QStringLiteral("Three hundred");
    for (int i = 0; i < 300; ++i)
        pack.startScreenImages.append({QStringLiteral("s%1").arg(i),
                                       i % 7 == 3 ? QStringLiteral("landscape") : QStringLiteral("portrait"),
                                       server.url(QStringLiteral("start.png"))});
    TemplatePackDetailViewModel model;
    model.setPackID(pack.id);
    model.applyLoaded(pack);
    model.setTab(TemplatePackDetailViewModel::Tab::startScreen);

    QmlViewLoader loader;
    QString error;
    ASSERT_TRUE(loader.load(QStringLiteral("TemplatePackDetailView"),
                            {{QStringLiteral("model"), QVariant::fromValue<QObject*>(&model)}}, 1000, 700, &error))
        << error.toStdString();
    QQuickItem* root = loader.window()->contentItem();
    QQuickItem* scroller = itemNamed(root, "packScroller");
    ASSERT_TRUE(scroller);
    const double viewport = scroller->height();
    ASSERT_GT(viewport, 300);
    const int columns = AdaptiveGrid::columns(scroller->width() - 48, 220, 16);
    ASSERT_GE(columns, 2);
    const double laidOut = scroller->property("contentHeight").toDouble();

    QQuickItem* first = itemNamed(root, "packAsset-s0");
    ASSERT_TRUE(first);
    // The shortest row pitch, to bound how many rows fit into three screens.
    const double pitch = first->height() + 16;
    const int bound = columns * (int(std::ceil(3 * viewport / pitch)) + 1);
    // Every card made lies in sight or within a screen of it (a row is kept
    // while any of it is); a full row is in sight.
    const auto expectNear = [&](const char* where, const QString& inSight) {
        const QStringList made = cardsIn(root);
        EXPECT_LE(made.size(), bound) << where;
        int inView = 0;
        for (const QString& id : made) {
            QQuickItem* card = itemNamed(root, QStringLiteral("packAsset-") + id);
            ASSERT_TRUE(card);
            const double top = card->mapToItem(scroller, QPointF(0, 0)).y();
            EXPECT_LE(top, 2 * viewport) << where << ": " << id.toStdString();
            EXPECT_GE(top + 2 * pitch, -viewport) << where << ": " << id.toStdString();
            if (top < viewport && top + card->height() > 0) ++inView;
        }
        EXPECT_GE(inView, columns) << where;
        EXPECT_TRUE(inSight.isEmpty() || made.contains(inSight)) << where << ": " << inSight.toStdString();
    };
    expectNear("at the top", QStringLiteral("s0"));
    EXPECT_FALSE(cardsIn(root).contains(QStringLiteral("s299")));
    EXPECT_FALSE(cardsIn(root).contains(QStringLiteral("s150")));

    // Halfway down: the rows there, none from the top.
    const double bottom = laidOut - viewport;
    ASSERT_GT(bottom, 4 * viewport);
    scroller->setProperty("contentY", bottom / 2);
    ASSERT_TRUE(waitUntil([&] { return !cardsIn(root).contains(QStringLiteral("s0")); }));
    expectNear("halfway", QString());
    EXPECT_FALSE(cardsIn(root).contains(QStringLiteral("s299")));

    // At the end: the last card, and the layout never moved as rows filled in.
    scroller->setProperty("contentY", bottom);
    ASSERT_TRUE(waitUntil([&] { return cardsIn(root).contains(QStringLiteral("s299")); }));
    expectNear("at the end", QStringLiteral("s299"));
    loader.grab();
    EXPECT_NEAR(scroller->property("contentHeight").toDouble(), laidOut, 0.5)
        << "rows were laid out at the height their cards take";

    // Another tab holds no cards of this one.
    model.setTab(TemplatePackDetailViewModel::Tab::overlays);
    ASSERT_TRUE(waitUntil([&] { return cardsIn(root).isEmpty(); }));
    EXPECT_TRUE(TestEnvironment::takeWarnings().isEmpty());
}
