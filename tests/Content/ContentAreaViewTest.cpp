// The content hub's view against the real stand-in service: the sidebar
// highlights the section shown, a row press replaces the screen by a new one
// that loads afresh, and a sheet opened from a screen shows its controls.

#include "ItemTree.h"
#include "QmlViewLoader.h"
#include "SignedInStoreTest.h"
#include "WaitUntil.h"

#include "Content/ContentSection.h"
#include "Content/StickerSetsScreenModel.h"
#include "ContentHubStoreOptions.h"
#include "Service/ContentStore.h"
#include "UI/AppTheme.h"

#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class ContentAreaViewTest : public SignedInStoreTest {
protected:
    void SetUp() override {
        startSignedIn({.demo = true, .tls = true, .accessLog = true});
        content = std::make_unique<ContentStore>(contentHubStoreOptions(client.get()));
    }
    void TearDown() override {
        loader.reset();
        content.reset();
        SignedInStoreTest::TearDown();
    }

    bool open(ContentSection section) {
        loader = std::make_unique<QmlViewLoader>();
        QString error;
        const bool loaded = loader->load(
            "ContentAreaView",
            {{"store", QVariant::fromValue<QObject*>(content.get())}, {"initialSection", int(section)}}, 1200, 800,
            &error);
        EXPECT_TRUE(loaded) << error.toStdString();
        return loaded;
    }
    QQuickItem* item(const QString& name) const { return itemNamed(loader->window()->contentItem(), name); }
    void click(QQuickItem* target) const {
        ASSERT_TRUE(target);
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(loader->window(), Qt::LeftButton, {}, centre.toPoint());
    }
    StickerSetsScreenModel* stickerModel() const {
        QQuickItem* screen = item("stickerSetsScreen");
        return screen ? screen->property("screenModel").value<StickerSetsScreenModel*>() : nullptr;
    }
    int stickerFetches() const { return service->countRequests("GET", "/api/v1/device/sticker-sets"); }

    std::unique_ptr<ContentStore> content;
    std::unique_ptr<QmlViewLoader> loader;
};

TEST_F(ContentAreaViewTest, TheSidebarHighlightsTheSectionShown) {
    ASSERT_TRUE(open(ContentSection::stickerSets));
    ASSERT_TRUE(item("stickerSetsScreen"));
    for (int row = 0; row < 4; ++row) {
        QQuickItem* sidebarRow = item(QStringLiteral("contentSidebarRow_%1").arg(row));
        ASSERT_TRUE(sidebarRow);
        EXPECT_EQ(sidebarRow->property("selected").toBool(), row == 2) << row;
        EXPECT_EQ(sidebarRow->width(), 220 - 24);
    }
}

TEST_F(ContentAreaViewTest, SwitchingSectionsMakesANewScreenThatLoadsAgain) {
    ASSERT_TRUE(open(ContentSection::stickerSets));
    ASSERT_TRUE(waitUntil([&] { return stickerModel() && !stickerModel()->loading(); }));
    EXPECT_EQ(stickerFetches(), 1);
    // A card's grid row is there once the list came.
    ASSERT_TRUE(waitUntil([&] { return item("stickerSetTitle") != nullptr; }));

    click(item("contentSidebarRow_3"));
    ASSERT_TRUE(waitUntil([&] { return item("filtersScreen") != nullptr; }));
    EXPECT_EQ(item("stickerSetsScreen"), nullptr);

    // The loader makes the new screen within the press, before the event
    // loop can take the list's answer: its spinner is read there.
    click(item("contentSidebarRow_2"));
    StickerSetsScreenModel* fresh = stickerModel();
    ASSERT_TRUE(fresh);
    EXPECT_TRUE(fresh->loading()) << "a new screen starts with its spinner";
    ASSERT_TRUE(waitUntil([&] { return !fresh->loading(); }));
    EXPECT_EQ(stickerFetches(), 2);

    // The row of the section shown changes nothing.
    click(item("contentSidebarRow_2"));
    QTest::qWait(50);
    EXPECT_EQ(stickerModel(), fresh);
    EXPECT_EQ(stickerFetches(), 2);
}

TEST_F(ContentAreaViewTest, TheAddTileOpensTheCreationSheet) {
    ASSERT_TRUE(open(ContentSection::stickerSets));
    ASSERT_TRUE(waitUntil([&] { return stickerModel() && !stickerModel()->loading(); }));
    ASSERT_TRUE(waitUntil([&] { return item("stickerSetsAddTile") && item("stickerSetsAddTile")->isVisible(); }));
    EXPECT_EQ(item("stickerSetsAddTile")->height(), 148);
    click(item("stickerSetsAddTile"));
    EXPECT_TRUE(stickerModel()->createOpen());
    ASSERT_TRUE(waitUntil([&] { return item("stickerSetNameField") && item("stickerSetNameField")->isVisible(); }));
    QQuickItem* create = item("contentSheetPrimary");
    ASSERT_TRUE(create);
    EXPECT_FALSE(create->isEnabled()) << "no name, no archive";
}

}  // namespace
