#pragma once

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

// What the date field and the time field share: the bound value (an instant,
// or none), the caller's open flag, the placeholder and the `light` look, and
// from them the field's text, font and colours. The field keeps no copy of
// the value it shows: every pick is announced through edited(value) (a
// QDateTime, or null for none) and every open or close through
// openRequested(open); the caller writes them back.
//
// `light` is the event sheets' look (Manrope 16 regular, FormLight colours,
// 16-point icon, requested radius 8); otherwise the settings editor's look
// (Manrope 15 medium, colours from DeviceIdiom.macLightPalette, 18-point
// icon, radius 18).
//
// Dates are local: the calendar and the time zone are the process's own.
// Main thread only.
class WebPickerFieldModel : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QString placeholder READ placeholder WRITE setPlaceholder NOTIFY lookChanged)
    Q_PROPERTY(bool light READ light WRITE setLight NOTIFY lookChanged)
    Q_PROPERTY(bool isOpen READ isOpen WRITE setIsOpen NOTIFY isOpenChanged)
    Q_PROPERTY(bool hasValue READ hasValue NOTIFY valueChanged)
    Q_PROPERTY(QString text READ text NOTIFY valueChanged)
    Q_PROPERTY(QColor textColor READ textColor NOTIFY textColorChanged)
    Q_PROPERTY(QFont font READ font NOTIFY lookChanged)
    Q_PROPERTY(double iconSize READ iconSize NOTIFY lookChanged)
    Q_PROPERTY(QColor iconTint READ iconTint NOTIFY lookChanged)
    Q_PROPERTY(double surfaceRadius READ surfaceRadius NOTIFY lookChanged)
    Q_PROPERTY(double ringRadius READ ringRadius NOTIFY lookChanged)
public:
    using Clock = std::function<QDateTime()>;

    explicit WebPickerFieldModel(QObject* parent = nullptr);

    QString placeholder() const { return m_placeholder; }
    void setPlaceholder(const QString& text);
    bool light() const { return m_light; }
    void setLight(bool light);
    bool isOpen() const { return m_isOpen; }
    void setIsOpen(bool open);

    bool hasValue() const { return m_value.has_value(); }
    // The formatted value, or the placeholder.
    QString text() const { return m_value ? formatted(*m_value) : m_placeholder; }
    QColor textColor() const;
    QFont font() const;
    double iconSize() const { return m_light ? 16 : 18; }
    QColor iconTint() const;
    double surfaceRadius() const { return m_light ? 8 : 18; }
    double ringRadius() const { return m_light ? 14 : 18; }

    // The current instant; tests replace it.
    void setClock(Clock clock) { m_now = std::move(clock); }

    // A value as the bound property carries it: a valid QDateTime, anything
    // else (null, undefined, an invalid date) is none.
    static std::optional<QDateTime> valueFrom(const QVariant& value);

Q_SIGNALS:
    void edited(const QVariant& value);
    void openRequested(bool open);
    void lookChanged();
    void isOpenChanged();
    void valueChanged();
    // The look changed, or the field went from a value to none or back.
    void textColorChanged();

protected:
    virtual QString formatted(const QDateTime& value) const = 0;
    QVariant boundValue() const;
    void setBoundValue(const QVariant& value);
    // Announces a pick (none when `value` is empty), then asks to close.
    void pick(const std::optional<QDateTime>& value);
    QDateTime now() const { return m_now(); }

    std::optional<QDateTime> m_value;

private:
    QString m_placeholder;
    bool m_light = false;
    bool m_isOpen = false;
    Clock m_now = [] { return QDateTime::currentDateTime(); };
};
