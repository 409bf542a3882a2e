/*
 * Paints the backdrop by having paint() hand the item's size to the static draw(), which sizes the
 * grid with rows() and columns() and colours it with squareColor().
 */
#include "UI/CheckerboardView.h"

#include <QPainter>

#include <cmath>

CheckerboardView::CheckerboardView(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setOpaquePainting(false);
    setAntialiasing(true);
}

int CheckerboardView::rows(double height) {
    // Infinite and NaN heights are sorted out first because converting them to int is undefined;
    // they give one row, as zero does. A height of 30 gives int(2.5) + 1 = 3.
    return std::isfinite(height) && height > 0 ? int(height / squareSize) + 1 : 1;
}

int CheckerboardView::columns(double width) {
    return std::isfinite(width) && width > 0 ? int(width / squareSize) + 1 : 1;
}

QColor CheckerboardView::squareColor(int row, int column) {
    if ((row + column) % 2 != 0) return QColor(Qt::white);
    return QColor::fromRgbF(float(greyLevel), float(greyLevel), float(greyLevel), 1.0f);
}

void CheckerboardView::draw(QPainter& painter, QSizeF size) {
    painter.setRenderHint(QPainter::Antialiasing);
    const int rowCount = rows(size.height());
    const int columnCount = columns(size.width());
    for (int row = 0; row < rowCount; ++row) {
        for (int column = 0; column < columnCount; ++column)
            painter.fillRect(QRectF(column * squareSize, row * squareSize, squareSize, squareSize),
                             squareColor(row, column));
    }
}

void CheckerboardView::paint(QPainter* painter) { draw(*painter, size()); }
