#pragma once

#include <QPainterPath>
#include <QRectF>
#include <QString>

// The general, lenient reader of SVG path data (the "d" attribute): commands
// M, L, H, V, C, S, Q, T, A and Z in both cases, numbers with exponents, and
// elliptical arcs converted to cubic curves. Used by the Solar icon views and
// the drawn mode icons (the line icons have their own reader, EventSVGShape).
//
// It never fails: blanks, commas, line feeds and tabs separate; a character
// it does not know is skipped; a number standing where no command takes it is
// ignored; a missing number counts as 0; arc flags are ordinary numbers (set
// when not 0), so "0110" is the one number 110. A command with more numbers
// repeats (pairs after M draw lines). A sign or point that no digit follows
// is dropped and the next character is read as usual.
//
// No NaN or infinity reaches the path: a number that converts to infinity
// (1e999) is skipped like an unreadable one, and a drawing step whose points
// a path cannot hold is left out (the current point stays).
//
// Pure functions; any thread.
namespace SVGPathParser {

// The whole path of `d`, in the units of the text (no scaling).
QPainterPath parse(const QString& d);

}  // namespace SVGPathParser

// One path string drawn into a rectangle: parse(d) scaled by (width / 24,
// height / 24) and moved to the rectangle's top-left corner. Each axis has
// its own factor, so a non-square rectangle stretches the drawing. Parsed
// anew on every call.
struct SVGPathShape {
    QString d;

    QPainterPath path(const QRectF& rect) const;
};
