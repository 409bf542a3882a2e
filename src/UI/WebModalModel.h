#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// The sizes and the closing rule of WebModal, the modal card of the event
// sheets. The card takes the offered width up to 800 points and keeps 20
// points from each side of the area; its height is what its header and form
// need, never more than 920 points, whatever the area's height. A click on
// the backdrop closes the card only while no operation runs.
class WebModalModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(double outerPadding READ outerPadding CONSTANT)
public:
    explicit WebModalModel(QObject* parent = nullptr) : QObject(parent) {}
    static WebModalModel& shared();
    static WebModalModel* create(QQmlEngine*, QJSEngine*);

    static constexpr double maxWidth = 800;
    static constexpr double maxHeight = 920;
    static double outerPadding() { return 20; }

    // The card's width in an area `areaWidth` wide (never negative).
    Q_INVOKABLE static double cardWidth(double areaWidth);
    // The card's height for a header and form that need `neededHeight`.
    Q_INVOKABLE static double cardHeight(double neededHeight);
    // Whether a click on the backdrop (or the close button) may close it.
    Q_INVOKABLE static bool canClose(bool loading) { return !loading; }
};
