#pragma once

#include "Content/LayoutThumbSlotModel.h"
#include "Content/TemplateLayouts.h"

#include <QList>
#include <QObject>
#include <QSizeF>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The small drawing of a canvas and its photo slots on the rows and tiles of
// the new-design sheet, in points: a box whose longer side is `maxSize` in
// the canvas's proportions (ratio width ÷ max(height, 1)), and its slots in
// list order, each a rectangle inside the box. A slot whose shorter side is
// at least 26 points also shows the photo symbol, at
// max(shorter side × 0.35, 5), and its number "#i" (from 1) at 5 points.
// The slot arithmetic divides by the canvas size, which every preset keeps
// positive; a canvas without width or height draws no slots.
//
// GUI thread only.
class LayoutThumbGeometry : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // Slot rectangles in canvas pixels: a list of rect values.
    Q_PROPERTY(QVariantList rects READ rectsVariant WRITE setRectsVariant NOTIFY geometryChanged)
    Q_PROPERTY(int canvasWidth READ canvasWidth WRITE setCanvasWidth NOTIFY geometryChanged)
    Q_PROPERTY(int canvasHeight READ canvasHeight WRITE setCanvasHeight NOTIFY geometryChanged)
    Q_PROPERTY(double maxSize READ maxSize WRITE setMaxSize NOTIFY geometryChanged)
    Q_PROPERTY(double boxWidth READ boxWidth NOTIFY geometryChanged)
    Q_PROPERTY(double boxHeight READ boxHeight NOTIFY geometryChanged)
    Q_PROPERTY(LayoutThumbSlotModel* slotRows READ slotRows CONSTANT)

public:
    using Slot = LayoutThumbSlot;

    static constexpr double detailMinimum = 26;
    static constexpr double numberSize = 5;

    explicit LayoutThumbGeometry(QObject* parent = nullptr);

    static QSizeF boxSize(qint64 width, qint64 height, double maxSize);
    static QList<Slot> slotFrames(const QList<TemplateLayouts::Rect>& rects, qint64 width, qint64 height,
                                  double maxSize);
    // A list of rect values as slot rectangles, and back.
    static QList<TemplateLayouts::Rect> rectsFromVariant(const QVariantList& list);
    static QVariantList variantFromRects(const QList<TemplateLayouts::Rect>& rects);

    QVariantList rectsVariant() const { return variantFromRects(m_rects); }
    void setRectsVariant(const QVariantList& rects);
    int canvasWidth() const { return m_width; }
    void setCanvasWidth(int width);
    int canvasHeight() const { return m_height; }
    void setCanvasHeight(int height);
    double maxSize() const { return m_maxSize; }
    void setMaxSize(double maxSize);
    double boxWidth() const { return boxSize(m_width, m_height, m_maxSize).width(); }
    double boxHeight() const { return boxSize(m_width, m_height, m_maxSize).height(); }
    LayoutThumbSlotModel* slotRows() const { return m_slotRows; }

Q_SIGNALS:
    void geometryChanged();

private:
    void rebuild();

    QList<TemplateLayouts::Rect> m_rects;
    int m_width = 0;
    int m_height = 0;
    double m_maxSize = 0;
    LayoutThumbSlotModel* m_slotRows;
};
