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

TEST(KeyboardClearance, CompanionsRiseWithTheFieldWhileTheyFitAboveTheKeyboard) {
    // Window 800 high under a 368-high keyboard: room for 416 points above it.
    const QRectF field(40, 300, 400, 48);
    const QRectF button(40, 480, 400, 48);   // the primary button below the field
    const QRectF error(40, 250, 400, 20);    // an error line above it
    const QRectF waiting(40, 540, 400, 20);  // a waiting line under the button
    const QRectF far(40, 900, 400, 48);      // too far below to fit with the field
    const struct {
        const char* name;
        QList<QRectF> companions;
        double shift;
    } cases[] = {
        {"none: the field alone stays where it is", {}, 0},
        {"the button below is brought up with it", {button}, 112},
        {"an error line above stays in sight as well", {error, button}, 112},
        {"a waiting line below the button adds its height", {button, waiting}, 144},
        {"a hidden companion counts for nothing", {QRectF(), button}, 112},
        {"one that cannot fit is left out, the next one kept", {far, button}, 112},
        {"one that cannot fit after those kept is left out", {button, far}, 112},
    };
    for (const auto& c : cases) {
        const double shift = KeyboardClearance::contentShift(field, c.companions, 800, 368);
        EXPECT_EQ(shift, c.shift) << c.name;
        // Everything kept ends fully between the window's top and the keyboard.
        const QRectF kept = KeyboardClearance::keptRect(field, c.companions, 800, 368).translated(0, -shift);
        EXPECT_GE(kept.top(), 0) << c.name;
        EXPECT_LE(kept.bottom(), 800 - 368 - KeyboardClearance::margin) << c.name;
    }
    // No keyboard: nothing moves, whatever the companions.
    EXPECT_EQ(KeyboardClearance::contentShift(field, {button, far}, 800, 0), 0);
}

TEST(KeyboardClearance, PopupsKeepClearOfTheKeyboardOrOfTheWindowsEdgeInTheMovedContent) {
    using Margins = KeyboardClearance::PopupMargins;
    const double m = KeyboardClearance::margin;
    const struct {
        const char* name;
        double keyboardHeight;
        double contentShift;
        Margins margins;
    } cases[] = {
        {"no keyboard, content in place", 0, 0, {.top = 0, .bottom = m}},
        {"docked, content in place", 368, 0, {.top = 0, .bottom = 368 + m}},
        {"docked, content moved up 200", 368, 200, {.top = 200, .bottom = 168 + m}},
        {"content moved further than the keyboard covers", 368, 500, {.top = 500, .bottom = 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KeyboardClearance::popupMargins(c.keyboardHeight, c.contentShift), c.margins) << c.name;
        // In window coordinates: from the window's top down to `margin` above
        // the keyboard (or, content moved further, above the moved content's end).
        const Margins got = KeyboardClearance::popupMargins(c.keyboardHeight, c.contentShift);
        EXPECT_EQ(got.top - c.contentShift, 0) << c.name;
        EXPECT_EQ(got.bottom + c.contentShift, std::max(c.keyboardHeight + m, c.contentShift)) << c.name;
    }
}
