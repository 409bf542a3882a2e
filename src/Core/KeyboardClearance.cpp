/*
 * Works out in plain arithmetic how far content moves up for a keyboard. contentShift() first has
 * keptRect() grow the field by the companions that fit, then measures how far that rectangle's
 * bottom must rise; popupMargins() takes the resulting shift back as input.
 */
#include "KeyboardClearance.h"

#include <algorithm>
#include <cmath>

double KeyboardClearance::contentShift(const QRectF& field, double windowHeight, double keyboardHeight) {
    return contentShift(field, {}, windowHeight, keyboardHeight);
}

QRectF KeyboardClearance::keptRect(const QRectF& field, const QList<QRectF>& companions, double windowHeight,
                                   double keyboardHeight) {
    const double room = windowHeight - keyboardHeight - margin;
    QRectF kept = field;
    for (const QRectF& companion : companions) {
        if (companion.isEmpty()) continue;
        const QRectF grown = kept.united(companion);
        if (grown.height() <= room) kept = grown;
    }
    return kept;
}

double KeyboardClearance::contentShift(const QRectF& field, const QList<QRectF>& companions, double windowHeight,
                                       double keyboardHeight) {
    if (keyboardHeight <= 0 || field.isEmpty()) return 0;
    const QRectF kept = keptRect(field, companions, windowHeight, keyboardHeight);
    const double keyboardTop = windowHeight - keyboardHeight;
    // With a window of 800, a keyboard of 300 and a bottom edge at 520, this is 520 + 16 - 500 =
    // 36.
    const double needed = std::ceil(kept.bottom() + margin - keyboardTop);
    // A field already partly above the window is not pushed further out.
    const double limit = std::max(0.0, field.top());
    // The limit is never below 0, as std::clamp needs its bounds in order.
    return std::clamp(needed, 0.0, limit);
}

KeyboardClearance::PopupMargins KeyboardClearance::popupMargins(double keyboardHeight, double contentShift) {
    const double shift = std::max(0.0, contentShift);
    return {.top = shift, .bottom = std::max(0.0, std::max(0.0, keyboardHeight) + margin - shift)};
}
