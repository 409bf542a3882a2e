#include "LayoutThumbGeometry.h"

#include <QRectF>

#include <algorithm>

LayoutThumbGeometry::LayoutThumbGeometry(QObject* parent) : QAbstractListModel(parent) {}

QSizeF LayoutThumbGeometry::boxSize(qint64 width, qint64 height, double maxSize) {
    const double ratio = double(width) / double(std::max<qint64>(height, 1));
    if (ratio >= 1) return QSizeF(maxSize, maxSize / ratio);
    return QSizeF(maxSize * ratio, maxSize);
}

QList<LayoutThumbGeometry::Slot> LayoutThumbGeometry::slotFrames(const QList<TemplateLayouts::Rect>& rects, qint64 width,
                                                              qint64 height, double maxSize) {
    QList<Slot> drawn;
    if (width <= 0 || height <= 0) return drawn;
    const QSizeF box = boxSize(width, height, maxSize);
    const double sx = box.width() / double(width);
    const double sy = box.height() / double(height);
    int number = 1;
    for (const TemplateLayouts::Rect& rect : rects) {
        Slot slot;
        slot.frame = QRectF(rect.x * sx, rect.y * sy, rect.w * sx, rect.h * sy);
        const double shorter = std::min(slot.frame.width(), slot.frame.height());
        slot.showsDetail = shorter >= detailMinimum;
        slot.iconSize = std::max(shorter * 0.35, 5.0);
        slot.numberText = QStringLiteral("#%1").arg(number++);
        drawn.append(slot);
    }
    return drawn;
}

QList<TemplateLayouts::Rect> LayoutThumbGeometry::rectsFromVariant(const QVariantList& list) {
    QList<TemplateLayouts::Rect> rects;
    rects.reserve(list.size());
    for (const QVariant& value : list) {
        const QRectF rect = value.toRectF();
        rects.append({rect.x(), rect.y(), rect.width(), rect.height()});
    }
    return rects;
}

QVariantList LayoutThumbGeometry::variantFromRects(const QList<TemplateLayouts::Rect>& rects) {
    QVariantList list;
    list.reserve(rects.size());
    for (const TemplateLayouts::Rect& rect : rects) list.append(QRectF(rect.x, rect.y, rect.w, rect.h));
    return list;
}

void LayoutThumbGeometry::setRectsVariant(const QVariantList& rects) {
    m_rects = rectsFromVariant(rects);
    rebuild();
}

void LayoutThumbGeometry::setCanvasWidth(qint64 width) {
    if (m_width == width) return;
    m_width = width;
    rebuild();
}

void LayoutThumbGeometry::setCanvasHeight(qint64 height) {
    if (m_height == height) return;
    m_height = height;
    rebuild();
}

void LayoutThumbGeometry::setMaxSize(double maxSize) {
    if (m_maxSize == maxSize) return;
    m_maxSize = maxSize;
    rebuild();
}

void LayoutThumbGeometry::rebuild() {
    QList<Slot> next = slotFrames(m_rects, m_width, m_height, m_maxSize);
    if (next.size() == m_slots.size()) {
        const bool changed = next != m_slots;
        m_slots = std::move(next);
        if (changed && !m_slots.isEmpty()) Q_EMIT dataChanged(index(0), index(int(m_slots.size()) - 1));
    } else {
        beginResetModel();
        m_slots = std::move(next);
        endResetModel();
    }
    Q_EMIT geometryChanged();
}

int LayoutThumbGeometry::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_slots.size());
}

QVariant LayoutThumbGeometry::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_slots.size()) return QVariant();
    const Slot& slot = m_slots.at(index.row());
    switch (role) {
    case FrameRole: return slot.frame;
    case ShowsDetailRole: return slot.showsDetail;
    case IconSizeRole: return slot.iconSize;
    case NumberTextRole: return slot.numberText;
    default: return QVariant();
    }
}

QHash<int, QByteArray> LayoutThumbGeometry::roleNames() const {
    return {{FrameRole, "frame"}, {ShowsDetailRole, "showsDetail"}, {IconSizeRole, "iconSize"},
            {NumberTextRole, "numberText"}};
}
