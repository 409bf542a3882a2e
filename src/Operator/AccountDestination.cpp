#include "AccountDestination.h"

QString AccountDestinations::rawValue(AccountDestination destination) {
    switch (destination) {
        case AccountDestination::profile: return QStringLiteral("My Account");
        case AccountDestination::devices: return QStringLiteral("Devices");
        case AccountDestination::security: return QStringLiteral("Security");
    }
    return {};
}

QString AccountDestinations::symbolName(AccountDestination destination) {
    switch (destination) {
        case AccountDestination::profile: return QStringLiteral("person.crop.circle");
        case AccountDestination::devices: return QStringLiteral("ipad");
        case AccountDestination::security: return QStringLiteral("lock.shield");
    }
    return {};
}
