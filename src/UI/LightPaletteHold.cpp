/*
 * Remembers the light palette switch, turns it on, and restores it through release(), which
 * setActive(false) and the destructor share.
 */
#include "UI/LightPaletteHold.h"

#include "UI/DeviceIdiom.h"

LightPaletteHold::~LightPaletteHold() { release(); }

void LightPaletteHold::setActive(bool active) {
    if (m_active == active) return;
    if (active) {
        // Must be read before the switch is turned on, or the hold would remember its own value.
        m_earlier = DeviceIdiom::storedLightPalette();
        m_active = true;
        DeviceIdiom::setMacLightPalette(true);
    } else {
        release();
    }
    Q_EMIT activeChanged();
}

void LightPaletteHold::release() {
    // Makes a second release harmless, as when an inactive hold is destroyed.
    if (!m_active) return;
    m_active = false;
    // Someone who turned the switch off meanwhile keeps their choice.
    if (DeviceIdiom::storedLightPalette()) DeviceIdiom::setMacLightPalette(m_earlier);
}
