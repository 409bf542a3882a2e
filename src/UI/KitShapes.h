#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// The kit's shapes as absolute path text (M, L and C only) for QML's
// PathSvg, so that QML draws exactly what our readers read: Qt's own PathSvg
// parser stops at packed arc flags and other forms our strings use.
//   eventSVGShape(d, w, h): the line icon reader's path of d in a w × h frame
//   svgPathShape(d, w, h):  the general reader's path of d, stretched to w × h
//   bellShape(w, h):        the bell outline
//   roundedRectShape(w, h, r, inset): a rounded rectangle of corner radius r
//                           inset on every side (a stroke of twice the inset
//                           then lies inside the w × h frame)
class KitShapes : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    explicit KitShapes(QObject* parent) : QObject(parent) {}
    static KitShapes& shared();
    static KitShapes* create(QQmlEngine*, QJSEngine*);

    Q_INVOKABLE static QString eventSVGShape(const QString& d, double width, double height);
    Q_INVOKABLE static QString svgPathShape(const QString& d, double width, double height);
    Q_INVOKABLE static QString bellShape(double width, double height);
    Q_INVOKABLE static QString roundedRectShape(double width, double height, double radius, double inset);
};
