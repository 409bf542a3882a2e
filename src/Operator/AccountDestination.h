#pragma once

#include "Model/Vocabulary.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <array>

// The sections of the account area, in the side list's order. The raw value
// is the label shown for it; fromRaw<AccountDestination> accepts exactly one
// of the three labels and nothing else.
namespace AccountDestinations {
Q_NAMESPACE
QML_NAMED_ELEMENT(AccountDestination)
enum class AccountDestination { profile, devices, security };
Q_ENUM_NS(AccountDestination)
// "My Account", "Devices", "Security".
QString rawValue(AccountDestination destination);
// The platform symbol beside the label.
QString symbolName(AccountDestination destination);
}  // namespace AccountDestinations
using AccountDestination = AccountDestinations::AccountDestination;
using AccountDestinations::rawValue;

template <>
struct Vocabulary<AccountDestination> {
    static constexpr std::array cases{AccountDestination::profile, AccountDestination::devices,
                                      AccountDestination::security};
};
