/*
 * Keeps at most one layer open in m_open: each open call checks the root screen first, then
 * setOpen() stores the layer and emits layersChanged() when it differs.
 */
#include "WindowLayers.h"

WindowLayers::WindowLayers(QObject* parent) : QObject(parent) {}

void WindowLayers::setRootScreen(RootScreen screen) {
    if (screen == m_rootScreen) return;
    m_rootScreen = screen;
    setOpen(Layer::None);
    Q_EMIT rootScreenChanged();
}

void WindowLayers::openOverShell(Layer layer) {
    if (overShell()) setOpen(layer);
}

void WindowLayers::openDeviceSheet(const QString& sheet) {
    static const QStringList sheets{QStringLiteral("audio"), QStringLiteral("language"), QStringLiteral("cameraTest")};
    if (!overShell() || !sheets.contains(sheet)) return;
    // Between two sheets m_open stays DeviceSheet, so setOpen() would return early and the new
    // name would go unannounced.
    const bool switching = m_open == Layer::DeviceSheet;
    m_deviceSheet = sheet;
    if (switching) Q_EMIT layersChanged();
    else setOpen(Layer::DeviceSheet);
}

void WindowLayers::openBoothSettings() {
    if (overBooth()) setOpen(Layer::BoothSettings);
}

void WindowLayers::setOpen(Layer layer) {
    if (layer == m_open) return;
    m_open = layer;
    if (layer != Layer::DeviceSheet) m_deviceSheet.clear();
    Q_EMIT layersChanged();
}
