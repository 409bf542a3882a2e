/*
 * Follows the camera's sysfs link from its video node to the USB device above it and reads one
 * attribute there; a step that fails gives the answer "built in".
 */
#include "Platform/CameraRemovability.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace CameraRemovability {

bool isExternal(const CameraDevice& device, const QString& sysfsRoot) {
    if (device.isDemo || device.mediaType != CameraDevice::MediaType::video) return false;
    const QString node = QFileInfo(device.devicePath).fileName();  // "video0"
    if (!node.startsWith(QLatin1String("video"))) return false;
    const QString link = sysfsRoot + QStringLiteral("/class/video4linux/") + node + QStringLiteral("/device");
    const QString interfacePath = QFileInfo(link).canonicalFilePath();
    if (interfacePath.isEmpty()) return false;
    // An interface path ending in 1-2/1-2:1.0 has the parent 1-2, the USB device that carries the
    // attribute.
    const QString usbDevice = QFileInfo(interfacePath).absolutePath();
    QFile attribute(usbDevice + QStringLiteral("/removable"));
    if (!attribute.open(QIODevice::ReadOnly)) return false;
    const QByteArray value = attribute.read(64).trimmed();
    return value == "removable" || value == "unknown";
}

}  // namespace CameraRemovability
