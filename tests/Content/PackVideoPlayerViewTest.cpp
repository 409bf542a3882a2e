// The pack screen's video cards in the loaded view: no player exists until
// one is started, the started card holds one, and a card scrolled out of
// sight lets its player go (its first frame shows again).

#include "ItemTree.h"
#include "QmlViewLoader.h"
#include "TestClips.h"
#include "WaitUntil.h"

#include "Content/TemplatePackDetailViewModel.h"

#include <QMediaPlayer>
#include <QString>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// How many video cards hold a player.
int players(QQuickItem* root) {
    int count = 0;
    for (int i = 0; i < 12; ++i) {
        QQuickItem* card = itemNamed(root, QStringLiteral("packAsset-v%1").arg(i).toUtf8().constData());
        QQuickItem* player = card ? itemNamed(card, "packVideoPlayer") : nullptr;
        if (player && qobject_cast<QMediaPlayer*>(player->property("media").value<QObject*>())) ++count;
    }
    return count;
}

TEST(PackVideoPlayerView, OnlyAStartedCardOnScreenHoldsAPlayer) {
    QTemporaryDir folder;
    const QString clip = folder.filePath(QStringLiteral("tall.mp4"));
    ASSERT_TRUE(TestClips::makeVideo(clip, {.seconds = 1, .size = QSize(180, 320), .framesPerSecond = 10}));
    ClipServer server;
    ASSERT_TRUE(server.addFile(clip, "video/mp4"));

    TemplatePackDetailViewModel model;
    RemoteTemplatePackDetail pack;
    pack.id = QStringLiteral("p");
    pack.name = QStringLiteral("Twelve videos");
    for (int i = 0; i < 12; ++i)
        pack.attractScreenVideos.append({QStringLiteral("v%1").arg(i), QStringLiteral("Video %1").arg(i),
                                         QStringLiteral("portrait"), false, server.url(QStringLiteral("tall.mp4")),
                                         std::nullopt, std::nullopt});
    model.setPackID(pack.id);
    model.applyLoaded(pack);
    model.setTab(TemplatePackDetailViewModel::Tab::attractScreen);

    QmlViewLoader loader;
    QString error;
    ASSERT_TRUE(loader.load(QStringLiteral("TemplatePackDetailView"),
                            {{QStringLiteral("model"), QVariant::fromValue<QObject*>(&model)}}, 1000, 700, &error))
        << error.toStdString();
    QQuickItem* root = loader.window()->contentItem();
    EXPECT_EQ(players(root), 0);   // no autoplay: no player at all

    QQuickItem* firstCard = itemNamed(root, "packAsset-v0");
    ASSERT_TRUE(firstCard);
    QQuickItem* play = itemNamed(firstCard, "packVideoPlay");
    ASSERT_TRUE(play);
    const QPoint centre = play->mapToScene(QPointF(play->width() / 2, play->height() / 2)).toPoint();
    QTest::mouseClick(loader.window(), Qt::LeftButton, {}, centre);
    ASSERT_TRUE(waitUntil([&] { return players(root) == 1; }));

    // Scrolled far down: the first card is out of sight and its player goes.
    QObject* scroller = itemNamed(root, "packScroller");
    ASSERT_TRUE(scroller);
    const double bottom = scroller->property("contentHeight").toDouble() - scroller->property("height").toDouble();
    ASSERT_GT(bottom, 700);
    scroller->setProperty("contentY", bottom);
    EXPECT_TRUE(waitUntil([&] { return players(root) == 0; }));
    // Back in sight, the started card plays again.
    scroller->setProperty("contentY", 0.0);
    EXPECT_TRUE(waitUntil([&] { return players(root) == 1; }));
}

}  // namespace
