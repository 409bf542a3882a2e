#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// The operator look, dark or light by DeviceIdiom::macLightPalette.
//
// Switched on every read (light / dark): cream "#F5F5F7" / "#0A0A0B";
// cream2 "#F3F3F3" / "#141416"; navy "#1D1D1F" / white; coral as navy;
// gold "#6E6E73" / "#9A9AA2"; ink "#1D1D1F" / "#F5F5F6"; inkSoft "#6E6E73" /
// "#8F8F97"; onNavy (text and glyphs on a navy fill) white / "#1D1D1F";
// popover (a popover's card) white / "#232326"; alertCard white / "#2C2C2E";
// alertMessage "#6E6E73" / "#C7C7CC". Fixed: border clear, green "#34D399", red "#F87171", cardInk
// "#1D1D1F", cardInkSoft "#6E6E73".
//
// In QML the switched members notify (paletteChanged) when the switch flips,
// so bindings re-read them.
class Vorquil : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor cream READ cream NOTIFY paletteChanged)
    Q_PROPERTY(QColor cream2 READ cream2 NOTIFY paletteChanged)
    Q_PROPERTY(QColor navy READ navy NOTIFY paletteChanged)
    Q_PROPERTY(QColor coral READ coral NOTIFY paletteChanged)
    Q_PROPERTY(QColor gold READ gold NOTIFY paletteChanged)
    Q_PROPERTY(QColor ink READ ink NOTIFY paletteChanged)
    Q_PROPERTY(QColor inkSoft READ inkSoft NOTIFY paletteChanged)
    Q_PROPERTY(QColor onNavy READ onNavy NOTIFY paletteChanged)
    Q_PROPERTY(QColor popover READ popover NOTIFY paletteChanged)
    Q_PROPERTY(QColor alertCard READ alertCard NOTIFY paletteChanged)
    Q_PROPERTY(QColor alertMessage READ alertMessage NOTIFY paletteChanged)
    Q_PROPERTY(QColor border READ border CONSTANT)
    Q_PROPERTY(QColor green READ green CONSTANT)
    Q_PROPERTY(QColor red READ red CONSTANT)
    Q_PROPERTY(QColor cardInk READ cardInk CONSTANT)
    Q_PROPERTY(QColor cardInkSoft READ cardInkSoft CONSTANT)
public:
    explicit Vorquil(QObject* parent);
    static Vorquil& shared();
    static Vorquil* create(QQmlEngine*, QJSEngine*);

    static QColor cream();
    static QColor cream2();
    static QColor navy();
    static QColor coral();
    static QColor gold();
    static QColor ink();
    static QColor inkSoft();
    static QColor onNavy();
    static QColor popover();
    static QColor alertCard();
    static QColor alertMessage();
    static QColor border();
    static QColor green();
    static QColor red();
    // Text on the action sheet family's white cards, in both palettes (the
    // dark palette's ink would not read on white): "#1D1D1F", "#6E6E73".
    static QColor cardInk();
    static QColor cardInkSoft();

Q_SIGNALS:
    void paletteChanged();
};
