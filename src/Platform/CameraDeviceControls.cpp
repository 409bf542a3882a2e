/*
 * Sets a webcam's exposure and white-balance modes by ioctl on its device node. applyExposureModes
 * opens the node, asks through hasControl and menuHas what the driver offers, writes with
 * setControl and closes the node again, so no state outlives a call.
 */
#include "Platform/CameraDeviceControls.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// A signal can interrupt an ioctl with EINTR, which says nothing about the control, so the call is
// repeated until it ends otherwise.
int xioctl(int fd, unsigned long request, void* argument) {
    int result;
    do {
        result = ::ioctl(fd, request, argument);
    } while (result == -1 && errno == EINTR);
    return result;
}

bool hasControl(int fd, __u32 id, v4l2_queryctrl& query) {
    query = {};
    query.id = id;
    return xioctl(fd, VIDIOC_QUERYCTRL, &query) == 0 && !(query.flags & V4L2_CTRL_FLAG_DISABLED);
}

bool menuHas(int fd, const v4l2_queryctrl& control, __s64 index) {
    if (control.type != V4L2_CTRL_TYPE_MENU) return true;
    // Checked before the cast below, which would turn a negative index into a huge one. Menus may
    // have gaps within their range, so the driver is asked too.
    if (index < control.minimum || index > control.maximum) return false;
    v4l2_querymenu menu{};
    menu.id = control.id;
    menu.index = __u32(index);
    return xioctl(fd, VIDIOC_QUERYMENU, &menu) == 0;
}

void setControl(int fd, __u32 id, __s32 value) {
    v4l2_control control{};
    control.id = id;
    control.value = value;
    xioctl(fd, VIDIOC_S_CTRL, &control);
}

}  // namespace

namespace CameraDeviceControls {

bool applyExposureModes(const CameraDevice& device, bool autoExposure, bool autoWhiteBalance) {
    if (device.devicePath.isEmpty()) return true;
    const int fd = ::open(QFile::encodeName(device.devicePath).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;

    v4l2_queryctrl query;
    if (hasControl(fd, V4L2_CID_EXPOSURE_AUTO, query)) {
        // Webcams often offer only aperture priority as their automatic mode.
        __s64 mode = -1;
        if (autoExposure) {
            if (menuHas(fd, query, V4L2_EXPOSURE_AUTO)) mode = V4L2_EXPOSURE_AUTO;
            else if (menuHas(fd, query, V4L2_EXPOSURE_APERTURE_PRIORITY)) mode = V4L2_EXPOSURE_APERTURE_PRIORITY;
        } else if (menuHas(fd, query, V4L2_EXPOSURE_MANUAL)) {
            mode = V4L2_EXPOSURE_MANUAL;  // keeps the exposure it has now
        }
        // V4L2_EXPOSURE_AUTO is 0, so -1 marks "no usable mode" and leaves the control untouched.
        if (mode >= 0) setControl(fd, V4L2_CID_EXPOSURE_AUTO, __s32(mode));
    }
    if (hasControl(fd, V4L2_CID_AUTO_WHITE_BALANCE, query)) setControl(fd, V4L2_CID_AUTO_WHITE_BALANCE, autoWhiteBalance ? 1 : 0);

    ::close(fd);
    return true;
}

}  // namespace CameraDeviceControls
