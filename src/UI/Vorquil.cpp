/*
 * Supplies the named colours of one look. Switched colours pick their light or dark value on each
 * call and store nothing, so the palette signal relayed by the constructor is what makes QML
 * bindings read them again.
 */
#include "Vorquil.h"

#include "Core/HexColor.h"
#include "UI/DeviceIdiom.h"
#include "UI/KitSingleton.h"
#include "UI/PaletteColor.h"

Vorquil::Vorquil(QObject* parent) : QObject(parent) {
    // Without this relay, bindings would keep the colours of the former palette after a switch.
    connect(&DeviceIdiom::shared(), &DeviceIdiom::macLightPaletteChanged, this, &Vorquil::paletteChanged);
}

Vorquil& Vorquil::shared() { return kitSingletonInstance<Vorquil>(); }
Vorquil* Vorquil::create(QQmlEngine*, QJSEngine*) { return kitSingletonForQml<Vorquil>(); }

// The light value comes first, the dark one second; swapping them inverts the look.
QColor Vorquil::cream() { return switchedColor("#F5F5F7", "#0A0A0B"); }
QColor Vorquil::cream2() { return switchedColor("#F3F3F3", "#141416"); }
QColor Vorquil::navy() { return switchedColor("#1D1D1F", "#FFFFFF"); }
QColor Vorquil::coral() { return navy(); }
QColor Vorquil::gold() { return switchedColor("#6E6E73", "#9A9AA2"); }
QColor Vorquil::ink() { return switchedColor("#1D1D1F", "#F5F5F6"); }
QColor Vorquil::inkSoft() { return switchedColor("#6E6E73", "#8F8F97"); }
QColor Vorquil::onNavy() { return switchedColor("#FFFFFF", "#1D1D1F"); }
QColor Vorquil::popover() { return switchedColor("#FFFFFF", "#232326"); }
QColor Vorquil::alertCard() { return switchedColor("#FFFFFF", "#2C2C2E"); }
QColor Vorquil::alertMessage() { return switchedColor("#6E6E73", "#C7C7CC"); }

// These keep one value in both palettes, which is why their properties are declared constant.
VQ_PALETTE_FIXED(Vorquil, border, QColor::fromRgbF(0, 0, 0, 0))
VQ_PALETTE_FIXED(Vorquil, green, colorFromHex(u"#34D399"))
VQ_PALETTE_FIXED(Vorquil, red, colorFromHex(u"#F87171"))
VQ_PALETTE_FIXED(Vorquil, cardInk, colorFromHex(u"#1D1D1F"))
VQ_PALETTE_FIXED(Vorquil, cardInkSoft, colorFromHex(u"#6E6E73"))
