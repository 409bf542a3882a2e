/*
 * Creates the shared center on first use, as a child of the application object.
 */
#include "NotificationCenter.h"

#include <QCoreApplication>

NotificationCenter& NotificationCenter::defaultCenter() {
    static NotificationCenter* const center = new NotificationCenter(QCoreApplication::instance());
    return *center;
}
