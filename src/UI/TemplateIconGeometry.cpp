/*
 * Turns a print template into a list of drawing instructions for a small picture. canvasSize picks
 * the drawn size inside the offered space, and layout then scales the elements into that canvas,
 * returning one item per element in template order. Both are static and keep no state. The object
 * around them holds a template, a style and a space for QML, and its getters compute afresh on
 * each read, so the setters share one change signal.
 */
#include "UI/TemplateIconGeometry.h"

#include "Core/HexColor.h"
#include "Core/WebURL.h"

#include <algorithm>
#include <cmath>

namespace {

QUrl templateIconPicture(const std::optional<QString>& text) {
    if (!text) return {};
    return webURL(*text).value_or(QUrl());
}

// Matching is exact; a missing or unknown alignment falls through to centred.
int templateIconAlignment(const std::optional<QString>& align) {
    if (align == QStringLiteral("left")) return Qt::AlignLeft;
    if (align == QStringLiteral("right")) return Qt::AlignRight;
    return Qt::AlignHCenter;
}

// A canvas number truncated toward zero, without a sign on zero.
QString templateIconWhole(double value) { return QString::number(std::trunc(value) + 0.0, 'f', 0); }

}  // namespace

TemplateIconGeometry::TemplateIconGeometry(QObject* parent) : QObject(parent) {}

QSizeF TemplateIconGeometry::canvasSize(const RemoteTemplate& design, QSizeF space, Style style) {
    // The finite test comes first because NaN compares false with everything and would slip past
    // the `<= 0` tests.
    if (!std::isfinite(space.width()) || !std::isfinite(space.height()) || space.width() <= 0 ||
        space.height() <= 0)
        return {0, 0};
    if (style == Style::LayoutIcon) return space;
    // A height below 1 counts as 1, which rules out division by zero. The width has no such floor:
    // a width of 0 gives ratio 0 and a canvas without width.
    const double ratio = double(design.width) / std::max(double(design.height), 1.0);
    if (!std::isfinite(ratio) || ratio <= 0) return {0, space.height()};
    // In a 100 x 100 space a 600 x 400 template has ratio 1.5, above 1, and becomes 100 x 66.7; a
    // 400 x 600 one becomes 66.7 x 100.
    if (ratio > space.width() / space.height()) return {space.width(), space.width() / ratio};
    return {ratio * space.height(), space.height()};
}

QList<TemplateIconItem> TemplateIconGeometry::layout(const RemoteTemplate& design, QSizeF canvas, Style style) {
    QList<TemplateIconItem> items;
    const double sx = canvas.width() / std::max(double(design.width), 1.0);
    const double sy = canvas.height() / std::max(double(design.height), 1.0);
    if (!std::isfinite(sx) || !std::isfinite(sy)) return items;
    const bool pack = style == Style::PackPhoto;
    items.reserve(design.elements.size());
    for (qsizetype index = 0; index < design.elements.size(); ++index) {
        const RemoteTemplateElement& element = design.elements.at(index);
        TemplateIconItem item;
        if (!std::isfinite(element.x) || !std::isfinite(element.y) || !std::isfinite(element.w) ||
            !std::isfinite(element.h)) {
            // An empty item is still added, so an item's index stays equal to its element's index.
            items.append(item);  // draws nothing
            continue;
        }
        // The floor applies after scaling: a width of 10 at scale 0.05 gives 0.5 and becomes 1.
        // Negative sizes also end at 1.
        const double bw = std::max(1.0, element.w * sx);
        const double bh = std::max(1.0, element.h * sy);
        const double x = element.x * sx;
        const double y = element.y * sy;
        // Checked again because the product of two finite numbers can overflow to infinity.
        if (!std::isfinite(bw) || !std::isfinite(bh) || !std::isfinite(x) || !std::isfinite(y)) {
            items.append(item);  // draws nothing
            continue;
        }
        item.box = QRectF(x, y, bw, bh);
        // Opacity arrives as a percentage, so 50 becomes 0.5 and 150 is held at 1. The layout icon
        // keeps the defaults: unrotated and opaque.
        if (pack) {
            item.rotation = std::isfinite(element.rotation) ? element.rotation : 0;
            item.opacity = std::isfinite(element.opacity) ? std::clamp(element.opacity / 100.0, 0.0, 1.0) : 1;
        }
        // Without a slot index the number is the element's position among all elements, not just
        // photo slots: a slot at index 2 gets 3.
        const qint64 number = element.slotIndex.value_or(qint64(index) + 1);
        const QString& kind = element.kind;
        if (kind == QLatin1String("image")) {
            item.drawing = TemplateIconItem::Drawing::image;
            item.imageUrl = templateIconPicture(element.src);
        } else if (kind == QLatin1String("qr")) {
            item.drawing = TemplateIconItem::Drawing::qr;
            // The inset comes from the width but is taken off both axes. For a pack box of 40 x 20
            // it is 4, leaving min(32, 12) = 12. A flat box can go negative, hence the floor at 0.
            const double inset = (pack ? 0.1 : 0.15) * bw;
            item.symbolSide = std::max(0.0, std::min(bw - 2 * inset, bh - 2 * inset));
        } else if (kind == QLatin1String("text")) {
            item.drawing = TemplateIconItem::Drawing::text;
            item.text = element.text.value_or(QString());
            item.fontFamily = element.fontFamily.value_or(QString());
            if (element.fontWeight && std::isfinite(*element.fontWeight)) item.fontWeight = element.fontWeight;
            // Past a few thousand points a text only shows its clipped middle.
            item.textSize = std::min(4096.0, pack ? std::max(4.0, 0.6 * bh) : std::max(4.0, 0.3 * std::min(bw, bh)));
            item.color = colorFromHex(element.color.value_or(QStringLiteral("#000000")));
            item.horizontalAlignment = templateIconAlignment(element.align);
            item.clipText = !pack;
        } else if (kind == QLatin1String("photoSlot")) {
            if (pack) {
                item.drawing = TemplateIconItem::Drawing::slotBadge;
                item.numberLabel = QString::number(number);
                item.circle = element.shape == QStringLiteral("circle");
                const double radius = element.radius.value_or(0);
                item.cornerRadius = std::isfinite(radius) ? std::clamp(radius / 10.0, 0.0, 4.0) : 0;
            } else {
                item.drawing = TemplateIconItem::Drawing::slotPlaceholder;
                // The shorter side decides: a 40 x 30 box gets a 10.5 symbol and labels, a 30 x 20
                // box a 7 symbol and none.
                const double m = std::min(bw, bh);
                item.symbolSide = std::max(5.0, 0.35 * m);
                item.showLabels = m >= 26;
                // The label shows the template's own size, not the scaled box.
                item.sizeLabel = templateIconWhole(element.w) + QLatin1Char('x') + templateIconWhole(element.h);
                item.numberLabel = QLatin1Char('#') + QString::number(number);
            }
        } else if (!pack) {
            item.drawing = TemplateIconItem::Drawing::fill;
        }
        items.append(item);
    }
    return items;
}

// A value that is not a template resets to a default one instead of keeping the previous.
void TemplateIconGeometry::setTemplateValue(const QVariant& value) {
    setTemplate(value.canConvert<RemoteTemplate>() ? value.value<RemoteTemplate>() : RemoteTemplate());
}

void TemplateIconGeometry::setTemplate(const RemoteTemplate& design) {
    // No equality check here, so setting an equal template still notifies.
    m_template = design;
    Q_EMIT geometryChanged();
}

void TemplateIconGeometry::setStyle(Style style) {
    if (m_style == style) return;
    m_style = style;
    Q_EMIT geometryChanged();
}

void TemplateIconGeometry::setSpace(QSizeF space) {
    // QSizeF compares approximately, so a negligible difference counts as no change.
    if (m_space == space) return;
    m_space = space;
    Q_EMIT geometryChanged();
}

QColor TemplateIconGeometry::backgroundFill(const RemoteTemplate& design) { return colorFromHex(design.backgroundColor); }

QUrl TemplateIconGeometry::backgroundSource(const RemoteTemplate& design) {
    return templateIconPicture(design.backgroundImageUrl);
}
