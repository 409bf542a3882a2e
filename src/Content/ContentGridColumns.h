#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The grids of the content hub's screens: `columns` flexible columns of
// equal width sharing `width`, 16 points between the first and the second
// and the platform's default of 8 between the others. A lazy grid view
// gives every cell width ÷ columns; a card sits at its column's offset
// within its cell.
class ContentGridColumns : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static constexpr double firstSpacing = 16;
    static constexpr double spacing = 8;
    static constexpr double minimumColumnWidth = 10;

    using QObject::QObject;

    Q_INVOKABLE static double columnWidth(double width, int columns);
    // The column's left edge.
    Q_INVOKABLE static double columnX(double width, int columns, int column);
    // Where the card of item `index` sits within its grid cell.
    Q_INVOKABLE static double cellOffset(double width, int columns, int index);
};
