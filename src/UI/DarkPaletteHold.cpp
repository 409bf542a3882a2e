/*
 * Passes changes of the flag on to DeviceIdiom, and ends a hold still active at destruction.
 */
#include "UI/DarkPaletteHold.h"

#include "UI/DeviceIdiom.h"

DarkPaletteHold::~DarkPaletteHold() {
    if (m_active) DeviceIdiom::holdDarkPalette(false);
}

void DarkPaletteHold::setActive(bool active) {
    if (m_active == active) return;
    m_active = active;
    DeviceIdiom::holdDarkPalette(active);
    Q_EMIT activeChanged();
}
