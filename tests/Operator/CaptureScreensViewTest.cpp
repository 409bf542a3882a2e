// The capture screens' views where the layout is the behaviour: the gallery
// e-mail screen opens at its top, both capture grids make tiles only for what
// is on screen however many captures there are and still reach the last one,
// a capture tile makes only the marks it shows, and a client name of 10 kB
// stays one elided line inside its menu.

#include "QmlViewLoader.h"
#include "TestEnvironment.h"
#include "ViewFixtures.h"
#include "WaitUntil.h"

#include "Model/ClientOptions.h"
#include "Model/RemoteEvent.h"
#include "Operator/EventCapturesTabModel.h"
#include "Operator/OfflineBannerModel.h"
#include "Operator/SendGalleryEmailNowModel.h"
#include "Service/EventStore.h"
#include "Service/NetworkStatus.h"

#include <QCoreApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// `count` photo captures; their pictures are on a closed port, so nothing
// arrives and nothing is fetched from outside.
QList<EventMedia> captureViewMany(int count) {
    QList<EventMedia> media;
    const QDateTime start(QDate(2026, 5, 2), QTime(18, 0), Qt::UTC);
    for (int i = 0; i < count; ++i) {
        EventMedia item;
        item.id = QStringLiteral("capture-%1").arg(i);
        item.mediaType = i % 7 == 3 ? QStringLiteral("gif") : QStringLiteral("photo");
        item.url = QStringLiteral("http://127.0.0.1:9/%1.jpg").arg(i);
        item.createdAt = start.addSecs(i).toString(Qt::ISODate);
        media.append(item);
    }
    return media;
}

BoothEvent captureViewEvent() {
    BoothEvent event;
    event.name = QStringLiteral("Summer Gala");
    event.boothType = QStringLiteral("DSLR");
    event.serverID = QStringLiteral("evt");
    return event;
}

// The delegates a grid holds now, by their object names' prefix.
int captureViewTilesHeld(QQuickItem* grid, const QString& prefix) {
    auto* content = grid->property("contentItem").value<QQuickItem*>();
    if (!content) return -1;
    int count = 0;
    for (QQuickItem* child : content->childItems())
        if (child->objectName().startsWith(prefix)) ++count;
    return count;
}

// Scrolls `grid` to its end and gives whether the tile named `last` is then
// made and on screen.
bool captureViewReachesLast(const QmlViewLoader& loader, QQuickItem* grid, const QString& last) {
    QMetaObject::invokeMethod(grid, "positionViewAtEnd");
    runEventLoopFor(100);
    QQuickItem* tile = loader.item(last);
    if (!tile) return false;
    const QRectF inGrid = tile->mapRectToItem(grid, QRectF(0, 0, tile->width(), tile->height()));
    return inGrid.top() >= -1 && inGrid.bottom() <= grid->height() + 1;
}

// The item named `name` anywhere in the window, popups included.
QQuickItem* captureViewFind(QQuickItem* under, const QString& name) {
    for (QQuickItem* child : under->childItems()) {
        if (child->objectName() == name) return child;
        if (QQuickItem* found = captureViewFind(child, name)) return found;
    }
    return nullptr;
}

TEST(CaptureScreensView, TheGalleryScreenOpensAtItsTop) {
    for (const char* name : {"gallery-email", "gallery-email-sent", "gallery-email-no-clients"}) {
        SCOPED_TRACE(name);
        const std::unique_ptr<ViewFixture> fixture = ViewFixtures::make(QString::fromLatin1(name));
        ASSERT_TRUE(fixture);
        QmlViewLoader loader;
        QString error;
        ASSERT_TRUE(loader.load(fixture->view, fixture->properties, 1200, 800, &error)) << error.toStdString();
        // Let the pictures and the header's late sizes come in.
        runEventLoopFor(800);
        QQuickItem* page = loader.item(QStringLiteral("galleryPage"));
        ASSERT_NE(page, nullptr);
        EXPECT_DOUBLE_EQ(page->property("contentY").toDouble(), page->property("originY").toDouble());
        QQuickItem* section = loader.item(QStringLiteral("captureDisplaySection"));
        ASSERT_NE(section, nullptr);
        const QPointF top = section->mapToItem(page, QPointF(0, 0));
        EXPECT_GE(top.y(), 0);
        EXPECT_LT(top.y(), 60);
    }
}

TEST(CaptureScreensView, FiveThousandCapturesMakeOnlyTheTilesOnScreen) {
    EventStore store;
    NetworkStatus network(QUrl(QStringLiteral("http://127.0.0.1:9")), {});
    {
        EventCapturesTabModel tab;
        tab.open(&store, captureViewEvent(), nullptr, &network);
        tab.applyLoad(captureViewMany(5000), QString());
        QmlViewLoader loader;
        QString error;
        ASSERT_TRUE(loader.load(QStringLiteral("EventCapturesTab"), {{"model", QVariant::fromValue<QObject*>(&tab)}},
                                1200, 800, &error))
            << error.toStdString();
        QQuickItem* grid = loader.item(QStringLiteral("capturesGrid"));
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(tab.title(), QStringLiteral("5000 captures"));
        const int held = captureViewTilesHeld(grid, QStringLiteral("captureTile"));
        EXPECT_GT(held, 0);
        EXPECT_LT(held, 60);
        EXPECT_TRUE(captureViewReachesLast(loader, grid, QStringLiteral("captureTile4999")));
        EXPECT_LT(captureViewTilesHeld(grid, QStringLiteral("captureTile")), 60);
    }
    {
        SendGalleryEmailNowModel gallery;
        gallery.open(&store, captureViewEvent());
        gallery.applyDocument(std::nullopt);
        gallery.applyMedia(captureViewMany(5000));
        gallery.applyClients(std::nullopt);
        gallery.finishLoading();
        QmlViewLoader loader;
        QString error;
        ASSERT_TRUE(loader.load(QStringLiteral("SendGalleryEmailNowView"),
                                {{"model", QVariant::fromValue<QObject*>(&gallery)}}, 1200, 800, &error))
            << error.toStdString();
        QQuickItem* page = loader.item(QStringLiteral("galleryPage"));
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(gallery.countText(), QStringLiteral("5000 Captures"));
        const int held = captureViewTilesHeld(page, QStringLiteral("galleryTile"));
        EXPECT_GE(held, 0);
        EXPECT_LT(held, 80);
        EXPECT_TRUE(captureViewReachesLast(loader, page, QStringLiteral("galleryTile4999")));
        EXPECT_LT(captureViewTilesHeld(page, QStringLiteral("galleryTile")), 80);
    }
}

TEST(CaptureScreensView, ATenKilobyteClientNameIsOneElidedLine) {
    EventStore store;
    SendGalleryEmailNowModel gallery;
    gallery.open(&store, captureViewEvent());
    gallery.applyDocument(std::nullopt);
    gallery.applyMedia(captureViewMany(3));
    const QString longName = QString(10 * 1024, u'W');
    const ClientOption client{QStringLiteral("c1"), longName, QStringLiteral("long@example.com")};
    gallery.applyClients(ClientOptions{client, {client}});
    gallery.finishLoading();
    gallery.chooseClient(0);
    ASSERT_EQ(gallery.clientPickerText(), longName);

    QmlViewLoader loader;
    QString error;
    ASSERT_TRUE(loader.load(QStringLiteral("SendGalleryEmailNowView"),
                            {{"model", QVariant::fromValue<QObject*>(&gallery)}}, 1200, 800, &error))
        << error.toStdString();
    QQuickItem* picker = loader.item(QStringLiteral("clientPicker"));
    QQuickItem* text = loader.item(QStringLiteral("clientPickerText"));
    ASSERT_TRUE(picker && text);
    EXPECT_LE(picker->width(), 1200);
    EXPECT_LE(text->mapRectToItem(picker, QRectF(0, 0, text->width(), text->height())).right(), picker->width());
    EXPECT_TRUE(text->property("truncated").toBool());
    EXPECT_EQ(text->property("lineCount").toInt(), 1);
    EXPECT_LE(loader.item(QStringLiteral("galleryPage"))->property("contentWidth").toDouble(), 1200);

    // The menu's entries: each one line inside the menu.
    QMetaObject::invokeMethod(picker, "clicked");
    runEventLoopFor(300);
    QQuickItem* option = captureViewFind(loader.window()->contentItem(), QStringLiteral("clientOption1"));
    ASSERT_NE(option, nullptr);
    auto* label = option->property("contentItem").value<QQuickItem*>();
    ASSERT_NE(label, nullptr);
    EXPECT_LE(option->width(), picker->width());
    EXPECT_TRUE(label->property("truncated").toBool());
    EXPECT_EQ(label->property("lineCount").toInt(), 1);
}

// The Captures tab of `captures`, online, in a 1200 × 800 window.
struct CapturesTabView {
    EventStore store;
    NetworkStatus network{QUrl(QStringLiteral("http://127.0.0.1:9")), {}};
    EventCapturesTabModel tab;
    QmlViewLoader loader;

    bool load(const QList<EventMedia>& captures, QString* error) {
        network.setIsOnline(true);
        tab.open(&store, captureViewEvent(), nullptr, &network);
        tab.applyLoad(captures, QString());
        return loader.load(QStringLiteral("EventCapturesTab"), {{"model", QVariant::fromValue<QObject*>(&tab)}}, 1200,
                           800, error);
    }
};

}  // namespace

// Going offline shows the banner over the toolbar, as tall as its text and
// its margins, without the layout feeding back on itself.
TEST(CaptureScreensView, TheOfflineBannerTakesItsTextsHeight) {
    CapturesTabView view;
    QString error;
    ASSERT_TRUE(view.load(captureViewMany(3), &error)) << error.toStdString();
    QQuickItem* banner = view.loader.item(QStringLiteral("offlineBanner"));
    ASSERT_NE(banner, nullptr);
    EXPECT_FALSE(banner->isVisible());
    EXPECT_EQ(banner->height(), 0);
    TestEnvironment::takeWarnings();

    view.network.setIsOnline(false);
    runEventLoopFor(50);
    EXPECT_TRUE(banner->isVisible());
    auto* text = banner->childItems().value(0);
    ASSERT_NE(text, nullptr);
    EXPECT_GT(text->implicitHeight(), 0);
    EXPECT_EQ(banner->height(), text->implicitHeight() + 16);
    EXPECT_EQ(text->width(), banner->width() - 28);
    EXPECT_TRUE(TestEnvironment::takeWarnings().isEmpty());
    // The sentence of the other event tabs: what still works on this computer.
    EXPECT_EQ(text->property("text").toString(), OfflineBannerModel::text());
    EXPECT_FALSE(text->property("text").toString().contains(QStringLiteral("AirDrop")));
}

// A tile makes its marks (the preview's play mark, the video's play icon,
// the type tag, the selection mark, the selected tile's accent border) only
// while it shows them: a photo's tile makes none of them, selection mode adds
// a mark to every tile and the border to the selected one.
TEST(CaptureScreensView, ATileMakesOnlyTheMarksItShows) {
    QList<EventMedia> media = captureViewMany(4);
    const char* types[] = {"photo", "gif", "video", "boomerang"};
    for (int i = 0; i < 4; ++i) media[i].mediaType = QString::fromLatin1(types[i]);
    media[2].url = QStringLiteral("http://127.0.0.1:9/clip.mp4");
    media[2].previewUrl = QStringLiteral("http://127.0.0.1:9/clip.jpg");
    CapturesTabView view;
    QString error;
    ASSERT_TRUE(view.load(media, &error)) << error.toStdString();
    QList<QQuickItem*> tiles;
    for (int i = 0; i < 4; ++i) tiles.append(view.loader.item(QStringLiteral("captureTile%1").arg(i)));
    ASSERT_FALSE(tiles.contains(nullptr));
    const auto made = [](QQuickItem* tile, const char* mark) {
        return tile->findChild<QQuickItem*>(QString::fromLatin1(mark)) != nullptr;
    };
    const auto contentMade = [&] {
        return std::all_of(tiles.begin(), tiles.end(), [&](QQuickItem* tile) {
            auto* content = tile->findChild<QQuickItem*>(QStringLiteral("tileContent"));
            return content && content->property("item").value<QQuickItem*>();
        });
    };
    ASSERT_TRUE(waitUntil(contentMade, 10000));
    int marked = 0;
    for (QQuickItem* tile : tiles) {
        const QString type = tile->property("tag").toString();
        EXPECT_EQ(made(tile, "tilePlayIcon"), tile->property("playIcon").toBool()) << qPrintable(type);
        EXPECT_EQ(made(tile, "tilePreviewPlay"), tile->property("previewPlay").toBool()) << qPrintable(type);
        EXPECT_EQ(made(tile, "tileTag"), !type.isEmpty()) << qPrintable(type);
        EXPECT_FALSE(made(tile, "tileSelectionMark"));
        marked += made(tile, "tilePlayIcon") + made(tile, "tilePreviewPlay") + made(tile, "tileTag");
    }
    EXPECT_FALSE(made(tiles[0], "tilePlayIcon") || made(tiles[0], "tilePreviewPlay") || made(tiles[0], "tileTag"));
    EXPECT_EQ(marked, 4);   // the three tags and the video's preview play mark

    view.tab.startSelecting();
    runEventLoopFor(50);
    for (QQuickItem* tile : tiles) EXPECT_TRUE(made(tile, "tileSelectionMark"));
    for (QQuickItem* tile : tiles) EXPECT_FALSE(made(tile, "tileAccentBorder"));
    view.tab.tileTapped(1);
    runEventLoopFor(50);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(made(tiles[i], "tileAccentBorder"), i == 1) << i;
    view.tab.cancelSelecting();
    runEventLoopFor(50);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QQuickItem* tile : tiles) EXPECT_FALSE(made(tile, "tileSelectionMark") || made(tile, "tileAccentBorder"));
}
