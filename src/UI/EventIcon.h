#pragma once

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// The catalogue of the kit's line icons: 49 names, each a list of sub-path
// strings on a 24 x 24 grid (origin top left, y down), drawn one over the
// other as round-capped strokes by EventIconView. The strings are read by
// EventSVGShape. Names match exactly (lower case, hyphenated); any other name
// gives an empty list. Dots such as "M12 18h.01" are strokes a hundredth of a
// unit long that round caps turn into dots.
//
// Pure: the generated circle and rounded-rectangle strings are built afresh
// on every call. Any thread. QML calls EventIcon.paths(name).
class EventIcon : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    explicit EventIcon(QObject* parent) : QObject(parent) {}
    static EventIcon& shared();
    static EventIcon* create(QQmlEngine*, QJSEngine*);

    // The icon's sub-paths in drawing order; empty for an unknown name.
    Q_INVOKABLE static QStringList paths(const QString& name);
    // Every name of the catalogue, in catalogue order.
    static QStringList names();

    // A full circle of two relative half arcs from its left-most point:
    // M{cx−r} {cy} a{r} {r} 0 1 0 {2r} 0 a{r} {r} 0 1 0 {−2r} 0z.
    static QString circle(double cx, double cy, double r);
    // A rounded rectangle clockwise from the top edge; x, y the top-left
    // corner, w × h the size, r the corner radius.
    static QString roundedRect(double x, double y, double w, double h, double r);
    // A number as the decimal text of a double, whole numbers with ".0".
    static QString numberText(double value);
};
