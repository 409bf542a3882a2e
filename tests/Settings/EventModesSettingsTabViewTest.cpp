// The capture modes tab offscreen on the demo event document: the prompt
// cards' size and marks, the wand for a preview that is not a web address,
// the Virtual photo page's reduced rows, and the showcase link row.

#include "QmlViewLoader.h"
#include "ViewFixtures.h"


#include <QQuickItem>
#include <gtest/gtest.h>

namespace modes_tab_view_test {

// Keeps a fixture and the view loaded from it together for one test. Members are destroyed in
// reverse order, so the loader goes first, while the fixture whose view and properties it was
// given still exists. Keep the fixture declared above the loader.
struct ModesScreen {
    std::unique_ptr<ViewFixture> fixture;
    QmlViewLoader loader;

    // Loads the state at a fixed width of 1100, so a test chooses only the height. Either failure
    // is recorded here and gives false, and the callers assert on that to stop before they look up
    // items. If no fixture was made, the loader is not run and the recorded text is empty.
    bool open(const QString& state, int height) {
        fixture = ViewFixtures::make(state);
        QString error;
        if (!fixture || !loader.load(fixture->view, fixture->properties, 1100, height, &error)) {
            ADD_FAILURE() << error.toStdString();
            return false;
        }
        return true;
    }
    // A missing item and a hidden one both give false, so a negative check holds whether the page
    // leaves a row out or only hides it.
    bool shown(const QString& name) const {
        QQuickItem* found = loader.item(name);
        return found && found->isVisible();
    }
};

}  // namespace modes_tab_view_test

using modes_tab_view_test::ModesScreen;

TEST(EventModesSettingsTabView, PromptCardsAre96By120WithTheirMarksAndTheWandForAFilePreview) {
    ModesScreen screen;
    ASSERT_TRUE(screen.open(QStringLiteral("modes-aicards"), 1200));
    QQuickItem* chosen = screen.loader.item(QStringLiteral("aiPromptCard_ai_renaissance"));
    QQuickItem* local = screen.loader.item(QStringLiteral("aiPromptCard_ai_local_file"));
    ASSERT_NE(chosen, nullptr);
    ASSERT_NE(local, nullptr);
    // The 96 × 120 picture inside a 3-point margin.
    EXPECT_EQ(chosen->width(), 102);
    // The margin counts on both sides: 96 + 2 × 3 = 102 and 120 + 2 × 3 = 126.
    EXPECT_EQ(chosen->height(), 126);
    EXPECT_TRUE(chosen->property("selected").toBool());
    EXPECT_FALSE(local->property("selected").toBool());
    EXPECT_EQ(local->property("previewUrl").toString(), QString());
    // Searches below one card only. The same object names are asked of both cards, so a lookup by
    // name over the whole view could not tell whose mark it found.
    auto shownIn = [](QQuickItem* card, const char* name) {
        for (QQuickItem* item : card->findChildren<QQuickItem*>())
            if (item->objectName() == QLatin1String(name) && item->isVisible()) return true;
        return false;
    };
    EXPECT_TRUE(shownIn(local, "aiPromptWand"));
    EXPECT_FALSE(shownIn(chosen, "aiPromptWand"));
    EXPECT_TRUE(shownIn(chosen, "aiPromptRing"));
    EXPECT_FALSE(shownIn(local, "aiPromptRing"));
}

TEST(EventModesSettingsTabView, TheVirtualPhotoPageLeavesOutTheTimingAndPhotosRows) {
    ModesScreen screen;
    ASSERT_TRUE(screen.open(QStringLiteral("modes-photo-virtual"), 1600));
    EXPECT_TRUE(screen.shown(QStringLiteral("countdownRow")));
    EXPECT_TRUE(screen.shown(QStringLiteral("liveviewRow")));
    EXPECT_FALSE(screen.shown(QStringLiteral("timingAndSwitches")));
    EXPECT_FALSE(screen.shown(QStringLiteral("photosAndAiBlock")));

    // The counterpart: the two blocks missing above are found under the same names here, so the
    // negative checks do not pass merely because a name is wrong.
    ModesScreen tablet;
    ASSERT_TRUE(tablet.open(QStringLiteral("modes-photo-tablet"), 2200));
    EXPECT_TRUE(tablet.shown(QStringLiteral("timingAndSwitches")));
    EXPECT_TRUE(tablet.shown(QStringLiteral("photosAndAiBlock")));
    EXPECT_TRUE(tablet.shown(QStringLiteral("gifLinkBlock")));
}

TEST(EventModesSettingsTabView, TheShowcasePageShowsItsHintAndLinkRow) {
    ModesScreen screen;
    ASSERT_TRUE(screen.open(QStringLiteral("modes-showcase-360"), 700));
    EXPECT_TRUE(screen.shown(QStringLiteral("showcaseHint")));
    EXPECT_TRUE(screen.shown(QStringLiteral("showcaseOpenButton")));
    EXPECT_TRUE(screen.shown(QStringLiteral("showcaseCopyButton")));
    EXPECT_TRUE(screen.loader.item(QStringLiteral("showcaseHint"))->property("text").toString().contains(
        QStringLiteral("record their 360 video")));
}
