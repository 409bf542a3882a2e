#pragma once

#include <QQuickItem>

// The common part of the kit's layout containers (AdaptiveColumns,
// WrapLayout): an item that places its visible child items itself, once per
// frame at polish time, and answers its measured size as its implicit size.
//
// The width it is offered: its own width when that was set (explicitly, by
// anchors or by a layout), "open" otherwise. A child's ideal size is its
// implicit size (its size where it has none); its height at a width is read
// after giving it that width, so wrapping text and columns measure right.
// Any change of the children (added, removed, shown, hidden, resized), of
// their implicit sizes or of the container's own width asks for a new
// polish; the container's own placing does not.
class FlowContainer : public QQuickItem {
    Q_OBJECT
public:
    explicit FlowContainer(QQuickItem* parent = nullptr);

    // The visible children, in order (a Repeater among them is skipped).
    QList<QQuickItem*> laidOutChildren() const;
    // Measures and places now (what the polish does). Outside a window it
    // also runs by itself, queued after the changes that ask for it.
    void layoutNow();

protected:
    void updatePolish() override;
    void itemChange(ItemChange change, const ItemChangeData& data) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

    // The width offered, or a negative value when it is open.
    double proposedWidth() const;
    static QSizeF idealSize(QQuickItem* child);
    static double heightAtWidth(QQuickItem* child, double width);

    // Measures for the proposal, sets the implicit size, then places.
    virtual void arrange() = 0;
    void requestLayout();

private:
    void watch(QQuickItem* child);
    void unwatch(QQuickItem* child);

    bool m_arranging = false;
    bool m_pending = false;
};
