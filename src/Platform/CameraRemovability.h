#pragma once

#include "Platform/CameraDevice.h"

#include <QString>

// Whether a webcam is an external (USB) camera or built into the machine,
// read from sysfs: the `removable` attribute of the USB device that holds the
// camera's video4linux node, i.e. of the parent of
// `<sysfsRoot>/class/video4linux/videoN/device`. "removable" and "unknown"
// (a hub that cannot tell) count as external; "fixed", a missing or
// unreadable attribute, a node with no USB parent and the demo camera count
// as built-in. Nothing is logged: the answer is asked for often.
//
// Any thread; only files are read.
namespace CameraRemovability {

inline const QString systemSysfsRoot = QStringLiteral("/sys");

bool isExternal(const CameraDevice& device, const QString& sysfsRoot = systemSysfsRoot);

}  // namespace CameraRemovability
