#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The account pages the account menu leads to.
namespace AccountDestinations {
Q_NAMESPACE
QML_NAMED_ELEMENT(AccountDestination)
enum class AccountDestination { profile, devices, security };
Q_ENUM_NS(AccountDestination)
}  // namespace AccountDestinations
using AccountDestination = AccountDestinations::AccountDestination;
