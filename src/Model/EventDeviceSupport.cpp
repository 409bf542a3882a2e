#include "Model/EventDeviceSupport.h"

#include <QCoreApplication>

QString EventDeviceSupport::elsewhere(const QString& boothType) {
    if (boothType == QLatin1String("360")) return QCoreApplication::translate("EventDeviceSupport", "an iPhone or iPad");
    if (boothType == QLatin1String("iPad")) return QCoreApplication::translate("EventDeviceSupport", "an iPad");
    if (boothType == QLatin1String("Mirror")) return QCoreApplication::translate("EventDeviceSupport", "a computer");
    if (boothType == QLatin1String("DSLR")) return QCoreApplication::translate("EventDeviceSupport", "an iPad or computer");
    return QCoreApplication::translate("EventDeviceSupport", "another device");
}
