// The system check screen laid out with fixture states: dividers, the start
// gate's look, the column's width, scrolling only when the card does not
// fit, and Start handing over once.

#include "Operator/SystemCheckModel.h"

#include "ItemTree.h"
#include "QmlViewLoader.h"
#include "TestEnvironment.h"
#include "ViewFixtures.h"
#include "WaitUntil.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Keeps the fixture and the view loaded from it together. Members are destroyed in reverse order,
// so the loader goes first and the model in the fixture outlives the view that uses it. Both
// accessors give null when the object is missing or of another type.
struct LoadedCheck {
    std::unique_ptr<ViewFixture> fixture;
    QmlViewLoader loader;
    QQuickItem* root() const { return qobject_cast<QQuickItem*>(loader.object()); }
    SystemCheckModel* model() const { return qobject_cast<SystemCheckModel*>(fixture->screenModel.get()); }
};

// Returns null only for an unknown fixture. A failed load is recorded as a failure but still
// returns the object, which is why callers check root() as well. EXPECT is used because ASSERT
// cannot be used in a function that returns a value.
std::unique_ptr<LoadedCheck> loadCheck(const char* fixture, int width, int height) {
    auto loaded = std::make_unique<LoadedCheck>();
    loaded->fixture = ViewFixtures::make(QString::fromLatin1(fixture));
    EXPECT_TRUE(loaded->fixture) << fixture;
    if (!loaded->fixture) return nullptr;
    QString error;
    EXPECT_TRUE(loaded->loader.load(loaded->fixture->view, loaded->fixture->properties, width, height, &error))
        << error.toStdString();
    return loaded;
}

// Scene coordinates make items with different parents comparable, and they are also what a mouse
// click on the window needs.
QRectF sceneRect(const QQuickItem* item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); }

}  // namespace

TEST(SystemCheckView, RowsDividersAndTheStartGate) {
    // Throws away warnings left by earlier tests, so the check at the end speaks for the views
    // loaded here.
    TestEnvironment::takeWarnings();
    const struct {
        const char* fixture;
        int rows;
        bool blocked;
        const char* label;
    } cases[] = {
        {"system-check-checking", 7, true, "Start Photo Booth"},
        {"system-check-mixed", 7, true, "Start Photo Booth"},
        {"system-check-360", 5, false, "Start 360 Booth"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        const auto loaded = loadCheck(c.fixture, 1200, 900);
        ASSERT_TRUE(loaded && loaded->root());
        const QList<QQuickItem*> dividers = itemsNamed(loaded->root(), QStringLiteral("checkDivider"));
        ASSERT_EQ(dividers.size(), c.rows);
        for (int i = 0; i < c.rows; ++i) {
            // Each row owns a divider item, and just the last one is hidden. With 7 rows, 0 to 5
            // show and 6 does not, so the count above equals the rows and not the visible lines.
            EXPECT_EQ(dividers[i]->isVisible(), i < c.rows - 1) << i;
            EXPECT_EQ(dividers[i]->x(), 60);
            EXPECT_EQ(dividers[i]->height(), 1);
        }
        QQuickItem* start = itemNamed(loaded->root(), "systemCheckStart");
        ASSERT_TRUE(start);
        EXPECT_EQ(start->isEnabled(), !c.blocked);
        EXPECT_DOUBLE_EQ(start->opacity(), c.blocked ? 0.35 : 1.0);
        EXPECT_EQ(start->height(), 58);
        EXPECT_EQ(loaded->model()->startLabel(), QString::fromLatin1(c.label));

        // A column of 640 centred in a wider window.
        QQuickItem* column = itemNamed(loaded->root(), "systemCheckColumn");
        ASSERT_TRUE(column);
        // (1200 - 640) / 2 gives the left edge of 280. The height is taken from the column itself,
        // so only position and width are tested.
        EXPECT_EQ(sceneRect(column), QRectF(280, 0, 640, column->height()));
        // The card fits: no scrolling, header and card centred above the bar.
        EXPECT_FALSE(itemNamed(loaded->root(), "systemCheckScroll")->property("interactive").toBool());
    }
    EXPECT_TRUE(TestEnvironment::takeWarnings().isEmpty());
}

TEST(SystemCheckView, OnlyTheCardScrollsWhenItDoesNotFit) {
    const auto loaded = loadCheck("system-check-scroll", 900, 500);
    ASSERT_TRUE(loaded && loaded->root());
    QQuickItem* scroll = itemNamed(loaded->root(), "systemCheckScroll");
    QQuickItem* header = itemNamed(loaded->root(), "systemCheckHeader");
    QQuickItem* bar = itemNamed(loaded->root(), "systemCheckBar");
    ASSERT_TRUE(scroll && header && bar);
    // The counterpart of the 1200 by 900 case, where the same property is false: here the content
    // is taller than the space left for it.
    EXPECT_TRUE(scroll->property("interactive").toBool());
    EXPECT_GT(scroll->property("contentHeight").toDouble(), scroll->height());
    EXPECT_EQ(sceneRect(bar).bottom(), 500);
    // The scroll area fills exactly the gap between header and bar, so those two lie outside it
    // and stay put while the card moves.
    EXPECT_DOUBLE_EQ(sceneRect(scroll).top(), sceneRect(header).bottom());
    EXPECT_DOUBLE_EQ(sceneRect(scroll).bottom(), sceneRect(bar).top());
    // The long subtitle stays on one line; the title shrinks before it is cut.
    QQuickItem* subtitle = itemNamed(loaded->root(), "systemCheckSubtitle");
    ASSERT_TRUE(subtitle);
    EXPECT_EQ(subtitle->property("lineCount").toInt(), 1);
    EXPECT_TRUE(subtitle->property("truncated").toBool());
    // Long sentences wrap and make their rows taller.
    const QList<QQuickItem*> texts = itemsNamed(loaded->root(), QStringLiteral("statusText"));
    ASSERT_EQ(texts.size(), 7);
    // Row 0 has a long sentence and row 2 a short one. Checking both shows that the wrapping
    // follows the text and is not forced on every row.
    EXPECT_GT(texts[0]->property("lineCount").toInt(), 1);
    EXPECT_EQ(texts[2]->property("lineCount").toInt(), 1);
}

TEST(SystemCheckView, StartHandsOverOnceAndBackCloses) {
    const auto loaded = loadCheck("system-check-360", 1000, 800);
    ASSERT_TRUE(loaded && loaded->root());
    // The signals are looked up by name at run time, because the C++ type QQuickItem does not
    // declare them and there is no member pointer to use.
    QSignalSpy next(loaded->root(), SIGNAL(next()));
    QSignalSpy close(loaded->root(), SIGNAL(close()));
    QQuickWindow* window = loaded->loader.window();
    QQuickItem* start = itemNamed(loaded->root(), "systemCheckStart");
    QTest::mouseClick(window, Qt::LeftButton, {}, sceneRect(start).center().toPoint());
    EXPECT_EQ(next.count(), 1);
    EXPECT_EQ(close.count(), 0);
    // Start only emits its signal; the screen does not hide itself, so leaving it is up to whoever
    // receives next().
    EXPECT_TRUE(loaded->root()->isVisible());

    // An error blocks the start again, and a click does nothing.
    loaded->model()->setStatus(0, SystemCheckStatus::error(QStringLiteral("low")));
    QTest::mouseClick(window, Qt::LeftButton, {}, sceneRect(start).center().toPoint());
    // Still the one from the first click. The model's new status has reached the button by then,
    // as the dimmed opacity below also shows.
    EXPECT_EQ(next.count(), 1);
    EXPECT_DOUBLE_EQ(start->opacity(), 0.35);

    QQuickItem* back = itemNamed(loaded->root(), "systemCheckBack");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width(), 48);
    // Back has to work while the start is blocked, so it is clicked with the error still set.
    QTest::mouseClick(window, Qt::LeftButton, {}, sceneRect(back).center().toPoint());
    EXPECT_EQ(close.count(), 1);
}
