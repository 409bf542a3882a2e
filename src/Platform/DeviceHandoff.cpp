/*
 * Answers false to both calls and leaves the items untouched.
 */
#include "DeviceHandoff.h"

bool DeviceHandoff::isAvailable() { return false; }

bool DeviceHandoff::share(const QList<Item>& items) {
    Q_UNUSED(items);
    return false;
}
