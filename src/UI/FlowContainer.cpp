/*
 * Decides when the children are laid out again. Child signals, children coming or going and
 * changes of the item's own width lead to requestLayout, which polishes inside a window and queues
 * a call outside one. Both ways end in layoutNow, which runs arrange.
 */
#include "FlowContainer.h"

FlowContainer::FlowContainer(QQuickItem* parent) : QQuickItem(parent) {
    setFlag(ItemHasContents, false);
}

QList<QQuickItem*> FlowContainer::laidOutChildren() const {
    QList<QQuickItem*> children;
    const QList<QQuickItem*> all = childItems();
    children.reserve(all.size());
    for (QQuickItem* child : all) {
        // A Repeater is a child item too, but only makes the real children.
        if (!child->isVisible() || child->inherits("QQuickRepeater")) continue;
        children.append(child);
    }
    return children;
}

void FlowContainer::layoutNow() {
    m_pending = false;
    // Resizing children in arrange can emit the very signals watch listens to; requestLayout
    // ignores them while this is set, so a pass does not request another.
    m_arranging = true;
    arrange();
    m_arranging = false;
}

void FlowContainer::updatePolish() { layoutNow(); }

void FlowContainer::requestLayout() {
    if (m_arranging) return;
    if (window()) {
        polish();
    } else if (!m_pending) {
        // Outside a window nothing polishes: lay out once the current
        // changes (a whole list of children being added) are done.
        m_pending = true;
        QMetaObject::invokeMethod(this, &FlowContainer::layoutNow, Qt::QueuedConnection);
    }
}

// -1 means that no width was set explicitly.
double FlowContainer::proposedWidth() const { return widthValid() ? width() : -1; }

QSizeF FlowContainer::idealSize(QQuickItem* child) {
    const double w = child->implicitWidth() > 0 ? child->implicitWidth() : child->width();
    const double h = child->implicitHeight() > 0 ? child->implicitHeight() : child->height();
    return QSizeF(w, h);
}

double FlowContainer::heightAtWidth(QQuickItem* child, double width) {
    // The width goes first because the implicit height of wrapping content depends on it. The
    // child keeps this width.
    child->setWidth(width);
    return child->implicitHeight() > 0 ? child->implicitHeight() : child->height();
}

void FlowContainer::watch(QQuickItem* child) {
    connect(child, &QQuickItem::implicitWidthChanged, this, &FlowContainer::requestLayout);
    connect(child, &QQuickItem::implicitHeightChanged, this, &FlowContainer::requestLayout);
    connect(child, &QQuickItem::visibleChanged, this, &FlowContainer::requestLayout);
}

// Drops every connection from the child to this item, so a child moved elsewhere no longer
// triggers layouts here.
void FlowContainer::unwatch(QQuickItem* child) { disconnect(child, nullptr, this, nullptr); }

void FlowContainer::itemChange(ItemChange change, const ItemChangeData& data) {
    if (change == ItemChildAddedChange) {
        watch(data.item);
        requestLayout();
    } else if (change == ItemChildRemovedChange) {
        unwatch(data.item);
        requestLayout();
    } else if (change == ItemSceneChange && data.window) {
        // On entering a window, a pass is scheduled whether or not one was requested before.
        polish();
    }
    QQuickItem::itemChange(change, data);
}

void FlowContainer::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.width() != oldGeometry.width()) requestLayout();
}
