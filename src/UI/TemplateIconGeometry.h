#pragma once

#include "Model/RemoteTemplate.h"

#include <QColor>
#include <QObject>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

// One element of a drawn template thumbnail, in points inside the drawn
// canvas: what to draw and where.
struct TemplateIconItem {
    enum class Drawing { nothing, image, qr, text, slotPlaceholder, slotBadge, fill };

    Drawing drawing = Drawing::nothing;
    QRectF box;            // unrotated, top-left placement; at least 1 × 1
    double rotation = 0;   // degrees clockwise about the box centre
    double opacity = 1;    // 0…1
    QUrl imageUrl;         // image: http(s) only, else empty (nothing drawn)
    double symbolSide = 0; // qr: the "qrcode" symbol; placeholder: the "photo" symbol
    // Texts.
    QString text;
    QString fontFamily;             // empty: none named
    std::optional<double> fontWeight;
    double textSize = 0;
    QColor color;
    int horizontalAlignment = Qt::AlignHCenter;
    bool clipText = false;
    // Photo slots: the placeholder's labels, the badge's number and shape.
    bool showLabels = false;
    QString sizeLabel;    // "<w>x<h>"
    QString numberLabel;  // "#n" on the placeholder, "n" on the badge
    bool circle = false;
    double cornerRadius = 0;
};

// The drawing of a print template as a small picture of its canvas, in two
// styles: the template card's layout icon (stretched to the size it is
// given, a 1-point inner border, unknown kinds as grey boxes, photo slots as
// muted placeholders with their size and number) and the pack screen's photo
// thumbnail (the canvas's own proportions, element opacity and rotation,
// photo slots as numbered badges, unknown kinds left out).
//
// Scale sx = W ÷ max(width, 1), sy = H ÷ max(height, 1); each element's box
// is max(1, w·sx) × max(1, h·sy) placed at (x·sx, y·sy); kinds are matched
// case-sensitively. An element whose box is not finite draws nothing.
// Pictures load over http(s) only. GUI thread only.
class TemplateIconGeometry : public QObject {
    Q_OBJECT
    QML_ELEMENT
public:
    enum class Style { LayoutIcon, PackPhoto };
    Q_ENUM(Style)

private:
    Q_PROPERTY(QVariant templateValue READ templateValue WRITE setTemplateValue NOTIFY geometryChanged)
    Q_PROPERTY(Style style READ style WRITE setStyle NOTIFY geometryChanged)
    // The space offered to the view.
    Q_PROPERTY(QSizeF space READ space WRITE setSpace NOTIFY geometryChanged)
    // The canvas drawn: the whole space for the layout icon, the template's
    // proportions fitted into it for the pack thumbnail.
    Q_PROPERTY(QSizeF canvasSize READ canvasSize NOTIFY geometryChanged)
    Q_PROPERTY(QColor backgroundFill READ backgroundFill NOTIFY geometryChanged)
    Q_PROPERTY(QUrl backgroundSource READ backgroundSource NOTIFY geometryChanged)
    Q_PROPERTY(bool border READ border NOTIFY geometryChanged)

public:
    explicit TemplateIconGeometry(QObject* parent = nullptr);

    // The drawn canvas of `design` in `space` for `style`.
    static QSizeF canvasSize(const RemoteTemplate& design, QSizeF space, Style style);
    // The items of `design` drawn into a canvas of `canvas` points.
    static QList<TemplateIconItem> layout(const RemoteTemplate& design, QSizeF canvas, Style style);
    // The canvas fill of `design` ("transparent" and other non-hex text: white)
    // and its background picture (http(s) only, else empty).
    static QColor backgroundFill(const RemoteTemplate& design);
    static QUrl backgroundSource(const RemoteTemplate& design);

    QVariant templateValue() const { return QVariant::fromValue(m_template); }
    void setTemplateValue(const QVariant& value);
    void setTemplate(const RemoteTemplate& design);
    Style style() const { return m_style; }
    void setStyle(Style style);
    QSizeF space() const { return m_space; }
    void setSpace(QSizeF space);

    QSizeF canvasSize() const { return canvasSize(m_template, m_space, m_style); }
    QColor backgroundFill() const { return backgroundFill(m_template); }
    QUrl backgroundSource() const { return backgroundSource(m_template); }
    bool border() const { return m_style == Style::LayoutIcon; }

Q_SIGNALS:
    void geometryChanged();

private:
    RemoteTemplate m_template;
    Style m_style = Style::LayoutIcon;
    QSizeF m_space;
};
