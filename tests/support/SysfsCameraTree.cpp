#include "SysfsCameraTree.h"

#include "Platform/CameraDeviceMonitor.h"

#include <QDir>
#include <QFile>

SysfsCameraTree::SysfsCameraTree() { QDir(m_dir.path()).mkpath(QStringLiteral("class/video4linux")); }

void SysfsCameraTree::addUsbNode(const QString& node, const QString& value) {
    ++m_port;
    const QString usbDevice = QStringLiteral("devices/pci0000:00/usb1/1-%1").arg(m_port);
    const QString interface = usbDevice + QStringLiteral("/1-%1:1.0").arg(m_port);
    QDir root(m_dir.path());
    root.mkpath(interface + QStringLiteral("/video4linux/") + node);
    if (value == QLatin1String("<dir>")) {
        root.mkpath(usbDevice + QStringLiteral("/removable"));
    } else if (!value.isEmpty()) {
        QFile attribute(root.filePath(usbDevice + QStringLiteral("/removable")));
        if (attribute.open(QIODevice::WriteOnly)) attribute.write(value.toUtf8() + '\n');
    }
    root.mkpath(QStringLiteral("class/video4linux/") + node);
    QFile::link(root.filePath(interface), root.filePath(QStringLiteral("class/video4linux/") + node + QStringLiteral("/device")));
}

void SysfsCameraTree::addPlatformNode(const QString& node) {
    QDir root(m_dir.path());
    const QString device = QStringLiteral("devices/platform/camera.0");
    root.mkpath(device);
    root.mkpath(QStringLiteral("class/video4linux/") + node);
    QFile::link(root.filePath(device), root.filePath(QStringLiteral("class/video4linux/") + node + QStringLiteral("/device")));
}

CameraDevice SysfsCameraTree::camera(const QString& node, const QString& pattern) {
    CameraDevice device = CameraDeviceMonitor::demoVideoDevice(QSize(320, 240), 30, pattern);
    device.uniqueID = QStringLiteral("usb-camera-") + node;
    device.localizedName = QStringLiteral("Camera ") + node;
    device.devicePath = QStringLiteral("/dev/") + node;
    device.isDemo = false;
    return device;
}
