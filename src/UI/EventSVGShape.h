#pragma once

#include <QPainterPath>
#include <QRectF>
#include <QString>

// One path string of the line icon catalogue (EventIcon), read by the
// icons' own compact reader and scaled from the 24 x 24 grid into a
// rectangle R: s = min(width, height) / 24, every grid point (x, y) maps to
// (R.left + s·x, R.top + s·y), so the drawing keeps its aspect and sits at
// the top-left corner of a non-square R.
//
// The syntax: commands M, L, H, V, C, S, A and Z in both cases (lower case is
// relative to the current point); only blanks and commas separate; numbers
// with exponents; a command letter may be left out to repeat the previous
// one (numbers after M or m repeat as L or l; the very first command is M);
// the two arc flags are single characters "0" or "1", so they may be packed
// ("a5 5 0 0110 0" has flags 0 and 1 and the end point 10, 0). Arcs become
// cubic curves of at most a quarter turn.
//
// Reading stops, keeping what was drawn so far, at anything else: another
// command letter (Q, T ...), a number or flag that cannot be read, a tab or
// line break, numbers after Z. A number that converts to infinity (1e999) is
// a failed read too, and a point a path cannot hold ends the reading, so no
// NaN or infinity ever reaches the path.
//
// A plain value; reading keeps no state between calls. Any thread.
struct EventSVGShape {
    QString d;

    // The path of `d` drawn into `rect`.
    QPainterPath path(const QRectF& rect) const;
    // The path of `d` in grid units (the unit rectangle 0, 0, 24, 24).
    QPainterPath gridPath() const;
};
