#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// The settings form kit's shared decisions. Its rows (SettingsTextFieldRow,
// SettingsPickerRow, …) are QML files of the kit that bind to these members;
// they keep no copy of the value they show and announce each edit through
// `edited(value)`, so the screen that owns the value decides what to keep.
//
// Three colours come in a light/dark pair chosen by
// DeviceIdiom.macLightPalette: the row text, the secondary text (placeholders,
// chevrons) and the fallback handed to the field surface (never drawn).
//
// Main thread only.
class SettingsForm : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor rowText READ rowText NOTIFY paletteChanged)
    Q_PROPERTY(QColor secondaryText READ secondaryText NOTIFY paletteChanged)
    Q_PROPERTY(QColor fieldFallback READ fieldFallback NOTIFY paletteChanged)
public:
    explicit SettingsForm(QObject* parent = nullptr);
    static SettingsForm& shared();
    static SettingsForm* create(QQmlEngine*, QJSEngine*);

    static QColor rowText();
    static QColor secondaryText();
    static QColor fieldFallback();

Q_SIGNALS:
    void paletteChanged();
};
