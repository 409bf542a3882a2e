/*
 * Helpers for tests that compare or bound a QPainterPath: one compares two paths element by
 * element and prints both when they differ, and the others check that coordinates are finite and
 * that bounds stay inside a box.
 */
#pragma once

#include <QPainterPath>
#include <QString>
#include <gtest/gtest.h>

#include <cmath>

// A path's elements as text ("M 1 1, L 5 5, C ..."), for readable failures.
inline std::string pathElementsText(const QPainterPath& path) {
    QStringList parts;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        // Qt stores a cubic curve as three elements: the first control point is marked C, and the
        // second control point and the end point follow as data elements, printed as "+". One
        // curve therefore reads "C x y, + x y, + x y".
        const char* kind = e.type == QPainterPath::MoveToElement   ? "M"
                           : e.type == QPainterPath::LineToElement ? "L"
                           : e.type == QPainterPath::CurveToElement ? "C"
                                                                     : "+";
        parts.append(QStringLiteral("%1 %2 %3").arg(QLatin1String(kind)).arg(e.x).arg(e.y));
    }
    return parts.join(QStringLiteral(", ")).toStdString();
}

// Same element kinds and points, within `tolerance`.
inline ::testing::AssertionResult samePathElements(const QPainterPath& actual, const QPainterPath& expected,
                                                   double tolerance = 1e-6) {
    // The counts are compared first and the loop stops at the first difference, so elementAt() is
    // never asked for an index that one path lacks.
    bool same = actual.elementCount() == expected.elementCount();
    for (int i = 0; same && i < actual.elementCount(); ++i) {
        const QPainterPath::Element a = actual.elementAt(i);
        const QPainterPath::Element b = expected.elementAt(i);
        // A NaN coordinate never counts as equal, not even to another NaN, because the comparison
        // with the tolerance is then false.
        same = a.type == b.type && std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance;
    }
    if (same) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "\n  actual:   " << pathElementsText(actual)
                                         << "\n  expected: " << pathElementsText(expected);
}

// Every coordinate of the path is finite.
inline bool pathIsFinite(const QPainterPath& path) {
    // An empty path has nothing to check and counts as finite.
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (!std::isfinite(e.x) || !std::isfinite(e.y)) return false;
    }
    return true;
}

// `bounds` lies within `box` (a line's bounds have no height, which QRectF's
// own contains() refuses).
inline bool boundsWithin(const QRectF& bounds, const QRectF& box) {
    // Touching edges count as inside: a flat line from 0, 5 to 10, 5 lies within a box from 0, 0
    // to 10, 10.
    return bounds.left() >= box.left() && bounds.right() <= box.right() && bounds.top() >= box.top() &&
           bounds.bottom() <= box.bottom();
}
