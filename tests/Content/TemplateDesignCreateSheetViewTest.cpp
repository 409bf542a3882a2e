// The new-design sheet offscreen: its width follows the screen, typed sizes
// and the error line live through navigation, the Create button follows the
// size's validity, and the thumbnails draw their details from 26 points.

#include "InlineQmlView.h"
#include "ItemTree.h"
#include "QmlViewLoader.h"
#include "ViewFixtures.h"
#include "WaitUntil.h"

#include "Content/TemplateDesignCreateSheetModel.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Drives one loaded sheet for a test. Call open first and go on only if it returns true: the other
// helpers use the fixture and the loader's window without checking them. The loader is declared
// after the fixture, so it is destroyed first, while the fixture's screen model still exists.
struct SheetScreen {
    std::unique_ptr<ViewFixture> fixture;
    QmlViewLoader loader;

    bool open(const QString& state) {
        fixture = ViewFixtures::make(state);
        QString error;
        // A null fixture short-circuits the load, so the failure recorded in that case has an
        // empty message.
        if (!fixture || !loader.load(fixture->view, fixture->properties, 1000, 800, &error)) {
            ADD_FAILURE() << error.toStdString();
            return false;
        }
        return waitUntil([this] { return item("newDesignPanel") && item("newDesignPanel")->isVisible(); });
    }
    // The cast is unchecked, so open may only be given states whose screen model is a
    // TemplateDesignCreateSheetModel.
    TemplateDesignCreateSheetModel& model() const {
        return *static_cast<TemplateDesignCreateSheetModel*>(fixture->screenModel.get());
    }
    // Popups live on the window's overlay, outside the scene's own tree.
    QQuickItem* item(const char* name) const { return itemNamed(loader.window()->contentItem(), name); }
    double panelWidth() const { return item("newDesignPanel")->width(); }
    // ASSERT_TRUE needs a void function and returns from this helper alone, so after a null target
    // the calling test still runs on. The centre is mapped to scene coordinates because the click
    // goes to the window, not to the item.
    void click(QQuickItem* target) const {
        ASSERT_TRUE(target);
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(loader.window(), Qt::LeftButton, {}, centre.toPoint());
    }
    void type(const char* field, const char* text) const {
        QQuickItem* input = item(field);
        ASSERT_TRUE(input);
        // The keys are sent to the window, which passes them to the focused item, so focus has to
        // move before the first key.
        input->forceActiveFocus();
        for (const char* c = text; *c; ++c) QTest::keyClick(loader.window(), *c);
    }
};

TEST(TemplateDesignCreateSheetViewTest, TheSheetWidensForLayoutsAndKeepsWhatWasTyped) {
    SheetScreen sheet;
    ASSERT_TRUE(sheet.open("new-design-root"));
    EXPECT_EQ(sheet.panelWidth(), 420);
    ASSERT_TRUE(sheet.item("newDesignRoot"));
    EXPECT_LE(sheet.item("newDesignRoot")->height(), 480);
    EXPECT_TRUE(sheet.item("newDesignTitle")->isVisible());
    EXPECT_FALSE(sheet.item("newDesignBack")->isVisible());

    // With a width of 600 and no height yet the size is incomplete, so the button must still be
    // disabled.
    sheet.type("customWidthField", "600");
    EXPECT_EQ(sheet.model().customWidth(), "600");
    QQuickItem* create = sheet.item("customCreateButton");
    ASSERT_TRUE(create);
    EXPECT_FALSE(create->isEnabled());
    sheet.type("customHeightField", "1800");
    EXPECT_TRUE(create->isEnabled()) << "the last valid digit turns it on at once";

    sheet.click(sheet.item("multiRow-2x6"));
    EXPECT_EQ(sheet.model().screen(), TemplateDesignCreateSheetModel::Screen::Layout);
    // The screen value is checked at once, but the panel's width is polled because it may reach
    // 560 some turns later.
    EXPECT_TRUE(waitUntil([&] { return sheet.panelWidth() == 560; }));
    EXPECT_TRUE(sheet.item("newDesignBack")->isVisible());
    // Tiles are numbered from 0, so tile 6 present and tile 7 absent means that 2x6 offers seven
    // layouts.
    EXPECT_EQ(itemsNamed(sheet.loader.window()->contentItem(), "layoutTile6").size(), 1);
    EXPECT_EQ(itemsNamed(sheet.loader.window()->contentItem(), "layoutTile7").size(), 0);

    sheet.click(sheet.item("newDesignBack"));
    EXPECT_TRUE(waitUntil([&] { return sheet.panelWidth() == 420; }));
    // The fields are looked up again instead of reusing earlier pointers, since going to the
    // layouts and back may have rebuilt the root screen's items.
    QQuickItem* width = sheet.item("customWidthField");
    ASSERT_TRUE(width);
    EXPECT_EQ(width->property("text").toString(), "600");
    EXPECT_EQ(sheet.item("customHeightField")->property("text").toString(), "1800");
    EXPECT_TRUE(sheet.item("customCreateButton")->isEnabled());
}

// The scene rectangle of an item.
QRectF sceneBox(QQuickItem* item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); }

// The shown vertical scroll bar under `root`, if any.
QQuickItem* verticalBar(QQuickItem* root) {
    for (QQuickItem* child : root->childItems()) {
        // Comparing height with width tells a vertical bar from a horizontal one. The class is
        // matched by name through the meta-object, which needs no private Qt Quick Controls
        // header. The search is depth first and stops at the first match.
        if (child->inherits("QQuickScrollBar") && child->isVisible() && child->height() > child->width()) return child;
        if (QQuickItem* found = verticalBar(child)) return found;
    }
    return nullptr;
}

TEST(TemplateDesignCreateSheetViewTest, NothingSitsUnderTheScrollBarsAndLayoutTilesAreOneSize) {
    SheetScreen sheet;
    ASSERT_TRUE(sheet.open("new-design-error"));   // scrolled to the custom size
    QQuickItem* bar = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (bar = verticalBar(sheet.item("newDesignRoot"))) != nullptr; }))
        << "the root screen scrolls in 480 points";
    for (const char* name : {"customWidthField", "customHeightField", "customCreateButton"}) {
        QQuickItem* item = sheet.item(name);
        ASSERT_TRUE(item) << name;
        // Both boxes are in scene coordinates, so items with different parents can be compared.
        // Touching edges pass; one point of overlap fails.
        EXPECT_LE(sceneBox(item).right(), sceneBox(bar).left()) << name;
    }

    sheet.model().chooseMulti("4x6");
    QList<QQuickItem*> tiles;
    ASSERT_TRUE(waitUntil([&] {
        // Each poll starts from an empty list, or tiles found in an earlier, incomplete pass would
        // be counted twice. The width check on the last tile holds the test back until the tiles
        // have been laid out.
        tiles.clear();
        for (int i = 0; i < 14; ++i)
            if (QQuickItem* tile = sheet.item(QStringLiteral("layoutTile%1").arg(i).toLatin1().constData()))
                tiles.append(tile);
        return tiles.size() == 14 && tiles.last()->width() > 0;
    }));
    // The earlier pointer belongs to the root screen's bar, so the layout screen's own bar has to
    // be found before the edges are compared.
    bar = verticalBar(sheet.item("newDesignLayoutScroll"));
    ASSERT_TRUE(bar) << "fourteen tiles scroll";
    for (int i = 0; i < tiles.size(); ++i) {
        SCOPED_TRACE(i);
        // Portrait and landscape variants alike: one tile size, rows that line up.
        EXPECT_EQ(tiles[i]->size(), tiles[0]->size());
        // Tiles stand three to a row. For i = 7, i - i % 3 is 6, the first tile of its row, and i
        // % 3 is 1, the top tile of its column, so tile 7 shares its top with tile 6 and its left
        // edge with tile 1.
        EXPECT_DOUBLE_EQ(sceneBox(tiles[i]).top(), sceneBox(tiles[i - i % 3]).top());
        EXPECT_DOUBLE_EQ(sceneBox(tiles[i]).left(), sceneBox(tiles[i % 3]).left());
        EXPECT_LE(sceneBox(tiles[i]).right(), sceneBox(bar).left());
    }
}

TEST(TemplateDesignCreateSheetViewTest, TheErrorLineStaysUnderEveryScreen) {
    SheetScreen sheet;
    ASSERT_TRUE(sheet.open("new-design-error"));
    QQuickItem* error = sheet.item("newDesignError");
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->isVisible());
    EXPECT_EQ(error->property("text").toString(), "Couldn't create the template. Try again.");

    // The error pointer taken before this call is used on the layout screen and again after going
    // back, so the line has to be one item that outlives the change of screens.
    sheet.model().chooseMulti("4x6");
    ASSERT_TRUE(waitUntil([&] { return sheet.item("newDesignLayoutScroll") != nullptr; }));
    QQuickItem* scroll = sheet.item("newDesignLayoutScroll");
    EXPECT_TRUE(waitUntil([&] { return scroll->height() == 420; })) << "fourteen tiles scroll in 420 points";
    EXPECT_TRUE(error->isVisible());
    const QPointF below = error->mapToScene(QPointF(0, 0));
    // The top of the error line must lie at or below the bottom edge of the scroll area, which
    // shows that the tiles don't cover it.
    EXPECT_GE(below.y(), scroll->mapToScene(QPointF(0, scroll->height())).y());

    sheet.click(sheet.item("newDesignBack"));
    EXPECT_EQ(sheet.model().screen(), TemplateDesignCreateSheetModel::Screen::Root);
    EXPECT_TRUE(error->isVisible());

    // Creating again clears the line until the new failure sets it.
    sheet.click(sheet.item("customCreateButton"));
    EXPECT_TRUE(error->isVisible()) << "without a store the new attempt fails at once";
    EXPECT_FALSE(sheet.model().isCreating());
}

TEST(TemplateDesignCreateSheetViewTest, ThumbnailsDrawSlotDetailsFrom26Points) {
    InlineQmlView view;
    // A 110 by 110 canvas in a maximum of 110 is drawn at scale 1, so the rects' numbers are also
    // their drawn sizes. The shorter side decides: 26 by 40 just reaches the limit, while 40 by
    // 25.9 misses it although its width is ample.
    ASSERT_TRUE(view.create(R"(
import QtQuick
import Vorquillane
Item {
    LayoutThumbView {
        objectName: "thumb"
        rects: [Qt.rect(0, 0, 26, 40), Qt.rect(50, 50, 40, 25.9)]
        canvasWidth: 110
        canvasHeight: 110
        maxSize: 110
    }
    LayoutThumbView {
        objectName: "strip"
        canvasWidth: 600
        canvasHeight: 1800
        maxSize: 110
    }
})",
                            300, 200));
    QQuickItem* thumb = view.child("thumb");
    ASSERT_TRUE(thumb);
    EXPECT_EQ(QSizeF(thumb->width(), thumb->height()), QSizeF(110, 110));
    const QList<QQuickItem*> icons = itemsNamed(thumb, "layoutThumbIcon");
    const QList<QQuickItem*> numbers = itemsNamed(thumb, "layoutThumbNumber");
    // Both slots have an icon and a number item even when too small, so the checks below are about
    // visibility and not about existence.
    ASSERT_EQ(icons.size(), 2);
    ASSERT_EQ(numbers.size(), 2);
    EXPECT_TRUE(icons[0]->isVisible());
    EXPECT_TRUE(numbers[0]->isVisible());
    EXPECT_EQ(numbers[0]->property("text").toString(), "#1");
    EXPECT_FALSE(icons[1]->isVisible());
    EXPECT_FALSE(numbers[1]->isVisible());
    QQuickItem* strip = view.child("strip");
    // The longer side is fitted to 110, so the width is 600 * 110 / 1800, about 36.67. That has no
    // exact binary value, hence the tolerance.
    EXPECT_NEAR(strip->width(), 110.0 / 3, 1e-9);
    EXPECT_EQ(strip->height(), 110);
}

}  // namespace
