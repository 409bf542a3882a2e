#pragma once

#include "Platform/CameraDevice.h"

#include <QString>
#include <QTemporaryDir>

// A sysfs tree of video4linux nodes in a temporary folder, each one's
// `device` link pointing at a USB interface whose parent device says how
// removable it is, for telling external cameras from built-in ones.
class SysfsCameraTree {
public:
    SysfsCameraTree();

    QString root() const { return m_dir.path(); }
    // Adds /class/video4linux/<node>/device → a USB interface whose parent
    // holds `removable` with `value` ("removable", "fixed", "unknown"). An
    // empty value leaves the attribute out; "<dir>" makes it unreadable (a
    // folder in its place).
    void addUsbNode(const QString& node, const QString& value);
    // A node whose device sits on the platform bus, with no USB parent.
    void addPlatformNode(const QString& node);

    // A camera for `node` that streams the demo picture of `pattern`.
    static CameraDevice camera(const QString& node, const QString& pattern);

private:
    QTemporaryDir m_dir;
    int m_port = 0;
};
