#pragma once

#include <QColor>

#include <mutex>
#include <optional>

// The three kinds of palette member:
// - fixed: one value for the life of the process (a function-local static);
// - switched on every read: switchedColor() tests DeviceIdiom::macLightPalette
//   each time and builds the light or dark colour from its "#RRGGBB" text;
// - switched once: a SwitchedOnceColor tests the switch at its own first
//   read and keeps that value from then on.

// The light value while the light palette switch is on, else the dark one.
QColor switchedColor(const char* lightHex, const char* darkHex);

class SwitchedOnceColor {
public:
    SwitchedOnceColor(const char* lightHex, const char* darkHex) : m_light(lightHex), m_dark(darkHex) {}

    // Resolved on the first call (once even if two threads race), then kept.
    QColor value() const {
        std::call_once(m_once, [this] { m_value = switchedColor(m_light, m_dark); });
        return *m_value;
    }

private:
    const char* m_light;
    const char* m_dark;
    mutable std::once_flag m_once;
    mutable std::optional<QColor> m_value;
};

// Defines a fixed member `Class::member()`: the colour `expression`, made
// once on first read (a function-local static: once even under a race).
#define VQ_PALETTE_FIXED(Class, member, expression) \
    QColor Class::member() {                        \
        static const QColor value = expression;     \
        return value;                               \
    }

// Defines a member switched once: light or dark at its own first read.
#define VQ_PALETTE_SWITCHED_ONCE(Class, member, lightHex, darkHex) \
    QColor Class::member() {                                       \
        static const SwitchedOnceColor value(lightHex, darkHex);   \
        return value.value();                                      \
    }
