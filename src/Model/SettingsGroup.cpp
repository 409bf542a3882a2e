/*
 * Turns a settings group into its fixed title; a value outside the enum gives a null QString.
 */
#include "SettingsGroup.h"

QString rawValue(SettingsGroup group) {
    switch (group) {
    case SettingsGroup::setUp: return QStringLiteral("SET UP");
    case SettingsGroup::extras: return QStringLiteral("EXTRAS");
    case SettingsGroup::sharingAddOns: return QStringLiteral("SHARING ADD-ONS");
    case SettingsGroup::more: return QStringLiteral("MORE");
    }
    return {};
}
