/*
 * Finds the IPv4 address that phones on the booth's Wi-Fi can reach. Each public lookup takes a
 * fresh interface list, settles on one interface name and, for an address, walks the same list for
 * that name. Nothing is cached, so a changed address or setting shows on the next call.
 */
#include "WiFiAddress.h"

#include "Core/UserDefaults.h"
#include "Platform/NetworkPathMonitor.h"

#include <cstring>

#include <ifaddrs.h>
#include <netdb.h>
#include <sys/socket.h>

namespace {

// The system's interface list, freed with the object.
class WiFiInterfaceList {
public:
    WiFiInterfaceList() {
        // After a failure the list is null, which the walks below treat as an empty one.
        if (getifaddrs(&m_list) != 0) m_list = nullptr;
    }
    ~WiFiInterfaceList() {
        if (m_list) freeifaddrs(m_list);
    }
    // A copy would free the same list a second time.
    WiFiInterfaceList(const WiFiInterfaceList&) = delete;
    WiFiInterfaceList& operator=(const WiFiInterfaceList&) = delete;
    const ifaddrs* first() const { return m_list; }

private:
    ifaddrs* m_list = nullptr;
};

std::optional<QString> chosenWiFiInterface(const ifaddrs* list) {
    const std::optional<QString> chosen = UserDefaults::standard().string(QString::fromLatin1(WiFiAddress::interfaceDefaultsKey));
    // The setting is trimmed but not checked against the list; one of blanks alone counts as
    // unset.
    if (chosen && !chosen->trimmed().isEmpty()) return chosen->trimmed();
    for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        if (!entry->ifa_name) continue;
        const QString name = QString::fromLocal8Bit(entry->ifa_name);
        if (NetworkPathMonitor::isWirelessInterface(name)) return name;
    }
    return std::nullopt;
}

}  // namespace

namespace WiFiAddress {

std::optional<QString> lastIPv4Address(const ifaddrs* list, const QByteArray& name) {
    std::optional<QString> kept;
    for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET) continue;
        if (!entry->ifa_name || name != QByteArrayView(entry->ifa_name)) continue;
        char host[NI_MAXHOST];
        // NI_NUMERICHOST formats the address without asking a name server.
        if (getnameinfo(entry->ifa_addr, sizeof(sockaddr_in), host, sizeof host, nullptr, 0, NI_NUMERICHOST) != 0)
            continue;
        kept = QString::fromLatin1(host);
    }
    return kept;
}

std::optional<QString> interfaceName() {
    const WiFiInterfaceList list;
    return chosenWiFiInterface(list.first());
}

std::optional<QString> currentIPv4Address() {
    const WiFiInterfaceList list;
    // Without a list the answer is none, even when the setting names an interface.
    if (!list.first()) return std::nullopt;
    const std::optional<QString> name = chosenWiFiInterface(list.first());
    if (!name) return std::nullopt;
    return lastIPv4Address(list.first(), name->toLocal8Bit());
}

}  // namespace WiFiAddress
