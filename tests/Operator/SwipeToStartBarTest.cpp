// The slide-to-start bar: its geometry, and real drags on the loaded bar's
// handle (the completion threshold, the clamps, the pause after a start).

#include "InlineQmlView.h"
#include "Operator/SwipeToStartBarModel.h"
#include "WaitUntil.h"

#include <QSignalSpy>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

TEST(SwipeToStartBar, GeometryFollowsTheFormAndTheWidth) {
    const struct {
        bool large;
        double handleSize, width;
        double handle, height, travel, labelSize;
    } cases[] = {
        {true, 0, 420, 48, 62, 420 - 48 - 14, 17},
        {false, 0, 300, 44, 56, 300 - 44 - 12, 16},
        {true, 52, 400, 52, 66, 400 - 52 - 14, 18},
        {true, 0, 40, 48, 62, 1, 17},   // narrower than the handle: travel 1
        {false, 0, 0, 44, 56, 1, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "width " << c.width << " handle " << c.handleSize);
        SwipeToStartBarModel bar;
        bar.setLarge(c.large);
        bar.setHandleSize(c.handleSize);
        bar.setWidth(c.width);
        EXPECT_EQ(bar.handle(), c.handle);
        EXPECT_EQ(bar.barHeight(), c.height);
        EXPECT_EQ(bar.travel(), c.travel);
        EXPECT_EQ(bar.labelSize(), c.labelSize);
        bar.dragChanged(1e9);
        EXPECT_EQ(bar.offset(), c.travel);
        EXPECT_EQ(bar.progress(), 1.0);
        EXPECT_NEAR(bar.labelOpacity(), -0.4, 1e-9);
    }
}

TEST(SwipeToStartBar, TheAccessibleNameDropsTheVerbAndCapitalisesEachWord) {
    SwipeToStartBarModel bar;
    bar.setLabel(QStringLiteral("Swipe to start event"));
    EXPECT_EQ(bar.accessibleName(), QStringLiteral("Start Event"));
    bar.setLabel(QStringLiteral("Swipe to go to event"));
    EXPECT_EQ(bar.accessibleName(), QStringLiteral("Go To Event"));
    QSignalSpy completed(&bar, &SwipeToStartBarModel::completed);
    bar.press();
    EXPECT_EQ(completed.size(), 1);
    EXPECT_FALSE(bar.done()) << "the accessibility action leaves the bar at rest";
}

// The bar loaded as the card loads it, 420 wide in the large form: the
// handle 48 at x 7, a travel of 358.
class SwipeToStartBarDrag : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(view.create(R"(
            import QtQuick
            import Vorquillane
            Item {
                property int completions: 0
                SwipeToStartBar {
                    objectName: "bar"
                    width: 420
                    label: "Swipe to start event"
                    large: true
                    onComplete: parent.completions += 1
                }
            })", 800, 120));
        bar = view.child<QQuickItem>("bar");
        ASSERT_NE(bar, nullptr);
        model = bar->property("model").value<SwipeToStartBarModel*>();
        ASSERT_NE(model, nullptr);
        model->setResetDelay(400ms);
        ASSERT_EQ(model->travel(), 358);
    }

    int completions() const { return view.object->property("completions").toInt(); }

    // Presses the handle's centre, moves by `dx` in small steps, releases.
    void drag(double dx) {
        const QPoint start = bar->mapToScene(QPointF(7 + 24, 7 + 24)).toPoint();
        QTest::mousePress(view.window.get(), Qt::LeftButton, Qt::NoModifier, start);
        const int steps = 20;
        for (int i = 1; i <= steps; ++i) {
            QTest::mouseMove(view.window.get(), start + QPoint(int(std::lround(dx * i / steps)), 0), 5);
        }
        QTest::mouseRelease(view.window.get(), Qt::LeftButton, Qt::NoModifier,
                            start + QPoint(int(std::lround(dx)), 0), 5);
        QCoreApplication::processEvents();
    }

    InlineQmlView view;
    QQuickItem* bar = nullptr;
    SwipeToStartBarModel* model = nullptr;
};

TEST_F(SwipeToStartBarDrag, ShortOf85PercentItSpringsBackAt85ItStartsOnce) {
    drag(0.84 * 358);   // 301 of 358
    EXPECT_EQ(completions(), 0);
    EXPECT_FALSE(model->done());
    EXPECT_EQ(model->offset(), 0) << "springs back to rest";

    drag(305);   // 85.2 %
    EXPECT_EQ(completions(), 1) << "called at release, not after an animation";
    EXPECT_TRUE(model->done());
    EXPECT_EQ(model->offset(), 358);

    // A drag while the completed swipe shows does nothing.
    drag(340);
    EXPECT_EQ(completions(), 1);
    ASSERT_TRUE(waitUntil([&] { return !model->done(); }, 3000));
    EXPECT_EQ(model->offset(), 0);
    drag(358);
    EXPECT_EQ(completions(), 2) << "after the pause the bar starts again";
}

TEST_F(SwipeToStartBarDrag, TheHandleStaysBetweenRestAndTheEnd) {
    const QPoint start = bar->mapToScene(QPointF(31, 31)).toPoint();
    QTest::mousePress(view.window.get(), Qt::LeftButton, Qt::NoModifier, start);
    for (int dx = 0; dx >= -120; dx -= 10) QTest::mouseMove(view.window.get(), start + QPoint(dx, 0), 5);
    EXPECT_EQ(model->offset(), 0) << "left of rest stays at rest";
    for (int dx = -120; dx <= 600; dx += 20) QTest::mouseMove(view.window.get(), start + QPoint(dx, 0), 5);
    EXPECT_EQ(model->offset(), 358) << "beyond the end stays at the end";
    EXPECT_NEAR(model->labelOpacity(), -0.4, 1e-9);
    QTest::mouseRelease(view.window.get(), Qt::LeftButton, Qt::NoModifier, start + QPoint(600, 0), 5);
    EXPECT_EQ(completions(), 1);
}

TEST_F(SwipeToStartBarDrag, TheTrackAndLabelTakeNoDrag) {
    const QPoint onLabel = bar->mapToScene(QPointF(200, 31)).toPoint();
    QTest::mousePress(view.window.get(), Qt::LeftButton, Qt::NoModifier, onLabel);
    for (int dx = 0; dx <= 200; dx += 20) QTest::mouseMove(view.window.get(), onLabel + QPoint(dx, 0), 5);
    QTest::mouseRelease(view.window.get(), Qt::LeftButton, Qt::NoModifier, onLabel + QPoint(200, 0), 5);
    EXPECT_EQ(model->offset(), 0);
    EXPECT_EQ(completions(), 0);
}

TEST(SwipeToStartBarNarrow, ABarNarrowerThanItsHandleCompletesWithoutDividingByZero) {
    InlineQmlView view;
    ASSERT_TRUE(view.create(R"(
        import QtQuick
        import Vorquillane
        Item { SwipeToStartBar { objectName: "bar"; width: 30; label: "Swipe to start event"; large: false } })",
                            100, 100));
    auto* model = view.child<QQuickItem>("bar")->property("model").value<SwipeToStartBarModel*>();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->travel(), 1);
    EXPECT_EQ(model->progress(), 0);
    QSignalSpy completed(model, &SwipeToStartBarModel::completed);
    model->dragChanged(5);
    model->dragReleased();
    EXPECT_EQ(completed.size(), 1);
}

}  // namespace
