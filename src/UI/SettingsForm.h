#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QJSEngine;
class QQmlEngine;

// One choice of the form's choice rows: `value` is what the bound text holds
// and what selection compares (exact text), `title` is what is shown.
struct SettingsOption {
    QString value;
    QString title;
    bool operator==(const SettingsOption&) const = default;

    // The {value, title} object the choice rows take from QML.
    static QVariantMap entry(const QString& value, const QString& title);
};

// The settings form kit's shared decisions. Its rows (SettingsTextFieldRow,
// SettingsPickerRow, …) are QML files of the kit that bind to these members;
// they keep no copy of the value they show and announce each edit through
// `edited(value)`, so the screen that owns the value decides what to keep.
//
// Three colours come in a light/dark pair chosen by
// DeviceIdiom.macLightPalette: the row text, the secondary text (placeholders,
// chevrons) and the fallback handed to the field surface (never drawn).
//
// Choice rows take their options from QML as an array of
// {value: "…", title: "…"} objects, in the order shown. A missing member
// reads as the empty text; an entry that is not an object is skipped.
//
// Main thread only.
class SettingsForm : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor rowText READ rowText NOTIFY paletteChanged)
    Q_PROPERTY(QColor secondaryText READ secondaryText NOTIFY paletteChanged)
    Q_PROPERTY(QColor fieldFallback READ fieldFallback NOTIFY paletteChanged)
    // Fixed colours of the kit: the outline of segment groups and outline
    // buttons, the ring of an unselected radio mark, the text area's
    // placeholder.
    Q_PROPERTY(QColor outline READ outline CONSTANT)
    Q_PROPERTY(QColor radioRing READ radioRing CONSTANT)
    Q_PROPERTY(QColor areaPlaceholder READ areaPlaceholder CONSTANT)
    // The font-size row's sizes when its caller gives none.
    Q_PROPERTY(QStringList fontSizes READ fontSizes CONSTANT)
public:
    explicit SettingsForm(QObject* parent = nullptr);
    static SettingsForm& shared();
    static SettingsForm* create(QQmlEngine*, QJSEngine*);

    static QColor rowText();
    static QColor secondaryText();
    static QColor fieldFallback();
    static QColor outline();
    static QColor radioRing();
    static QColor areaPlaceholder();
    static QStringList fontSizes();

    // The options of a choice row as QML hands them over.
    static QList<SettingsOption> options(const QVariantList& list);
    // The first option whose value is exactly `selection`, if any.
    static std::optional<qsizetype> selectedIndex(const QList<SettingsOption>& options, const QString& selection);
    // The picker's title: the first matching option's title, else the bound
    // text itself.
    static QString pickerTitle(const QList<SettingsOption>& options, const QString& selection);
    Q_INVOKABLE static QString pickerTitle(const QVariantList& options, const QString& selection) {
        return pickerTitle(SettingsForm::options(options), selection);
    }
    // Whether a segment or radio mark of `value` shows as chosen.
    Q_INVOKABLE static bool isSelected(const QString& value, const QString& selection) { return value == selection; }

    // A font size as shown: "auto" reads "Auto"; every other text (other
    // capitals too) is shown as it is.
    Q_INVOKABLE static QString fontSizeTitle(const QString& value);
    // Font sizes as options titled by fontSizeTitle.
    Q_INVOKABLE static QVariantList fontSizeOptions(const QStringList& sizes);

    // A slider pill's text: `format` holds one number conversion, "%d",
    // "%lld" (the value rounded to a whole number) or "%.Nf" (N decimals,
    // ties to even as printf has them), with "%%" for a percent sign; other
    // text is kept as it is. When `zeroText` is given and the value is 0, it
    // is shown instead ("Off").
    Q_INVOKABLE static QString formatted(double value, const QString& format, const QString& zeroText = {});

    // A section header's hint: shown whenever one is given, even empty
    // (undefined or null: none).
    Q_INVOKABLE static bool showsHint(const QVariant& hint);
    Q_INVOKABLE static QString hintText(const QVariant& hint);

    // The one-line field's placeholder shows while the text is empty and
    // there is a placeholder; the text area's whenever its text is empty.
    Q_INVOKABLE static bool showsFieldPlaceholder(const QString& text, const QString& placeholder) {
        return text.isEmpty() && !placeholder.isEmpty();
    }
    Q_INVOKABLE static bool showsAreaPlaceholder(const QString& text) { return text.isEmpty(); }

    // The field surface's drawn corner radius for a requested one: never
    // below 14.
    Q_INVOKABLE static double surfaceRadius(double requested);

Q_SIGNALS:
    void paletteChanged();
};
