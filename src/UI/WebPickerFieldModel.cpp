/*
 * Holds the state shared by picker fields and derives their text, colours and font from the bound
 * value, the look and the app's palette. Picks and open requests only emit signals; the state
 * changes when the caller writes back through setBoundValue() and setIsOpen(). The setters ignore
 * equal values, which keeps that round trip from looping.
 */
#include "WebPickerFieldModel.h"

#include "Core/HexColor.h"
#include "UI/DeviceIdiom.h"
#include "UI/EventUI.h"
#include "UI/Font.h"
#include "UI/FormLight.h"

WebPickerFieldModel::WebPickerFieldModel(QObject* parent) : QObject(parent) {
    connect(&DeviceIdiom::shared(), &DeviceIdiom::macLightPaletteChanged, this, &WebPickerFieldModel::lookChanged);
    // Chained, so every look or palette change also refreshes textColor, which has its own
    // notifier.
    connect(this, &WebPickerFieldModel::lookChanged, this, &WebPickerFieldModel::textColorChanged);
}

void WebPickerFieldModel::setPlaceholder(const QString& text) {
    if (text == m_placeholder) return;
    m_placeholder = text;
    Q_EMIT lookChanged();
    // Text shows the placeholder only while there is no value, and it notifies through
    // valueChanged.
    if (!m_value) Q_EMIT valueChanged();
}

void WebPickerFieldModel::setLight(bool light) {
    if (light == m_light) return;
    m_light = light;
    Q_EMIT lookChanged();
    Q_EMIT valueChanged();   // the date's pattern follows the look
}

void WebPickerFieldModel::setIsOpen(bool open) {
    if (open == m_isOpen) return;
    m_isOpen = open;
    Q_EMIT isOpenChanged();
}

QColor WebPickerFieldModel::textColor() const {
    const bool palette = DeviceIdiom::macLightPalette();
    if (m_value) {
        if (m_light) return FormLight::text();
        return colorFromHex(palette ? u"#1D1D1F" : u"#F5F5F6");
    }
    QColor placeholder = m_light ? FormLight::textSecondary() : colorFromHex(palette ? u"#6E6E73" : u"#8F8F97");
    // Scales the colour's own alpha, so an alpha of 1 becomes 0.7 and a translucent colour gets
    // fainter still.
    placeholder.setAlphaF(placeholder.alphaF() * 0.7f);
    return placeholder;
}

QFont WebPickerFieldModel::font() const {
    return m_light ? Font::brand(16, Font::Weight::regular) : Font::brand(15, Font::Weight::medium);
}

QColor WebPickerFieldModel::iconTint() const { return m_light ? FormLight::textSecondary() : EventUI::ink(); }

std::optional<QDateTime> WebPickerFieldModel::valueFrom(const QVariant& value) {
    // QML null and undefined both end here as no value.
    if (!value.isValid() || value.isNull() || !value.canConvert<QDateTime>()) return std::nullopt;
    const QDateTime instant = value.toDateTime();
    if (!instant.isValid()) return std::nullopt;
    return instant.toLocalTime();
}

QVariant WebPickerFieldModel::boundValue() const {
    // A null pointer variant reaches QML as null; an empty QVariant would arrive as undefined.
    return m_value ? QVariant(*m_value) : QVariant::fromValue(nullptr);
}

void WebPickerFieldModel::setBoundValue(const QVariant& value) {
    const std::optional<QDateTime> next = valueFrom(value);
    // Two empty values are equal, and dates compare as instants, so rebinding the same moment
    // emits nothing.
    if (next == m_value) return;
    const bool hadValue = m_value.has_value();
    m_value = next;
    Q_EMIT valueChanged();
    // The colour depends on whether there is a value, not on which one.
    if (hadValue != m_value.has_value()) Q_EMIT textColorChanged();
}

void WebPickerFieldModel::pick(const std::optional<QDateTime>& value) {
    // The value goes out before the close request, so the caller has the new value when it closes
    // the field; m_value is left untouched here.
    Q_EMIT edited(value ? QVariant(*value) : QVariant::fromValue(nullptr));
    Q_EMIT openRequested(false);
}
