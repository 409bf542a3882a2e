#pragma once

#include <QObject>
#include <QRectF>
#include <QSizeF>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// Where and how large a dropdown's list card is drawn, in both forms:
//
// inline (no portal host above): the card hangs from the trigger, its
// trailing edge on the trigger's, 6 pt below it or, when the space below
// (window height − trigger bottom − 16) is under min(natural height, 220)
// and under the space above (trigger top − 16), 6 pt above it. It is as
// wide as the trigger, at least 220 pt, and as high as its rows (40 pt
// each, one row when empty) but at most 300 pt and the space on its side,
// never under 120 pt. Before the trigger's frame is known (all zero) it
// opens downward at min(natural height, 300).
//
// portal (drawn by the host over the whole host): the same rule with 12 pt
// margins against the host's edges instead of 16 pt against the window's;
// opens upward when min(natural, 220) exceeds the space below and the space
// above is larger; width min(max(220, host width − 16), max(220, trigger
// width)); x keeps the trailing edges lined up and the card 8 pt inside the
// host where the width allows; y is 6 pt from the trigger.
//
// Pure functions; the QML singleton hands them to the views as maps with
// the keys "upward", "x", "y", "width" and "height".
class DropdownGeometry : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static constexpr double rowHeight = 40;

    struct Placement {
        bool upward = false;
        double x = 0;   // portal: in the host; inline: from the trigger's left edge
        double y = 0;   // portal: in the host; inline: from the trigger's top edge
        double width = 0;
        double height = 0;
    };

    static double naturalHeight(qsizetype rows);
    // The height of the window the trigger is in: the window's content
    // height, else the primary screen's available height, else 800.
    static double windowHeight(double givenWindowHeight);
    // triggerFrame in window coordinates.
    static Placement inlinePlacement(qsizetype rows, const QRectF& triggerFrame, double windowHeight);
    // trigger: its frame in the host; container: the host's size.
    static Placement portalPlacement(qsizetype rows, const QRectF& trigger, const QSizeF& container);

    explicit DropdownGeometry(QObject* parent = nullptr) : QObject(parent) {}
    static DropdownGeometry& shared();
    static DropdownGeometry* create(QQmlEngine*, QJSEngine*);

    // windowHeight ≤ 0: no window (the screen's height or 800 then).
    Q_INVOKABLE static QVariantMap inlineList(int rows, const QRectF& triggerFrame, double windowHeight);
    Q_INVOKABLE static QVariantMap portalList(int rows, const QRectF& trigger, const QSizeF& container);
    Q_INVOKABLE static double natural(int rows) { return naturalHeight(rows); }
};
