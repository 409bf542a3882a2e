#pragma once

#include <QList>
#include <QRectF>

// How far a window's content moves up so that the text field being edited,
// and what the user needs next on its screen, stay in sight above an
// on-screen keyboard docked to the window's bottom edge; and how far popups
// keep from the window's bottom edge. Every screen goes through this one
// rule; the touch keyboard panel applies it to the focused window's content.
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

// The same for a field with its companions: the controls the screen needs in
// sight with it (its primary button, its error or waiting line, the row the
// field sits in), most needed first, in the same coordinates. The rectangle
// kept clear is the field's grown by each companion in turn as long as the
// whole still fits into the room above the keyboard (less `margin`); a
// companion that would not fit is left out and the next one tried. Empty
// companions (hidden ones) count for nothing. The field's top never leaves
// the window.
double contentShift(const QRectF& field, const QList<QRectF>& companions, double windowHeight,
                    double keyboardHeight);

// The rectangle contentShift keeps clear: the field and the companions that fit.
QRectF keptRect(const QRectF& field, const QList<QRectF>& companions, double windowHeight, double keyboardHeight);

// The margins a popup keeps to its window's top and bottom edges while a
// keyboard `keyboardHeight` high (0: none) covers the bottom and the content
// stands `contentShift` points above its place. Popups are kept within the
// margins in the coordinates of the moved content, so both margins count the
// shift: the popup ends `margin` above the keyboard (above the window's edge
// when none shows) and its top stays in the window. A popup that would reach
// lower is moved up.
struct PopupMargins {
    double top = 0;
    double bottom = margin;
    bool operator==(const PopupMargins&) const = default;
};
PopupMargins popupMargins(double keyboardHeight, double contentShift);

}  // namespace KeyboardClearance
