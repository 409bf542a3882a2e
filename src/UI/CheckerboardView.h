#pragma once

// Only the QML registration and CheckerboardView.cpp include this header.

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

class QPainter;

// The grey-and-white backdrop shown behind a transparent template
// background: 12 × 12 point squares in rows from the top-left corner,
// Int(height / 12) + 1 rows and Int(width / 12) + 1 columns (the last ones
// run past the edge, cut by the item). A square whose row plus column is
// even is light grey (sRGB white level 0.88), odd ones are white.
class CheckerboardView : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT

public:
    static constexpr double squareSize = 12;
    static constexpr double greyLevel = 0.88;

    explicit CheckerboardView(QQuickItem* parent = nullptr);

    static int rows(double height);
    static int columns(double width);
    static QColor squareColor(int row, int column);
    // Draws the board for an item of `size` at the painter's origin.
    static void draw(QPainter& painter, QSizeF size);

    void paint(QPainter* painter) override;
};
