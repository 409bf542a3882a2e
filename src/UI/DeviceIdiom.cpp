#include "DeviceIdiom.h"

#include "UI/KitSingleton.h"

namespace {
bool deviceIdiomLightPalette = false;
}

DeviceIdiom& DeviceIdiom::shared() { return kitSingletonInstance<DeviceIdiom>(); }
DeviceIdiom* DeviceIdiom::create(QQmlEngine*, QJSEngine*) { return kitSingletonForQml<DeviceIdiom>(); }

bool DeviceIdiom::macLightPalette() { return deviceIdiomLightPalette; }

void DeviceIdiom::setMacLightPalette(bool on) {
    if (deviceIdiomLightPalette == on) return;
    deviceIdiomLightPalette = on;
    Q_EMIT shared().macLightPaletteChanged();
}
