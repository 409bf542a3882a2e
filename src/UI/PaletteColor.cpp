/*
 * Picks one of two hex texts by the palette switch and parses it on every call.
 */
#include "PaletteColor.h"

#include "Core/HexColor.h"
#include "UI/DeviceIdiom.h"

QColor switchedColor(const char* lightHex, const char* darkHex) {
    return colorFromHex(QString::fromLatin1(DeviceIdiom::macLightPalette() ? lightHex : darkHex));
}
