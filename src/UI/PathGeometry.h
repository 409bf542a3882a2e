#pragma once

#include <QPainterPath>
#include <QPointF>
#include <QString>
#include <QStringView>

#include <cmath>
#include <optional>

class QTransform;

// Pieces the two path readers share (EventSVGShape for the line icons and
// SVGPathParser for everything else): number conversion, the coordinate
// limit, the arc-to-cubic conversion and the hand-over to QML as path text.
//
// No NaN or infinity ever reaches a path: numbers that convert to infinity
// are failed reads, and a point outside what QPainterPath holds (finite and
// below 1e128 in magnitude; QPainterPath silently drops anything else) is
// refused by the readers.
namespace PathGeometry {

// Converts collected number text as a decimal floating-point number ("1.",
// ".5", "+2e-3" convert; "", "-", ".", "5e" and anything non-ASCII do not).
// An overflow to infinity fails; an underflow gives 0 or a subnormal.
std::optional<double> convertNumber(QStringView text);

// What QPainterPath itself accepts as a coordinate (larger ones it drops).
inline constexpr double coordinateLimit = 1e128;

// Inline: the readers ask this of every point they read.
inline bool isUsable(double value) { return std::isfinite(value) && std::fabs(value) < coordinateLimit; }
inline bool isUsable(QPointF point) { return isUsable(point.x()) && isUsable(point.y()); }

// How the arc conversion measures its start angle and sweep: the line icon
// reader takes atan2 of the vectors, the general reader the clamped arc
// cosine of their dot product, signed by their cross product.
enum class ArcAngles { atan2, clampedArcCosine };

// Adds the elliptical arc from `from` (the path's current point) to `to` as
// cubic curves of at most a quarter turn each, or a line when a radius is 0
// or the end points coincide. Returns false and adds nothing when the arc's
// arithmetic leaves usable numbers (huge radii or end points).
bool appendArc(QPainterPath& path, QPointF from, QPointF to, double rx, double ry, double rotationDegrees,
               bool largeArc, bool sweep, ArcAngles angles);

// `path` mapped through `transform`, up to the first element that would not
// be usable after the mapping.
QPainterPath transformedUsable(const QPainterPath& path, const QTransform& transform);

// Absolute path text for QML's PathSvg: M, L, C and Z only, so whatever
// the source syntax (packed arc flags, exponents), PathSvg reads it whole.
QString svgText(const QPainterPath& path);

}  // namespace PathGeometry
