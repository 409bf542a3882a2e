#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// The look of the content library, template editor and template manager.
// The switched members follow DeviceIdiom::macLightPalette on every read
// (light / dark), as Vorquil's do: background "#F5F5F7" / "#0A0A0B"; card "#F3F3F3" / "#141416";
// textPrimary "#1D1D1F" / "#F5F5F6"; textSecondary "#6E6E73" / "#8F8F97";
// muted and disabledFill "#ECECF0" / "#2A2A2E"; disabledText "#6E6E73" /
// "#8F8F97"; accent "#1D1D1F" / "#F5F5F6"; gold "#6E6E73" / "#9A9AA2";
// selectionHalo "#FFFFFF" / "#1D1D1F", the accent's counterpart that runs
// beside every accent stroke of the editor's selection, so one of the two
// shows on any canvas colour.
// Fixed: border "#3A3A3F", success = Vorquil.green, danger = Vorquil.red.
//
// In QML the switched members notify (paletteChanged) when the switch flips,
// so bindings re-read them.
class AppTheme : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor background READ background NOTIFY paletteChanged)
    Q_PROPERTY(QColor card READ card NOTIFY paletteChanged)
    Q_PROPERTY(QColor border READ border CONSTANT)
    Q_PROPERTY(QColor textPrimary READ textPrimary NOTIFY paletteChanged)
    Q_PROPERTY(QColor textSecondary READ textSecondary NOTIFY paletteChanged)
    Q_PROPERTY(QColor muted READ muted NOTIFY paletteChanged)
    Q_PROPERTY(QColor disabledFill READ disabledFill NOTIFY paletteChanged)
    Q_PROPERTY(QColor disabledText READ disabledText NOTIFY paletteChanged)
    Q_PROPERTY(QColor accent READ accent NOTIFY paletteChanged)
    Q_PROPERTY(QColor success READ success CONSTANT)
    Q_PROPERTY(QColor danger READ danger CONSTANT)
    Q_PROPERTY(QColor gold READ gold NOTIFY paletteChanged)
    Q_PROPERTY(QColor selectionHalo READ selectionHalo NOTIFY paletteChanged)
public:
    explicit AppTheme(QObject* parent);
    static AppTheme& shared();
    static AppTheme* create(QQmlEngine*, QJSEngine*);

    static QColor background();
    static QColor card();
    static QColor border();
    static QColor textPrimary();
    static QColor textSecondary();
    static QColor muted();
    static QColor disabledFill();
    static QColor disabledText();
    static QColor accent();
    static QColor success();
    static QColor danger();
    static QColor gold();
    static QColor selectionHalo();

Q_SIGNALS:
    void paletteChanged();
};
