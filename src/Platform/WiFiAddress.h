#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

struct ifaddrs;

// The booth's address on the guests' Wi-Fi, for links that phones on the same
// network open. Which interface that is: the one named by the user default
// "localMediaInterface" when it is set (an operator's choice, and "lo" in
// tests), otherwise the first interface in the system's list that the kernel
// marks as wireless (sysfs, as NetworkPathMonitor reads it).
namespace WiFiAddress {

inline constexpr const char* interfaceDefaultsKey = "localMediaInterface";

// The interface that carries the booth's Wi-Fi, or none.
std::optional<QString> interfaceName();

// The IPv4 address of interfaceName() as dotted decimal text, looked up afresh
// on every call; none when there is no such interface or it has no IPv4
// address.
std::optional<QString> currentIPv4Address();

// The walk over an interface list: the numeric text of the last IPv4 address
// of the interface `name` (an interface with several gives the one that comes
// later in the list); entries without an address, or of another family, are
// skipped.
std::optional<QString> lastIPv4Address(const ifaddrs* list, const QByteArray& name);

}  // namespace WiFiAddress
