#pragma once

#include <QImage>
#include <QList>
#include <QUrl>

#include <variant>

// Handing a capture straight to a nearby guest's own device, as the share
// screen's and the gallery's "AirDrop"/"Share" actions do where the platform
// has such a service.
//
// Linux has none that reaches a walk-up guest: KDE Connect, GSConnect and
// Bluetooth OBEX only reach devices paired beforehand. So here the hand-off
// is never available, the actions that use it are not offered, and the QR
// code is the way to a guest's phone.
class DeviceHandoff {
public:
    // One thing to hand over: a picture, or a file.
    using Item = std::variant<QImage, QUrl>;

    DeviceHandoff() = delete;

    // Whether the platform offers the hand-off. Always false here.
    static bool isAvailable();
    // Hands the items over; true when the platform took them. Without the
    // hand-off nothing happens and the answer is false.
    static bool share(const QList<Item>& items);
};
