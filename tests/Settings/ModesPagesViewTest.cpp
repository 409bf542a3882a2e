// The modes tab's slow-motion page offscreen: the segment cards of an
// applied preset, the camera note by booth type, the Recording block that
// turns the budget clamp on while it shows, and the reset behind its
// confirmation (Cancel keeps the body, "Reset to Defaults" clears it).

#include "QmlViewLoader.h"
#include "ViewFixtures.h"
#include "WaitUntil.h"

#include "Settings/EventModesSettingsTabModel.h"

#include <QQuickItem>
#include <gtest/gtest.h>

namespace modes_pages_view_test {

struct Page {
    std::unique_ptr<ViewFixture> fixture;
    QmlViewLoader loader;

    bool open(const QString& state) {
        fixture = ViewFixtures::make(state);
        QString error;
        if (!fixture || !loader.load(fixture->view, fixture->properties, 1100, 2600, &error)) {
            ADD_FAILURE() << error.toStdString();
            return false;
        }
        return true;
    }
    EventModesSettingsTabModel* model() const {
        return qobject_cast<EventModesSettingsTabModel*>(fixture->properties.value(QStringLiteral("model")).value<QObject*>());
    }
    // Every item of the window's tree (the dialog layer too), depth first.
    static void collect(QQuickItem* item, QList<QQuickItem*>& into) {
        into.append(item);
        for (QQuickItem* child : item->childItems()) collect(child, into);
    }
    QList<QQuickItem*> all() const {
        QList<QQuickItem*> items;
        collect(loader.window()->contentItem(), items);
        return items;
    }
    QList<QQuickItem*> shownAll(const QString& name) const {
        QList<QQuickItem*> found;
        for (QQuickItem* item : all())
            if (item->objectName() == name && item->isVisible()) found.append(item);
        return found;
    }
    bool shown(const QString& name) const { return !shownAll(name).isEmpty(); }
    // Presses a button found by name anywhere in the window (dialogs included).
    bool press(const QString& name) const {
        for (QQuickItem* item : all())
            if (item->objectName() == name) return QMetaObject::invokeMethod(item, "clicked");
        return false;
    }
};

}  // namespace modes_pages_view_test

using modes_pages_view_test::Page;

TEST(ModesPagesView, The360PageShowsOneCardPerSegmentAndNoCameraNote) {
    Page page;
    ASSERT_TRUE(page.open(QStringLiteral("modes-360-timeline")));
    EXPECT_EQ(page.shownAll(QStringLiteral("slowMoSegmentCard")).size(), 4);
    EXPECT_FALSE(page.shown(QStringLiteral("slowMoCameraNote")));
    ASSERT_TRUE(page.shown(QStringLiteral("slowMoAddSegment")));
    EXPECT_FALSE(page.shownAll(QStringLiteral("slowMoAddSegment")).first()->isEnabled());
    const QList<QQuickItem*> active = page.shownAll(QStringLiteral("slowMoPreset_3"));
    ASSERT_EQ(active.size(), 1);
    EXPECT_EQ(active.first()->property("border").value<QObject*>()->property("width").toInt(), 2);
    // The Recording block is on screen: budget changes clamp.
    EXPECT_TRUE(page.model()->slowMoRecordingShown());
}

TEST(ModesPagesView, AMirrorSloMoPageOpensWithTheCameraNote) {
    Page page;
    ASSERT_TRUE(page.open(QStringLiteral("modes-slowmo-mirror")));
    EXPECT_TRUE(page.shown(QStringLiteral("slowMoCameraNote")));
    EXPECT_TRUE(page.shown(QStringLiteral("slowMoImageOverlayRow")));
    EXPECT_TRUE(page.shown(QStringLiteral("slowMoAnimatedOverlayRow")));
}

TEST(ModesPagesView, ResetAsksFirstAndCancelKeepsTheTimeline) {
    Page page;
    ASSERT_TRUE(page.open(QStringLiteral("modes-360-timeline")));
    EventModesSettingsTabModel* model = page.model();
    ASSERT_NE(model, nullptr);
    const ModesSettingsUpdate before = model->body();

    ASSERT_TRUE(page.press(QStringLiteral("slowMoResetButton")));
    EXPECT_TRUE(model->showResetSlowMoConfirmation());
    ASSERT_TRUE(page.press(QStringLiteral("slowMoResetCancel")));
    EXPECT_TRUE(waitUntil([&] { return !model->showResetSlowMoConfirmation(); }, 3000));
    EXPECT_EQ(model->body(), before);

    ASSERT_TRUE(page.press(QStringLiteral("slowMoResetButton")));
    ASSERT_TRUE(page.press(QStringLiteral("slowMoResetConfirm")));
    EXPECT_TRUE(waitUntil([&] { return !model->showResetSlowMoConfirmation(); }, 3000));
    EXPECT_TRUE(model->body().slowMoTimelineClips.isEmpty());
    EXPECT_EQ(model->body().slowMoRecordingSeconds, 6.0);
    EXPECT_EQ(page.shownAll(QStringLiteral("slowMoSegmentCard")).size(), 0);
}
