#pragma once

#include <QPainterPath>
#include <QRectF>

// The bell of the push-alert rows, written as path operations on the 24 x 24
// grid and mapped like the line icons (s = min(width, height) / 24, anchored
// top left): a dome arc of radius 6 over (12, 9) from (6, 9) through (12, 3)
// to (18, 9), the flared sides down to the rim at y 15, and the clapper, an
// arc of radius 2 under (12, 19). Left open: it is meant to be stroked.
struct BellShape {
    QPainterPath path(const QRectF& rect) const;
};
