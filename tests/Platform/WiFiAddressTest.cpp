// The booth's Wi-Fi address: the walk over the interface list, the choice of
// interface, and the one-shot internet check.

#include "AwaitTask.h"
#include "TestEnvironment.h"

#include "Core/UserDefaults.h"
#include "Platform/InternetPathCheck.h"
#include "Platform/NetworkPathMonitor.h"
#include "Platform/WiFiAddress.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>

#include <deque>

namespace {

// A hand-made interface list, in the order entries are added.
class FakeInterfaceList {
public:
    // The address is stored in m_ipv4 and the entry only points at it. emplace_back() zeroes the
    // structure first, so fields not set here, such as the port, are 0.
    void addIPv4(const char* name, const char* address) {
        sockaddr_in& socketAddress = m_ipv4.emplace_back();
        socketAddress.sin_family = AF_INET;
        inet_pton(AF_INET, address, &socketAddress.sin_addr);
        add(name, reinterpret_cast<sockaddr*>(&socketAddress));
    }
    void addIPv6(const char* name, const char* address) {
        sockaddr_in6& socketAddress = m_ipv6.emplace_back();
        socketAddress.sin6_family = AF_INET6;
        inet_pton(AF_INET6, address, &socketAddress.sin6_addr);
        add(name, reinterpret_cast<sockaddr*>(&socketAddress));
    }
    void addWithoutAddress(const char* name) { add(name, nullptr); }
    const ifaddrs* first() const { return m_entries.empty() ? nullptr : &m_entries.front(); }

private:
    // Appends an entry and links the one before it. A new entry starts with a null ifa_next, so
    // the list is properly ended after each call; with two entries, m_entries[0].ifa_next points
    // at m_entries[1].
    void add(const char* name, sockaddr* address) {
        ifaddrs& entry = m_entries.emplace_back();
        // The name is not copied, so the caller's string has to outlive the list. String literals
        // do.
        entry.ifa_name = const_cast<char*>(name);
        entry.ifa_addr = address;
        if (m_entries.size() > 1) m_entries[m_entries.size() - 2].ifa_next = &entry;
    }
    std::deque<ifaddrs> m_entries;   // stable addresses
    // Entries hold raw pointers into these two deques. A deque keeps its elements in place when it
    // grows at the end, which a vector would not; a copied list would still point into the one it
    // was copied from.
    std::deque<sockaddr_in> m_ipv4;
    std::deque<sockaddr_in6> m_ipv6;
};

const QString wifiInterfaceKey = QString::fromLatin1(WiFiAddress::interfaceDefaultsKey);

}  // namespace

TEST(WiFiAddress, TheLastIPv4AddressOfTheNamedInterfaceWins) {
    FakeInterfaceList list;
    list.addWithoutAddress("wlan0");
    list.addIPv4("eth0", "10.0.0.9");
    list.addIPv4("wlan0", "192.168.1.20");
    list.addIPv6("wlan0", "fe80::1");
    list.addIPv4("wlan0", "192.168.1.21");
    // Comes after both IPv4 entries of wlan0 and begins with the same letters: matching by prefix
    // would give 192.168.9.9.
    list.addIPv4("wlan01", "192.168.9.9");
    list.addIPv6("wlan0", "fe80::2");

    EXPECT_EQ(WiFiAddress::lastIPv4Address(list.first(), "wlan0"), "192.168.1.21");
    EXPECT_EQ(WiFiAddress::lastIPv4Address(list.first(), "eth0"), "10.0.0.9");
    // The name has to match whole, so a mere beginning of wlan0 finds nothing.
    EXPECT_FALSE(WiFiAddress::lastIPv4Address(list.first(), "wlan"));
    EXPECT_FALSE(WiFiAddress::lastIPv4Address(list.first(), "nope0"));
    EXPECT_FALSE(WiFiAddress::lastIPv4Address(nullptr, "wlan0"));

    FakeInterfaceList onlyIPv6;
    onlyIPv6.addIPv6("wlan0", "2001:db8::5");
    EXPECT_FALSE(WiFiAddress::lastIPv4Address(onlyIPv6.first(), "wlan0"));
}

TEST(WiFiAddress, TheChosenInterfaceComesFromTheUserDefaultElseTheFirstWirelessOne) {
    UserDefaults::standard().setValue(wifiInterfaceKey, QStringLiteral("lo"));
    EXPECT_EQ(WiFiAddress::interfaceName(), "lo");
    EXPECT_EQ(WiFiAddress::currentIPv4Address(), "127.0.0.1");

    UserDefaults::standard().setValue(wifiInterfaceKey, QStringLiteral("vq-none0"));
    EXPECT_FALSE(WiFiAddress::currentIPv4Address());

    // Without the setting: whatever this machine marks as wireless, if anything.
    UserDefaults::standard().remove(wifiInterfaceKey);
    // The answer depends on the machine, so either outcome is accepted as long as the name, the
    // wireless test and the address agree.
    const std::optional<QString> wireless = WiFiAddress::interfaceName();
    if (wireless) EXPECT_TRUE(NetworkPathMonitor::isWirelessInterface(*wireless));
    else EXPECT_FALSE(WiFiAddress::currentIPv4Address());
    EXPECT_FALSE(NetworkPathMonitor::isWirelessInterface(QStringLiteral("lo")));
    EXPECT_FALSE(NetworkPathMonitor::isWirelessInterface(QStringLiteral("../../..")));
}

TEST(InternetPathCheck, AnswersOnceWithTheFirstReportOfTheMonitor) {
    // Read first, so the test passes online and offline alike, provided the path does not change
    // before the checks below have answered.
    const bool expected = NetworkPathMonitor::currentPath().satisfied;
    TestEnvironment::takeWarnings();
    EXPECT_EQ(awaitTask(InternetPathCheck::hasInternetPath(QStringLiteral("qr.path"))), expected);
    // Checks are independent of each other.
    EXPECT_EQ(awaitTask(InternetPathCheck::hasInternetPath(QStringLiteral("gallery.qr.path"))), expected);
    // The monitor, cancelled by its first report, never starts a timer on the
    // queue's thread (which has no event loop).
    EXPECT_TRUE(TestEnvironment::takeWarnings().isEmpty());
}
