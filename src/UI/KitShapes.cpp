#include "KitShapes.h"

#include "UI/BellShape.h"
#include "UI/EventSVGShape.h"
#include "UI/KitSingleton.h"
#include "UI/PathGeometry.h"
#include "UI/SVGPathParser.h"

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
