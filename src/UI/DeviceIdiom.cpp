/*
 * Keeps a stored light switch and a count of dark holds, and emits the change signal on the shared
 * instance only when the two together alter the palette read.
 */
#include "DeviceIdiom.h"

#include "UI/KitSingleton.h"

#include <algorithm>

namespace {
bool deviceIdiomLightPalette = false;
int deviceIdiomDarkHolds = 0;
}

DeviceIdiom& DeviceIdiom::shared() { return kitSingletonInstance<DeviceIdiom>(); }
DeviceIdiom* DeviceIdiom::create(QQmlEngine*, QJSEngine*) { return kitSingletonForQml<DeviceIdiom>(); }

bool DeviceIdiom::macLightPalette() { return deviceIdiomLightPalette && deviceIdiomDarkHolds == 0; }
bool DeviceIdiom::storedLightPalette() { return deviceIdiomLightPalette; }

void DeviceIdiom::setMacLightPalette(bool on) {
    if (deviceIdiomLightPalette == on) return;
    const bool was = macLightPalette();
    deviceIdiomLightPalette = on;
    if (macLightPalette() != was) Q_EMIT shared().macLightPaletteChanged();
}

void DeviceIdiom::holdDarkPalette(bool hold) {
    const bool was = macLightPalette();
    // The count stops at zero, so an extra release cannot cancel a later hold. With two holds, the
    // first release leaves 1 and announces nothing.
    deviceIdiomDarkHolds = std::max(0, deviceIdiomDarkHolds + (hold ? 1 : -1));
    if (macLightPalette() != was) Q_EMIT shared().macLightPaletteChanged();
}
