#pragma once

#include "UI/FlowContainer.h"

#include <QtQml/qqmlregistration.h>

#include <optional>

// Children in rows from left to right, each at its ideal size; a new row
// starts when the next child would pass the right edge, except before the
// first child of a row (a child wider than the width sits alone on its row
// and overflows to the right). Rows are top-aligned, `spacing` apart
// across and `lineSpacing` apart down; nothing is stretched, centred or
// right-aligned. With an open width every child goes on one row and the
// container is as wide as that row; with a given width it is that wide.
// Nothing is kept between measuring and placing; nothing animates.
class WrapLayout : public FlowContainer {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double spacing READ spacing WRITE setSpacing NOTIFY rulesChanged)
    Q_PROPERTY(double lineSpacing READ lineSpacing WRITE setLineSpacing NOTIFY rulesChanged)
public:
    // The size for a proposed width (nullopt: open) of children of ideal
    // sizes `sizes`.
    static QSizeF measure(const QList<QSizeF>& sizes, std::optional<double> proposedWidth, double spacing,
                          double lineSpacing);
    // The top-left corner of each child inside `bounds`.
    static QList<QPointF> place(const QList<QSizeF>& sizes, const QRectF& bounds, double spacing, double lineSpacing);

    explicit WrapLayout(QQuickItem* parent = nullptr) : FlowContainer(parent) {}

    double spacing() const { return m_spacing; }
    void setSpacing(double value);
    double lineSpacing() const { return m_lineSpacing; }
    void setLineSpacing(double value);

Q_SIGNALS:
    void rulesChanged();

protected:
    void arrange() override;

private:
    double m_spacing = 0;
    double m_lineSpacing = 0;
    QList<QSizeF> m_sizes;   // reused between polishes
};
