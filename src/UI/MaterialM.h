#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// The operator look's surfaces, dark or light by DeviceIdiom::macLightPalette.
//
// Switched on every read (light / dark): card white / "#1C1C1E"; foreground
// = Vorquil.ink; foregroundSoft = Vorquil.inkSoft; hairline "#E2E2E7" /
// "#3A3A3F"; muted "#ECECF0" / "#2A2A2E"; primary = Vorquil.navy;
// primaryEmphasis black / "#E4E4E7"; secondary = Vorquil.gold; onPrimary
// white / black. Fixed: pageWrapper white, dark "#0A0A0B", dark2 black,
// border clear, red "#F87171".
//
// In QML the switched members notify (paletteChanged) when the switch flips.
class MaterialM : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor card READ card NOTIFY paletteChanged)
    Q_PROPERTY(QColor pageWrapper READ pageWrapper CONSTANT)
    Q_PROPERTY(QColor foreground READ foreground NOTIFY paletteChanged)
    Q_PROPERTY(QColor foregroundSoft READ foregroundSoft NOTIFY paletteChanged)
    Q_PROPERTY(QColor hairline READ hairline NOTIFY paletteChanged)
    Q_PROPERTY(QColor muted READ muted NOTIFY paletteChanged)
    Q_PROPERTY(QColor primary READ primary NOTIFY paletteChanged)
    Q_PROPERTY(QColor primaryEmphasis READ primaryEmphasis NOTIFY paletteChanged)
    Q_PROPERTY(QColor secondary READ secondary NOTIFY paletteChanged)
    Q_PROPERTY(QColor onPrimary READ onPrimary NOTIFY paletteChanged)
    Q_PROPERTY(QColor dark READ dark CONSTANT)
    Q_PROPERTY(QColor dark2 READ dark2 CONSTANT)
    Q_PROPERTY(QColor border READ border CONSTANT)
    Q_PROPERTY(QColor red READ red CONSTANT)
public:
    explicit MaterialM(QObject* parent);
    static MaterialM& shared();
    static MaterialM* create(QQmlEngine*, QJSEngine*);

    static QColor card();
    static QColor pageWrapper();
    static QColor foreground();
    static QColor foregroundSoft();
    static QColor hairline();
    static QColor muted();
    static QColor primary();
    static QColor primaryEmphasis();
    static QColor secondary();
    static QColor onPrimary();
    static QColor dark();
    static QColor dark2();
    static QColor border();
    static QColor red();

Q_SIGNALS:
    void paletteChanged();
};
