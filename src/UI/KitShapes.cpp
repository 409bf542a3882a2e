/*
 * Turns shapes into path text for QML: each method builds a path in a frame starting at 0, 0 and
 * passes it to PathGeometry::svgText. The methods are static and keep no state between calls.
 */
#include "KitShapes.h"

#include "UI/BellShape.h"
#include "UI/EventSVGShape.h"
#include "UI/KitSingleton.h"
#include "UI/PathGeometry.h"
#include "UI/SVGPathParser.h"

#include <QPainterPath>

#include <algorithm>

KitShapes& KitShapes::shared() { return kitSingletonInstance<KitShapes>(); }
KitShapes* KitShapes::create(QQmlEngine*, QJSEngine*) { return kitSingletonForQml<KitShapes>(); }

QString KitShapes::eventSVGShape(const QString& d, double width, double height) {
    return PathGeometry::svgText(EventSVGShape{d}.path(QRectF(0, 0, width, height)));
}

QString KitShapes::svgPathShape(const QString& d, double width, double height) {
    return PathGeometry::svgText(SVGPathShape{d}.path(QRectF(0, 0, width, height)));
}

QString KitShapes::bellShape(double width, double height) {
    return PathGeometry::svgText(BellShape{}.path(QRectF(0, 0, width, height)));
}

QString KitShapes::roundedRectShape(double width, double height, double radius, double inset) {
    const QRectF frame = QRectF(0, 0, width, height).adjusted(inset, inset, -inset, -inset);
    // An inset that uses up the frame gives empty text. Leaving here also keeps the upper bound of
    // the clamp below above zero, as std::clamp requires.
    if (frame.isEmpty()) return {};
    // The radius shrinks with the inset so both outlines stay concentric: 100 × 40, radius 12,
    // inset 2 gives a 96 × 36 frame with radius 10, capped at 18.
    const double r = std::clamp(radius - inset, 0.0, std::min(frame.width(), frame.height()) / 2);
    QPainterPath path;
    path.addRoundedRect(frame, r, r);
    return PathGeometry::svgText(path);
}
