// The welcome screen editor's view on its fixtures: what a tap on the canvas
// selects, where the dashed outline goes, typing into the title field, and
// the read-only event of the web service.

#include "QmlViewLoader.h"
#include "TestEnvironment.h"
#include "ViewFixtures.h"
#include "WaitUntil.h"

#include "Guest/WelcomeScreenEditorModel.h"
#include "Service/EventStore.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Operates the editor's QML view with simulated clicks and keys and checks both the items on
// screen and the records behind them. Each test opens a fixture by name, which supplies the view,
// its properties and the event store, and then finds items by their object names. Input travels
// from the window through the view and model into the store, and the change comes back to the
// canvas and the inspector. open() must have succeeded before the other helpers are used, because
// they reach into the fixture and the loaded view without checking.
struct WelcomeEditorScreen {
    // Declared before the loader and therefore destroyed after it, so the model and store outlive
    // the view that uses them.
    std::unique_ptr<ViewFixture> fixture;
    QmlViewLoader loader;

    // Records the failure itself and returns false, so callers wrap it in ASSERT_TRUE to stop
    // there. When no fixture is made, the load is skipped and the message stays empty.
    bool open(const QString& state) {
        fixture = ViewFixtures::make(state);
        QString error;
        if (!fixture || !loader.load(fixture->view, fixture->properties, 1200, 800, &error)) {
            ADD_FAILURE() << error.toStdString();
            return false;
        }
        return true;
    }
    WelcomeScreenEditorModel& model() const {
        return *qobject_cast<WelcomeScreenEditorModel*>(
            fixture->properties.value(QStringLiteral("model")).value<QObject*>());
    }
    EventStore& store() const { return *qobject_cast<EventStore*>(fixture->screenModel.get()); }
    QQuickItem* item(const QString& name) const { return loader.item(name); }
    // Both canvas texts have a child with the same object name, so the search starts at the given
    // text and not at the root. Returns null if either item is missing.
    QQuickItem* outline(const QString& textName) const {
        QQuickItem* text = item(textName);
        return text ? text->findChild<QQuickItem*>(QStringLiteral("selectionOutline")) : nullptr;
    }
    // Clicks the middle of the item unless a point in the item's own coordinates is given. A point
    // of (0, 0) counts as not given, so the exact top left corner can't be tapped this way.
    void tap(QQuickItem* target, QPointF at = {}) {
        const QPointF local = at.isNull() ? QPointF(target->width() / 2, target->height() / 2) : at;
        QTest::mouseClick(loader.window(), Qt::LeftButton, {}, target->mapToScene(local).toPoint());
    }
};

TEST(WelcomeScreenEditorView, CanvasTapsMoveTheSelectionAndItsDashedOutline) {
    WelcomeEditorScreen screen;
    ASSERT_TRUE(screen.open(QStringLiteral("welcome-editor")));
    QQuickItem* title = screen.item(QStringLiteral("canvasTitle"));
    QQuickItem* subtitle = screen.item(QStringLiteral("canvasSubtitle"));
    ASSERT_TRUE(title && subtitle);
    ASSERT_TRUE(screen.outline(QStringLiteral("canvasTitle")) && screen.outline(QStringLiteral("canvasSubtitle")));
    // The fixture opens with the title selected, whereas a new model starts at the background.
    EXPECT_TRUE(screen.outline(QStringLiteral("canvasTitle"))->isVisible());
    EXPECT_FALSE(screen.outline(QStringLiteral("canvasSubtitle"))->isVisible());
    // The outline reaches 8 points beyond the text on every side.
    const QQuickItem* titleOutline = screen.outline(QStringLiteral("canvasTitle"));
    // Eight points on both sides add 16 to each dimension: a text of 200 by 48 gets an outline of
    // 216 by 64.
    EXPECT_EQ(titleOutline->size(), title->size() + QSizeF(16, 16));
    EXPECT_EQ(titleOutline->position(), QPointF(-8, -8));
    EXPECT_EQ(screen.item(QStringLiteral("panelHeading"))->property("text").toString(), QStringLiteral("TITLE"));

    screen.tap(subtitle);
    EXPECT_EQ(screen.model().selectedElementName(), QStringLiteral("subtitle"));
    EXPECT_FALSE(screen.outline(QStringLiteral("canvasTitle"))->isVisible());
    EXPECT_TRUE(screen.outline(QStringLiteral("canvasSubtitle"))->isVisible());
    // The heading is looked up again at every poll, so the wait also copes with a panel that is
    // replaced, or missing for a moment, while the selection changes.
    ASSERT_TRUE(waitUntil([&] {
        QQuickItem* heading = screen.item(QStringLiteral("panelHeading"));
        return heading && heading->property("text").toString() == QStringLiteral("SUBTITLE");
    }, 2000));

    // The gradient selects the background, which draws no outline.
    screen.tap(screen.item(QStringLiteral("canvas")), QPointF(20, 20));
    EXPECT_EQ(screen.model().selectedElementName(), QStringLiteral("background"));
    EXPECT_FALSE(screen.outline(QStringLiteral("canvasTitle"))->isVisible());
    EXPECT_FALSE(screen.outline(QStringLiteral("canvasSubtitle"))->isVisible());
    EXPECT_TRUE(screen.item(QStringLiteral("backgroundPanel"))->isVisible());
    EXPECT_FALSE(screen.item(QStringLiteral("textElementPanel"))->isVisible());
    EXPECT_EQ(screen.item(QStringLiteral("inspector"))->width(), 300);
    // A broken QML binding only logs a warning and lets the view carry on, so the collected
    // warnings are checked as well.
    EXPECT_TRUE(TestEnvironment::takeWarnings().isEmpty());
}

TEST(WelcomeScreenEditorView, TypingInTheTitleFieldRedrawsAndStoresEachKeystroke) {
    WelcomeEditorScreen screen;
    ASSERT_TRUE(screen.open(QStringLiteral("welcome-editor")));
    QQuickItem* field = screen.item(QStringLiteral("contentField"));
    ASSERT_NE(field, nullptr);
    screen.tap(field);
    // Key presses go to whichever item has the focus, so without it the typing below would prove
    // nothing.
    ASSERT_TRUE(field->hasActiveFocus());
    // Selects the fixture's title so that the first key replaces it. Otherwise "H" would be
    // inserted into the old text.
    QMetaObject::invokeMethod(field, "selectAll");
    const QUuid id = QUuid::fromString(screen.model().eventIDText());
    QStringList storedTitles;
    // Connected after the tap and the selection, so the list holds only what typing writes.
    QObject::connect(&screen.store(), &EventStore::eventsChanged,
                     [&] { storedTitles << screen.store().event(id)->startTitle; });
    for (char key : {'H', 'i', '!'}) QTest::keyClick(screen.loader.window(), key);
    EXPECT_EQ(storedTitles, (QStringList{QStringLiteral("H"), QStringLiteral("Hi"), QStringLiteral("Hi!")}));
    EXPECT_EQ(screen.item(QStringLiteral("canvasTitle"))->property("text").toString(), QStringLiteral("Hi!"));
    // The text goes to the store and back between keys. If that round trip moved the cursor to the
    // front, the letters would end up in the wrong order.
    EXPECT_EQ(field->property("text").toString(), QStringLiteral("Hi!"));
}

TEST(WelcomeScreenEditorView, ASwatchAndTheGalleryRowWriteTheRecord) {
    WelcomeEditorScreen screen;
    ASSERT_TRUE(screen.open(QStringLiteral("welcome-editor")));
    // The swatches belong to the background panel, and this fixture opens with the title selected.
    screen.model().select(QStringLiteral("background"));
    const QUuid id = QUuid::fromString(screen.model().eventIDText());
    QQuickItem* swatch = screen.item(QStringLiteral("presetSwatch"));  // the first: "Vantry Blue"
    ASSERT_NE(swatch, nullptr);
    // The fixture's colours match no first preset yet, so the outline seen after the tap must come
    // from the tap.
    EXPECT_FALSE(swatch->findChild<QQuickItem*>(QStringLiteral("presetOutline"))->isVisible());
    screen.tap(swatch);
    EXPECT_EQ(screen.store().event(id)->backgroundStartColorHex, QStringLiteral("#238BFC"));
    EXPECT_EQ(screen.store().event(id)->backgroundEndColorHex, QStringLiteral("#000000"));
    EXPECT_TRUE(swatch->findChild<QQuickItem*>(QStringLiteral("presetOutline"))->isVisible());

    QQuickItem* gallery = screen.item(QStringLiteral("galleryButtonToggle"));
    ASSERT_NE(gallery, nullptr);
    QQuickItem* mark = screen.item(QStringLiteral("toggleRowMark"));
    EXPECT_EQ(mark->property("name").toString(), QStringLiteral("checkmark.circle.fill"));
    // Tapped twice, off and on again, so that both directions are checked in the record. The mark
    // is the same item throughout and only changes its icon name.
    screen.tap(gallery);
    EXPECT_FALSE(screen.store().event(id)->showGalleryButton);
    EXPECT_EQ(mark->property("name").toString(), QStringLiteral("circle"));
    screen.tap(gallery);
    EXPECT_TRUE(screen.store().event(id)->showGalleryButton);
    EXPECT_TRUE(TestEnvironment::takeWarnings().isEmpty());
}

TEST(WelcomeScreenEditorView, AnEventOfTheDashboardShowsTheBannerAndALockedInspector) {
    WelcomeEditorScreen screen;
    ASSERT_TRUE(screen.open(QStringLiteral("welcome-editor-managed")));
    QQuickItem* banner = screen.item(QStringLiteral("managedByDashboardBanner"));
    ASSERT_NE(banner, nullptr);
    EXPECT_TRUE(banner->isVisible());
    // Disabling an item also disables its children, so this one flag locks the controls inside.
    // The launch button still counts as enabled, so it can't be among them.
    EXPECT_FALSE(screen.item(QStringLiteral("inspectorContent"))->isEnabled());
    EXPECT_TRUE(screen.item(QStringLiteral("launchButton"))->isEnabled());

    // A tap on a swatch changes nothing; a tap on the canvas still selects.
    const BoothEvent before = *screen.store().event(QUuid::fromString(screen.model().eventIDText()));
    screen.tap(screen.item(QStringLiteral("presetSwatch")));
    EXPECT_EQ(*screen.store().event(before.id), before);
    screen.tap(screen.item(QStringLiteral("canvasTitle")));
    EXPECT_EQ(screen.model().selectedElementName(), QStringLiteral("title"));

    // The local event has no banner.
    WelcomeEditorScreen local;
    ASSERT_TRUE(local.open(QStringLiteral("welcome-editor")));
    // The banner item exists for a local event too and is merely hidden, which is why it can be
    // looked up here.
    EXPECT_FALSE(local.item(QStringLiteral("managedByDashboardBanner"))->isVisible());
    EXPECT_TRUE(local.item(QStringLiteral("inspectorContent"))->isEnabled());
}

}  // namespace
