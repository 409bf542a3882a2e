#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// Layout flags the screens read to choose between their pad, phone and Mac
// forms. On this platform all are constants but the light palette switch:
// isMac, isWide, isBoothLayout, isSettingsRedesign, isEventsRedesign and
// isWebSettings are true; isPad, isPhone and isRedesign false.
//
// macLightPalette is the one stored switch (off when the process starts). The
// event settings editor and the sharing-station settings sheet turn it on
// while they are on screen; while it is on, the switched members of `Vorquil`
// and `MaterialM` give their light values. lightUI reads it.
//
// Main thread only; the switch is a plain boolean. QML sees the same values
// through the singleton, whose macLightPaletteChanged fires on every flip.
class DeviceIdiom : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool isMac READ isMac CONSTANT)
    Q_PROPERTY(bool isPad READ isPad CONSTANT)
    Q_PROPERTY(bool isPhone READ isPhone CONSTANT)
    Q_PROPERTY(bool isWide READ isWide CONSTANT)
    Q_PROPERTY(bool isBoothLayout READ isBoothLayout CONSTANT)
    Q_PROPERTY(bool isRedesign READ isRedesign CONSTANT)
    Q_PROPERTY(bool isSettingsRedesign READ isSettingsRedesign CONSTANT)
    Q_PROPERTY(bool isEventsRedesign READ isEventsRedesign CONSTANT)
    Q_PROPERTY(bool isWebSettings READ isWebSettings CONSTANT)
    Q_PROPERTY(bool macLightPalette READ macLightPalette WRITE setMacLightPalette NOTIFY macLightPaletteChanged)
    Q_PROPERTY(bool lightUI READ lightUI NOTIFY macLightPaletteChanged)
public:
    explicit DeviceIdiom(QObject* parent) : QObject(parent) {}
    static DeviceIdiom& shared();
    static DeviceIdiom* create(QQmlEngine*, QJSEngine*);

    static constexpr bool isMac() { return true; }
    static constexpr bool isPad() { return false; }
    static constexpr bool isPhone() { return false; }
    static constexpr bool isWide() { return true; }
    static constexpr bool isBoothLayout() { return true; }
    static constexpr bool isRedesign() { return false; }
    static constexpr bool isSettingsRedesign() { return true; }
    static constexpr bool isEventsRedesign() { return true; }
    static constexpr bool isWebSettings() { return true; }

    // The switch as the palettes read it: on while stored on and no dark
    // hold is active.
    static bool macLightPalette();
    // Stores the switch; a change of what the palettes read is announced
    // through shared().
    static void setMacLightPalette(bool on);
    // The stored switch, whatever the dark holds say.
    static bool storedLightPalette();
    // A dark hold begins (true) or ends (false); holds nest.
    static void holdDarkPalette(bool hold);
    static bool lightUI() { return macLightPalette(); }

Q_SIGNALS:
    void macLightPaletteChanged();
};
