/*
 * Supplies one shared set of named colours to C++ and QML, some switched between a light and a
 * dark value, some fixed.
 */
#include "AppTheme.h"

#include "Core/HexColor.h"
#include "UI/DeviceIdiom.h"
#include "UI/KitSingleton.h"
#include "UI/PaletteColor.h"
#include "UI/Vorquil.h"

AppTheme::AppTheme(QObject* parent) : QObject(parent) {
    // Passes the switch on as the notify signal of the switched properties; without it QML
    // bindings would keep the old colours.
    connect(&DeviceIdiom::shared(), &DeviceIdiom::macLightPaletteChanged, this, &AppTheme::paletteChanged);
}

AppTheme& AppTheme::shared() { return kitSingletonInstance<AppTheme>(); }
// The constructor has no default parent, so the QML engine cannot default-construct a second
// object and uses this factory.
AppTheme* AppTheme::create(QQmlEngine*, QJSEngine*) { return kitSingletonForQml<AppTheme>(); }

VQ_PALETTE_SWITCHED(AppTheme, background, "#F5F5F7", "#0A0A0B")
VQ_PALETTE_SWITCHED(AppTheme, card, "#F3F3F3", "#141416")
VQ_PALETTE_SWITCHED(AppTheme, textPrimary, "#1D1D1F", "#F5F5F6")
VQ_PALETTE_SWITCHED(AppTheme, textSecondary, "#6E6E73", "#8F8F97")
VQ_PALETTE_SWITCHED(AppTheme, muted, "#ECECF0", "#2A2A2E")
VQ_PALETTE_SWITCHED(AppTheme, disabledFill, "#ECECF0", "#2A2A2E")
VQ_PALETTE_SWITCHED(AppTheme, disabledText, "#6E6E73", "#8F8F97")
VQ_PALETTE_SWITCHED(AppTheme, accent, "#1D1D1F", "#F5F5F6")
VQ_PALETTE_SWITCHED(AppTheme, gold, "#6E6E73", "#9A9AA2")
VQ_PALETTE_SWITCHED(AppTheme, selectionHalo, "#FFFFFF", "#1D1D1F")

VQ_PALETTE_FIXED(AppTheme, border, colorFromHex(u"#3A3A3F"))
VQ_PALETTE_FIXED(AppTheme, success, Vorquil::green())
VQ_PALETTE_FIXED(AppTheme, danger, Vorquil::red())
