#include "KeyboardClearance.h"

#include <algorithm>
#include <cmath>

double KeyboardClearance::contentShift(const QRectF& field, double windowHeight, double keyboardHeight) {
    if (keyboardHeight <= 0 || field.isEmpty()) return 0;
    const double keyboardTop = windowHeight - keyboardHeight;
    const double needed = std::ceil(field.bottom() + margin - keyboardTop);
    // A field already partly above the window is not pushed further out.
    const double limit = std::max(0.0, field.top());
    return std::clamp(needed, 0.0, limit);
}
