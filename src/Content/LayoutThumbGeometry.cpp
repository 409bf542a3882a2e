#include "LayoutThumbGeometry.h"

#include <QRectF>

#include <algorithm>

LayoutThumbGeometry::LayoutThumbGeometry(QObject* parent)
    : QObject(parent), m_slotRows(new LayoutThumbSlotModel(this)) {}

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

void LayoutThumbGeometry::setCanvasWidth(int width) {
    if (m_width == width) return;
    m_width = width;
    rebuild();
}

void LayoutThumbGeometry::setCanvasHeight(int height) {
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
    m_slotRows->setSlotList(slotFrames(m_rects, m_width, m_height, m_maxSize));
    Q_EMIT geometryChanged();
}
