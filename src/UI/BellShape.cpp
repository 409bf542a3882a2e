#include "BellShape.h"

#include "UI/PathGeometry.h"

#include <QTransform>

#include <algorithm>

QPainterPath BellShape::path(const QRectF& rect) const {
    QPainterPath grid;
    grid.moveTo(6, 9);
    // From angle π to 0 over the top of the centre (counter-clockwise in
    // Qt's angles, which count anticlockwise as seen on screen).
    grid.arcTo(QRectF(6, 3, 12, 12), 180, -180);
    grid.cubicTo(QPointF(18, 14), QPointF(20, 15), QPointF(20, 15));
    grid.lineTo(4, 15);
    grid.cubicTo(QPointF(4, 15), QPointF(6, 14), QPointF(6, 9));
    grid.moveTo(10, 19);
    // From π to 0 under the centre.
    grid.arcTo(QRectF(10, 17, 4, 4), 180, 180);
    const double scale = std::min(rect.width(), rect.height()) / 24.0;
    QTransform transform;
    transform.translate(rect.left(), rect.top());
    transform.scale(scale, scale);
    return PathGeometry::transformedUsable(grid, transform);
}
