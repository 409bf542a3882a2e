#pragma once

#include <QRectF>

// How far a window's content moves up so that the text field being edited
// stays in sight above an on-screen keyboard docked to the window's bottom
// edge. Every screen goes through this one rule; the touch keyboard panel
// applies it to the focused window's content.
namespace KeyboardClearance {

// The room kept between the field's bottom edge and the keyboard's top edge.
inline constexpr double margin = 16;

// The upward shift, in points, for `field` (in window coordinates, before any
// shift) in a window `windowHeight` high with a keyboard `keyboardHeight` high
// over its bottom: 0 while no keyboard shows or the field already clears it by
// `margin`, otherwise the least whole number of points that clears it, but
// never so much that the field's top leaves the window (a field taller than
// the room above the keyboard shows its top). Being the least, it keeps a
// label above the field in sight whenever the field leaves room for it.
double contentShift(const QRectF& field, double windowHeight, double keyboardHeight);

}  // namespace KeyboardClearance
