#include "Core/KeyboardClearance.h"

#include <gtest/gtest.h>

TEST(KeyboardClearance, ShiftsTheContentJustEnoughToClearTheKeyboard) {
    // Window 800 high under a 368-high keyboard: its top at 432, room down to 416.
    const struct {
        const char* name;
        QRectF field;
        double windowHeight;
        double keyboardHeight;
        double shift;
    } cases[] = {
        {"well above the keyboard", {40, 300, 400, 48}, 800, 368, 0},
        {"bottom exactly at the margin", {40, 368, 400, 48}, 800, 368, 0},
        {"one point into the margin", {40, 369, 400, 48}, 800, 368, 1},
        {"under the keyboard", {40, 450, 400, 48}, 800, 368, 82},
        {"a part of a point rounds up", {40, 368.25, 400, 48}, 800, 368, 1},
        {"below the window's edge", {40, 820, 400, 48}, 800, 368, 452},
        {"taller than the room keeps its top", {40, 100, 400, 500}, 800, 368, 100},
        {"near the top keeps its top", {40, 20, 400, 48}, 400, 340, 20},
        {"already partly above the window", {40, -10, 400, 600}, 800, 368, 0},
        {"keyboard hidden", {40, 450, 400, 48}, 800, 0, 0},
        {"no field", {}, 800, 368, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeyboardClearance::contentShift(c.field, c.windowHeight, c.keyboardHeight), c.shift) << c.name;
}

TEST(KeyboardClearance, EveryFieldEndsClearOfTheKeyboardOrWithItsTopAtTheWindowsTop) {
    const double windowHeight = 640, keyboardHeight = 320, keyboardTop = windowHeight - keyboardHeight;
    for (double height : {40.0, 76.0, 300.0}) {
        for (double y = 0; y + height <= windowHeight; y += 7) {
            const QRectF field(0, y, 300, height);
            const double shift = KeyboardClearance::contentShift(field, windowHeight, keyboardHeight);
            const QRectF shown = field.translated(0, -shift);
            ASSERT_GE(shift, 0) << y << " " << height;
            ASSERT_GE(shown.top(), 0) << y << " " << height;
            if (shown.top() > 0) {
                ASSERT_LE(shown.bottom(), keyboardTop - KeyboardClearance::margin) << y << " " << height;
                // The least shift that does it: one point less would not.
                if (shift > 0) {
                    ASSERT_GT(shown.bottom() + 1, keyboardTop - KeyboardClearance::margin) << y << " " << height;
                }
            }
        }
    }
}
