/*
 * Answers the operator look's colours through static functions, so C++ callers need no instance.
 * Switched members are worked out on each read, some here from a light and dark pair and some by
 * asking Vorquil, while the fixed ones are built once. The instance serves QML, which needs an
 * object to carry the change signal.
 */
#include "MaterialM.h"

#include "Core/HexColor.h"
#include "UI/DeviceIdiom.h"
#include "UI/KitSingleton.h"
#include "UI/PaletteColor.h"
#include "UI/Vorquil.h"

MaterialM::MaterialM(QObject* parent) : QObject(parent) {
    // Chained signal to signal: without it, QML bindings would keep the colours of their last read
    // after a flip.
    connect(&DeviceIdiom::shared(), &DeviceIdiom::macLightPaletteChanged, this, &MaterialM::paletteChanged);
}

MaterialM& MaterialM::shared() { return kitSingletonInstance<MaterialM>(); }
MaterialM* MaterialM::create(QQmlEngine*, QJSEngine*) { return kitSingletonForQml<MaterialM>(); }

QColor MaterialM::card() { return switchedColor("#FFFFFF", "#1C1C1E"); }
QColor MaterialM::foreground() { return Vorquil::ink(); }
QColor MaterialM::foregroundSoft() { return Vorquil::inkSoft(); }
QColor MaterialM::hairline() { return switchedColor("#E2E2E7", "#3A3A3F"); }
QColor MaterialM::muted() { return switchedColor("#ECECF0", "#2A2A2E"); }
QColor MaterialM::primary() { return Vorquil::navy(); }
QColor MaterialM::primaryEmphasis() { return switchedColor("#000000", "#E4E4E7"); }
QColor MaterialM::secondary() { return Vorquil::gold(); }
QColor MaterialM::onPrimary() { return switchedColor("#FFFFFF", "#000000"); }

VQ_PALETTE_FIXED(MaterialM, pageWrapper, QColor::fromRgbF(1, 1, 1, 1))
VQ_PALETTE_FIXED(MaterialM, dark, colorFromHex(u"#0A0A0B"))
VQ_PALETTE_FIXED(MaterialM, dark2, QColor::fromRgbF(0, 0, 0, 1))
VQ_PALETTE_FIXED(MaterialM, border, QColor::fromRgbF(0, 0, 0, 0))
VQ_PALETTE_FIXED(MaterialM, red, colorFromHex(u"#F87171"))
