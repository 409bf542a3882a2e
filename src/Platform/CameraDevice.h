#pragma once

#include <QMetaType>
#include <QString>

// A capture device as the camera layer knows it: a webcam found by the device
// monitor, a default audio input, or one of the demo devices that stand in
// when the machine has none.
struct CameraDevice {
    enum class MediaType { video, audio };

    QString uniqueID;            // stable while the device stays plugged in
    QString localizedName;
    MediaType mediaType = MediaType::video;
    // The GStreamer source that reads the device, as a bin description whose
    // one unlinked source pad delivers raw video (or audio). Built by the
    // camera layer itself, never from outside text.
    QString sourceDescription;
    // The device node for webcams ("/dev/video0"); empty for demo devices and
    // audio inputs.
    QString devicePath;
    bool isDemo = false;

    bool operator==(const CameraDevice&) const = default;
};

Q_DECLARE_METATYPE(CameraDevice)
