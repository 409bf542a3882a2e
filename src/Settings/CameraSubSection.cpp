/*
 * Maps each camera tab section to its fixed text; the switch has no default, so compilers can warn
 * about an unhandled section.
 */
#include "CameraSubSection.h"

QString rawValue(CameraSubSection sub) {
    switch (sub) {
    case CameraSubSection::defaults: return QStringLiteral("Camera Defaults");
    case CameraSubSection::settings: return QStringLiteral("Camera Settings");
    case CameraSubSection::autostart: return QStringLiteral("Autostart");
    case CameraSubSection::photoSettings: return QStringLiteral("Photo Settings");
    case CameraSubSection::videoSettings: return QStringLiteral("Video Settings");
    }
    return {};
}
