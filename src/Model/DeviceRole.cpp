#include "DeviceRole.h"

QString rawValue(DeviceRole role) {
    switch (role) {
    case DeviceRole::captureAndShare: return QStringLiteral("Capture & Share");
    case DeviceRole::captureStation: return QStringLiteral("Capture Station");
    case DeviceRole::shareStation: return QStringLiteral("Share Station");
    }
    return {};
}
