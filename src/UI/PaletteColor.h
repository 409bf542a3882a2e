#pragma once

#include <QColor>

// The two kinds of palette member:
// - fixed: one value for the life of the process (a function-local static);
// - switched on every read: switchedColor() tests DeviceIdiom::macLightPalette
//   each time and builds the light or dark colour from its "#RRGGBB" text.
//   The palette singletons announce a flip of the switch (paletteChanged), so
//   QML bindings that name a switched member read it again.

// The light value while the light palette switch is on, else the dark one.
QColor switchedColor(const char* lightHex, const char* darkHex);

// Defines a fixed member `Class::member()`: the colour `expression`, made
// once on first read (a function-local static: once even under a race).
#define VQ_PALETTE_FIXED(Class, member, expression) \
    QColor Class::member() {                        \
        static const QColor value = expression;     \
        return value;                               \
    }

// Defines a member switched on every read: light or dark by the switch now.
#define VQ_PALETTE_SWITCHED(Class, member, lightHex, darkHex) \
    QColor Class::member() { return switchedColor(lightHex, darkHex); }
