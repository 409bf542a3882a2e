/*
 * Checks the slider's arithmetic on plain numbers, then drags and clicks the QML slider to see the
 * same rules at work. valueAt turns a pointer position into a value on the step grid, or into
 * nothing when the input allows none; knobCentre and fillWidth go the other way, from a value to
 * drawing positions. The QML slider only requests values: its owner stores them, and the binding
 * moves the knob.
 */
#include "InlineQmlView.h"
#include "ItemTree.h"
#include "UI/WebSliderModel.h"

#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

namespace {

// One row: the arguments of valueAt in their order and the value it must give. An empty `expected`
// means it must return nothing; `what` labels a failure.
struct SliderCase {
    const char* what;
    double x, width, lower, upper, step;
    std::optional<double> expected;
};

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

}  // namespace

TEST(WebSliderModel, PointerPositionsSnapToTheStepAndStayInTheRange) {
    // The position gives lower + x / width * (upper - lower); that is divided by the step, rounded
    // with halves away from zero, multiplied back and kept in the range. For x = 55 over -10…10
    // with step 3: -4.5, then -1.5 steps, then -2, so -6. In the row with step 100, 3.7 rounds to
    // 0 steps and the lower bound lifts 0 to 1.
    const SliderCase cases[] = {
        // 0…100 step 5 over 200 points.
        {"50.5 is 10.1 steps", 101, 200, 0, 100, 5, 50},
        {"53 is 10.6 steps", 106, 200, 0, 100, 5, 55},
        {"12.5 is 2.5 steps, away from zero", 25, 200, 0, 100, 5, 15},
        {"the left end", 0, 200, 0, 100, 5, 0},
        {"the right end", 200, 200, 0, 100, 5, 100},
        {"past the left end", -40, 200, 0, 100, 5, 0},
        {"past the right end", 999, 200, 0, 100, 5, 100},
        // 1…10 step 2: multiples of 2 counted from zero.
        {"the left end goes up to one step", 0, 90, 1, 10, 2, 2},
        {"the right end", 90, 90, 1, 10, 2, 10},
        {"5.5 is 2.75 steps", 45, 90, 1, 10, 2, 6},
        // −10…10 step 3 over 200 points: negative halves go away from zero too.
        {"−10 snaps to −9", 0, 200, -10, 10, 3, -9},
        {"−4.5 is −1.5 steps, to −2", 55, 200, -10, 10, 3, -6},
        {"4.5 is 1.5 steps, to 2", 145, 200, -10, 10, 3, 6},
        {"−1.5 is −0.5 steps, to −1", 85, 200, -10, 10, 3, -3},
        {"1.5 is 0.5 steps, to 1", 115, 200, -10, 10, 3, 3},
        {"−1.4 rounds to zero", 86, 200, -10, 10, 3, 0},
        {"10 snaps to 9", 200, 200, -10, 10, 3, 9},
        {"the middle", 100, 200, -10, 10, 3, 0},
        // A step wider than the range: its nearest multiple, kept inside.
        {"step wider than the range", 30, 100, 1, 10, 100, 1},
        // Nothing to write.
        {"equal bounds", 50, 200, 5, 5, 1, std::nullopt},
        {"reversed bounds", 50, 200, 10, 0, 1, std::nullopt},
        {"zero step", 50, 200, 0, 100, 0, std::nullopt},
        {"negative step", 50, 200, 0, 100, -5, std::nullopt},
        {"NaN step", 50, 200, 0, 100, notANumber, std::nullopt},
        {"NaN x", notANumber, 200, 0, 100, 5, std::nullopt},
        {"NaN bound", 50, 200, notANumber, 100, 5, std::nullopt},
        {"infinite bound", 50, 200, 0, infinity, 5, std::nullopt},
        {"zero width", 0, 0, 0, 100, 5, std::nullopt},
        {"a step so small the steps overflow", 200, 200, 0, 1e300, 1e-300, std::nullopt},
    };
    for (const SliderCase& c : cases) {
        const auto value = WebSliderModel::valueAt(c.x, c.width, c.lower, c.upper, c.step);
        // Fatal on a mismatch, so the next line never reads an empty expected value.
        ASSERT_EQ(value.has_value(), c.expected.has_value()) << c.what;
        if (value) EXPECT_DOUBLE_EQ(*value, *c.expected) << c.what;
    }
}

TEST(WebSliderModel, DecimalStepsGiveTheDecimalValueItself) {
    // The exposure slider: −2…2 in steps of 0.1 over 400 points, every stop.
    for (int k = -20; k <= 20; ++k) {
        // 400 points hold 40 steps, so neighbouring stops are 10 points apart: k = -20 is x 0 and
        // k = 20 is x 400.
        const double x = (k + 20) * 10.0;
        const auto value = WebSliderModel::valueAt(x, 400, -2, 2, 0.1);
        ASSERT_TRUE(value.has_value()) << k;
        // The expected double is parsed from text such as "0.3". Plain 3 * 0.1 gives
        // 0.30000000000000004 and would fail the exact comparison.
        const QString decimal = QString::number(k / 10.0, 'f', 1);
        EXPECT_EQ(*value, decimal.toDouble()) << decimal.toStdString();
        // -0 compares equal to 0, so only the sign bit can tell them apart.
        EXPECT_FALSE(std::signbit(*value) && *value == 0) << "never -0";
    }
    // A tiny pull left of the middle rounds to 0, not −0.
    const auto middle = WebSliderModel::valueAt(199.9, 400, -2, 2, 0.1);
    // x = 199.9 is the value -0.001, or -0.01 steps; plain rounding keeps the minus sign and would
    // give -0.
    ASSERT_TRUE(middle.has_value());
    EXPECT_FALSE(std::signbit(*middle));
    // Other decimal steps, and a step that is no short decimal.
    EXPECT_EQ(WebSliderModel::onStepGrid(7, 0.05), 0.35);
    EXPECT_EQ(WebSliderModel::onStepGrid(3, 0.25), 0.75);
    EXPECT_EQ(WebSliderModel::onStepGrid(-13, 5), -65);
    // A third has no short decimal form, so this one is compared with a tolerance.
    EXPECT_DOUBLE_EQ(WebSliderModel::onStepGrid(3, 1.0 / 3), 1.0);
}

TEST(WebSliderModel, KnobAndFillFollowTheValue) {
    EXPECT_DOUBLE_EQ(WebSliderModel::knobCentre(0, 200, 0, 100), 0);
    // With the knob at the start the fill is 10 wide, not 0. The knob's left edge also lies 10
    // before its centre, as the tests below show.
    EXPECT_DOUBLE_EQ(WebSliderModel::fillWidth(WebSliderModel::knobCentre(0, 200, 0, 100)), 10);
    EXPECT_DOUBLE_EQ(WebSliderModel::knobCentre(50, 200, 0, 100), 100);
    EXPECT_DOUBLE_EQ(WebSliderModel::fillWidth(100), 100);
    // A value outside the range is drawn where it falls.
    EXPECT_DOUBLE_EQ(WebSliderModel::knobCentre(150, 200, 0, 100), 300);
    EXPECT_DOUBLE_EQ(WebSliderModel::knobCentre(-10, 200, 0, 100), -20);
    // No span: the knob rests at the start instead of at NaN.
    EXPECT_DOUBLE_EQ(WebSliderModel::knobCentre(5, 200, 5, 5), 0);
    EXPECT_EQ(WebSliderModel::fill(true), QColor(0x1D, 0x1D, 0x1F));
    EXPECT_EQ(WebSliderModel::fill(false), QColor(Qt::white));
}

// The slider asks for a value on the press and on every move, nothing on the
// release; the caller's value moves the knob.
TEST(WebSlider, ADragWritesOnEveryMoveAndNothingAtTheEnd) {
    InlineQmlView view;
    ASSERT_TRUE(view.create(R"(
        import QtQuick
        import Vorquillane
        Item {
            property real value: 40
            property var writes: []
            WebSlider {
                objectName: "slider"
                x: 50; y: 40; width: 200
                from: 0; to: 100; step: 5
                value: parent.value
                onValueRequested: v => { parent.writes = parent.writes.concat([v]); parent.value = v }
            }
        })",
                            300, 100));
    QObject* root = view.object.get();
    auto* slider = view.child("slider");
    auto* knob = itemNamed(slider, "sliderKnob");
    ASSERT_TRUE(slider && knob);
    EXPECT_DOUBLE_EQ(knob->x(), 80 - 10);   // 40 of 0…100 over 200

    QWindow* window = view.window.get();
    // The slider starts at x 50, so the second term is the position on its 200-point track: 101,
    // 106 and 25 repeat the table's 50, 55 and 15.
    QTest::mousePress(window, Qt::LeftButton, {}, QPoint(50 + 101, 50));
    QTest::mouseMove(window, QPoint(50 + 106, 50));
    QTest::mouseMove(window, QPoint(50 + 25, 50));
    // 400 is 200 past the right end; the pressed slider still gets the move and writes its upper
    // bound.
    QTest::mouseMove(window, QPoint(50 + 400, 50));
    QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(50 + 400, 50));
    const QVariantList writes = root->property("writes").toList();
    // One press and three moves make four; a fifth would come from the release.
    ASSERT_EQ(writes.size(), 4);
    EXPECT_DOUBLE_EQ(writes[0].toDouble(), 50);
    EXPECT_DOUBLE_EQ(writes[1].toDouble(), 55);
    EXPECT_DOUBLE_EQ(writes[2].toDouble(), 15);
    EXPECT_DOUBLE_EQ(writes[3].toDouble(), 100);
    EXPECT_DOUBLE_EQ(knob->x(), 200 - 10);
}

TEST(WebSlider, EqualBoundsOrNoStepWriteNothing) {
    InlineQmlView view;
    ASSERT_TRUE(view.create(R"(
        import QtQuick
        import Vorquillane
        Item {
            property int writes: 0
            WebSlider { objectName: "flat"; width: 200; from: 5; to: 5; step: 1; value: 5
                        onValueRequested: parent.writes++ }
            WebSlider { objectName: "stepless"; y: 40; width: 200; from: 0; to: 10; step: 0; value: 3
                        onValueRequested: parent.writes++ }
        })",
                            300, 100));
    QWindow* window = view.window.get();
    // The sliders lie at y 0 and y 40, so these clicks hit one each.
    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(120, 10));
    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(120, 50));
    EXPECT_EQ(view.object->property("writes").toInt(), 0);
    // With no span the centre is 0, so the knob's left edge is at -10.
    EXPECT_DOUBLE_EQ(itemNamed(view.child("flat"), "sliderKnob")->x(), -10);
}
