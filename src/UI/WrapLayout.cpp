/*
 * Lays out children in wrapped rows with two passes over the same ideal sizes: measure yields the
 * container's size, place the corners. Both move a pen by the same wrap rule, so a change to one
 * has to be made in the other, or the measured height no longer matches the placed rows. arrange
 * runs them in that order.
 */
#include "WrapLayout.h"

#include <algorithm>
#include <limits>

QSizeF WrapLayout::measure(const QList<QSizeF>& sizes, std::optional<double> proposedWidth, double spacing,
                           double lineSpacing) {
    const double available = proposedWidth.value_or(std::numeric_limits<double>::infinity());
    double penX = 0;
    double rowHeight = 0;
    double finished = 0;
    double widest = 0;
    for (const QSizeF& size : sizes) {
        // penX already includes the gap after the previous child. With 100 available, spacing 10
        // and three children 40 wide, the second ends at 50 + 40 = 90 and stays; the third would
        // end at 140 and wraps.
        if (penX > 0 && penX + size.width() > available) {
            finished += rowHeight + lineSpacing;
            penX = 0;
            rowHeight = 0;
        }
        penX += size.width() + spacing;
        rowHeight = std::max(rowHeight, size.height());
        // The gap behind the last child is taken off again, so it does not widen the container.
        widest = std::max(widest, penX - spacing);
    }
    return QSizeF(proposedWidth.value_or(widest), finished + rowHeight);
}

QList<QPointF> WrapLayout::place(const QList<QSizeF>& sizes, const QRectF& bounds, double spacing,
                                 double lineSpacing) {
    QList<QPointF> points;
    points.reserve(sizes.size());
    QPointF pen = bounds.topLeft();
    double rowHeight = 0;
    for (const QSizeF& size : sizes) {
        if (pen.x() > bounds.left() && pen.x() + size.width() > bounds.right()) {
            pen.ry() += rowHeight + lineSpacing;
            pen.rx() = bounds.left();
            rowHeight = 0;
        }
        points.append(pen);
        pen.rx() += size.width() + spacing;
        rowHeight = std::max(rowHeight, size.height());
    }
    return points;
}

void WrapLayout::setSpacing(double value) {
    m_spacing = value;
    Q_EMIT rulesChanged();
    requestLayout();
}

void WrapLayout::setLineSpacing(double value) {
    m_lineSpacing = value;
    Q_EMIT rulesChanged();
    requestLayout();
}

void WrapLayout::arrange() {
    const QList<QQuickItem*> children = laidOutChildren();
    m_sizes.clear();
    m_sizes.reserve(children.size());
    for (QQuickItem* child : children) m_sizes.append(idealSize(child));
    const double proposed = proposedWidth();
    // A negative proposal means an open width, which measure treats as infinite: no row ever
    // wraps.
    const QSizeF size = measure(m_sizes, proposed < 0 ? std::nullopt : std::optional<double>(proposed), m_spacing,
                                m_lineSpacing);
    setImplicitSize(size.width(), size.height());
    // Placing uses the item's actual size, read after setImplicitSize because an item without an
    // explicit width takes its implicit one.
    const QList<QPointF> points = place(m_sizes, QRectF(0, 0, width(), height()), m_spacing, m_lineSpacing);
    for (qsizetype i = 0; i < children.size(); ++i) {
        children[i]->setPosition(points[i]);
        children[i]->setSize(m_sizes[i]);
    }
}
