#pragma once

#include <QString>

// Which device runs an event of a booth type, as the operator reads it in
// "Start on …": "360" an iPhone or iPad, "iPad" an iPad, "Mirror" a
// computer, "DSLR" an iPad or computer, anything else another device.
struct EventDeviceSupport {
    static QString elsewhere(const QString& boothType);
};
