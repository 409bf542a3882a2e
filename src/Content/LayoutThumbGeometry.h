#pragma once

#include "Content/TemplateLayouts.h"

#include <QAbstractListModel>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The small drawing of a canvas and its photo slots on the rows and tiles of
// the new-design sheet, in points: a box whose longer side is `maxSize` in
// the canvas's proportions (ratio width ÷ max(height, 1)), and one row per
// slot in list order with its rectangle inside the box. A slot whose shorter
// side is at least 26 points also shows the photo symbol, at
// max(shorter side × 0.35, 5), and its number "#i" (from 1) at 5 points.
// The slot arithmetic divides by the canvas size, which every preset keeps
// positive; a slot of a canvas without width or height is left out.
//
// GUI thread only.
class LayoutThumbGeometry : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    // Slot rectangles in canvas pixels: a list of rect values.
    Q_PROPERTY(QVariantList rects READ rectsVariant WRITE setRectsVariant NOTIFY geometryChanged)
    Q_PROPERTY(qint64 canvasWidth READ canvasWidth WRITE setCanvasWidth NOTIFY geometryChanged)
    Q_PROPERTY(qint64 canvasHeight READ canvasHeight WRITE setCanvasHeight NOTIFY geometryChanged)
    Q_PROPERTY(double maxSize READ maxSize WRITE setMaxSize NOTIFY geometryChanged)
    Q_PROPERTY(double boxWidth READ boxWidth NOTIFY geometryChanged)
    Q_PROPERTY(double boxHeight READ boxHeight NOTIFY geometryChanged)

public:
    enum Role { FrameRole = Qt::UserRole + 1, ShowsDetailRole, IconSizeRole, NumberTextRole };

    // One drawn slot.
    struct Slot {
        QRectF frame;              // inside the box, in points
        bool showsDetail = false;  // the symbol and the number
        double iconSize = 0;
        QString numberText;        // "#1", "#2", …
        bool operator==(const Slot&) const = default;
    };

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
    qint64 canvasWidth() const { return m_width; }
    void setCanvasWidth(qint64 width);
    qint64 canvasHeight() const { return m_height; }
    void setCanvasHeight(qint64 height);
    double maxSize() const { return m_maxSize; }
    void setMaxSize(double maxSize);
    double boxWidth() const { return boxSize(m_width, m_height, m_maxSize).width(); }
    double boxHeight() const { return boxSize(m_width, m_height, m_maxSize).height(); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void geometryChanged();

private:
    void rebuild();

    QList<TemplateLayouts::Rect> m_rects;
    qint64 m_width = 0;
    qint64 m_height = 0;
    double m_maxSize = 0;
    QList<Slot> m_slots;
};
