// Discovery's rules on given names, and the resolution of a resolved
// service into an endpoint. The Bonjour side against real daemons is in
// AirPrintDiscoveryLabTest.cpp.

#include "Printing/AirPrintDiscovery.h"

#include "AwaitTask.h"
#include "Platform/BonjourService.h"
#include "Printing/BonjourResolveOperation.h"
#include "PrintingTestSupport.h"
#include "WaitUntil.h"

#include <QCoroTask>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/un.h>

using namespace std::chrono_literals;

namespace {

// Packs the raw bytes of a sockaddr. The QByteArray copies them, so the local structure may go out
// of scope.
BonjourSocketAddress ipv4Address(const char* text) {
    sockaddr_in in{};
    in.sin_family = AF_INET;
    inet_pton(AF_INET, text, &in.sin_addr);
    return {AF_INET, QByteArray(reinterpret_cast<const char*>(&in), sizeof in)};
}

// The scope is an interface index, needed to tell which link an fe80:: address belongs to; 0 means
// none.
BonjourSocketAddress ipv6Address(const char* text, quint32 scope = 0) {
    sockaddr_in6 in6{};
    in6.sin6_family = AF_INET6;
    inet_pton(AF_INET6, text, &in6.sin6_addr);
    in6.sin6_scope_id = scope;
    return {AF_INET6, QByteArray(reinterpret_cast<const char*>(&in6), sizeof in6)};
}

// Replaces the two lookups, installed queues and computer name, by fixed answers. The lambdas
// capture copies, so they stay valid after this function returns.
std::unique_ptr<AirPrintDiscovery> discoveryOver(QStringList installed, std::optional<QString> computer = "Booth-Mac") {
    return std::make_unique<AirPrintDiscovery>(
        AirPrintDiscoveryTiming{}, [installed] { return installed; }, [computer] { return computer; });
}

}  // namespace

TEST(AirPrintDiscovery, NetworkQueuesAreOfferedOnlyWhileTheirPrinterIsSeen) {
    // Unread gets no device URI below. With nothing to say that it is a network queue, it stays
    // listed throughout.
    auto discovery = discoveryOver({"Studio_Printer", "Dye", "Office", "Ghost", "Unread"});
    discovery->setDeviceURIs({{"Studio_Printer", "dnssd://Studio%20Printer._ipp._tcp.local./?uuid=1"},
                              {"Dye", "usb://Mitsubishi/CP-D70DW?serial=1"},
                              {"Office", "ipps://office.local:631/ipp/print"},
                              {"Ghost", "ipp://10.0.0.9/ipp/print"}});
    // Matching ignores letter case and accepts a live name that contains the queue name:
    // studio_printer @ Booth-Mac covers Studio_Printer, OFFICE covers Office. Nothing covers
    // Ghost.
    discovery->setLiveServiceNames({"studio_printer @ Booth-Mac", "OFFICE"});
    // Before a scan window has closed every queue is offered.
    EXPECT_EQ(discovery->availablePrinterNames(), (QStringList{"Studio_Printer", "Dye", "Office", "Ghost", "Unread"}));

    discovery->setHasScannedOnce(true);
    // The rule now applies: Ghost drops out, Dye stays because it is on USB, and the installed
    // order is kept.
    EXPECT_EQ(discovery->availablePrinterNames(), (QStringList{"Studio_Printer", "Dye", "Office", "Unread"}));
    discovery->setLiveServiceNames({});
    EXPECT_EQ(discovery->availablePrinterNames(), (QStringList{"Dye", "Unread"}));
    // A live name contained in the queue name counts too.
    discovery->setLiveServiceNames({"Ghos"});
    EXPECT_EQ(discovery->availablePrinterNames(), (QStringList{"Dye", "Ghost", "Unread"}));
}

TEST(AirPrintDiscovery, LiveServiceNamePrefersOneThatIsNotThisComputersOwn) {
    auto discovery = discoveryOver({});
    discovery->setLiveServiceNames({"Studio on Booth-Mac", "Studio Printer", "Kitchen"});
    // Studio on Booth-Mac comes first in the list and matches too, but it holds the computer's
    // name and is passed over.
    EXPECT_EQ(discovery->liveServiceName("Studio"), "Studio Printer");
    EXPECT_EQ(discovery->liveServiceName("studio printer (2)"), "Studio Printer");   // contains the live name
    EXPECT_EQ(discovery->liveServiceName("KITCHEN"), "Kitchen");
    EXPECT_EQ(discovery->liveServiceName("Garden"), std::nullopt);
    discovery->setLiveServiceNames({"Studio on Booth-Mac"});
    // A service of this computer is not a second choice either: with no other match there is no
    // result.
    EXPECT_EQ(discovery->liveServiceName("Studio"), std::nullopt);

    auto nameless = discoveryOver({}, std::nullopt);
    nameless->setLiveServiceNames({"Studio on Booth-Mac"});
    // Without a computer name there is nothing to recognise an own service by, so the same name is
    // now accepted.
    EXPECT_EQ(nameless->liveServiceName("Studio"), "Studio on Booth-Mac");
}

TEST(AirPrintDiscovery, ARefreshInsideAWindowRestartsIt) {
    auto discovery = std::make_unique<AirPrintDiscovery>(AirPrintDiscoveryTiming{.scanWindow = 2000ms},
                                                         [] { return QStringList(); });
    int scanningChanges = 0;
    QObject::connect(discovery.get(), &AirPrintDiscovery::isScanningChanged, [&] { ++scanningChanges; });
    discovery->setLiveServiceNames({"Old"});
    discovery->refresh();
    EXPECT_TRUE(discovery->isScanning());
    EXPECT_TRUE(discovery->liveServiceNames().isEmpty());
    // The first window would end at 2000 ms. The refresh at 1000 ms moves the end to 3000 ms, so
    // at 2300 ms the scan has to be still open.
    runEventLoopFor(1000);
    discovery->refresh();
    // 2.3 s after the first refresh: the first window would have closed.
    runEventLoopFor(1300);
    EXPECT_TRUE(discovery->isScanning());
    EXPECT_FALSE(discovery->hasScannedOnce());
    EXPECT_TRUE(waitUntil([&] { return !discovery->isScanning(); }, 5000));
    EXPECT_TRUE(discovery->hasScannedOnce());
    // The second refresh signals although the value stays true, which makes three signals, not
    // two.
    EXPECT_EQ(scanningChanges, 3);   // on, on again, off
}

TEST(AirPrintDiscoveryDeathTest, WithoutADaemonNothingIsSeenAndResolvingEndsAtTheTimeOut) {
    // The threadsafe style runs the test binary anew for the child, so the child inherits no bus
    // connection, and the parent keeps its own environment.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Expectations failing in the child would not reach the parent as such, so every condition
    // goes into one exit code. The block has to end the process itself; returning from it would
    // fail the test.
    EXPECT_EXIT(
        {
            // A fresh process whose system bus is nowhere.
            qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/vorquillane-bus");
            AirPrintDiscovery discovery(AirPrintDiscoveryTiming{.scanWindow = 300ms}, [] { return QStringList{"A"}; });
            discovery.refresh();
            const bool closed = waitUntil([&] { return discovery.hasScannedOnce(); }, 5000);
            const auto endpoint = awaitTask(discovery.resolveLiveEndpoint("Photo Studio", 0.2));
            const QString log = printingDebugLog();
            const bool ok = closed && discovery.liveServiceNames().isEmpty() && !endpoint &&
                            log.contains("DEBUG: AirPrint resolve timed out for 'Photo Studio' type _ipps._tcp.") &&
                            log.contains("DEBUG: AirPrint resolve timed out for 'Photo Studio' type _ipp._tcp.");
            std::exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(BonjourResolveOperation, EndpointOfAResolvedServiceAndItsLogLines) {
    // The resolution's own name is Studio in each case, so the fallback path reads
    // printers/Studio, while the case name passed to endpointOf() turns up only in the log line.
    const auto resolution = [](std::optional<QHash<QByteArray, QByteArray>> txt,
                               std::optional<QList<BonjourSocketAddress>> addresses) {
        BonjourResolution r;
        r.name = QStringLiteral("Studio");
        r.port = 631;
        r.txtRecord = std::move(txt);
        r.addresses = std::move(addresses);
        return r;
    };
    const QList<BonjourSocketAddress> v4{ipv4Address("192.168.1.20")};
    // A family that is not IP; the code has to step over it and go on to the next address.
    const BonjourSocketAddress unreadable{AF_UNIX, QByteArray(16, '\0')};
    // The scope index is printed back as a name, which turns fe80::1 into fe80::1%lo.
    const unsigned loopback = if_nametoindex("lo");
    // In the table, rp is looked up by exact case, and only an absent or undecodable value gives
    // the fallback; an empty one stays empty. Four bytes are too few for an IPv6 sockaddr, so that
    // entry does not convert. An empty address list and an absent one both give no endpoint but
    // log differently. A null logLine means the log is not checked.
    const struct {
        const char* name;
        BonjourResolution resolution;
        std::optional<AirPrintEndpoint> endpoint;
        const char* logLine;
    } cases[] = {
        {"rp given", resolution(QHash<QByteArray, QByteArray>{{"rp", "ipp/print"}}, v4),
         AirPrintEndpoint{"192.168.1.20", 631, "ipp/print"}, "DEBUG: AirPrint resolve for 'rp given' -> 192.168.1.20:631 rp=ipp/print"},
        {"rp empty", resolution(QHash<QByteArray, QByteArray>{{"rp", ""}}, v4), AirPrintEndpoint{"192.168.1.20", 631, ""},
         "DEBUG: AirPrint resolve for 'rp empty' -> 192.168.1.20:631 rp="},
        {"rp missing", resolution(QHash<QByteArray, QByteArray>{{"ty", "Studio"}}, v4),
         AirPrintEndpoint{"192.168.1.20", 631, "printers/Studio"}, nullptr},
        {"rp not UTF-8", resolution(QHash<QByteArray, QByteArray>{{"rp", "\xff\xfe"}}, v4),
         AirPrintEndpoint{"192.168.1.20", 631, "printers/Studio"}, nullptr},
        {"RP upper case", resolution(QHash<QByteArray, QByteArray>{{"RP", "x"}}, v4),
         AirPrintEndpoint{"192.168.1.20", 631, "printers/Studio"}, nullptr},
        {"no TXT", resolution(std::nullopt, v4), AirPrintEndpoint{"192.168.1.20", 631, "printers/Studio"}, nullptr},
        {"first that converts", resolution(std::nullopt, QList<BonjourSocketAddress>{unreadable, ipv6Address("fe80::1", loopback)}),
         AirPrintEndpoint{"fe80::1%lo", 631, "printers/Studio"}, "-> fe80::1%lo:631 rp=printers/Studio"},
        {"none converts", resolution(std::nullopt, QList<BonjourSocketAddress>{unreadable, {AF_INET6, QByteArray(4, '\0')}}),
         std::nullopt, "DEBUG: AirPrint resolve for 'none converts' had 2 address(es) but none parsed"},
        {"empty address list", resolution(std::nullopt, QList<BonjourSocketAddress>{}), std::nullopt,
         "DEBUG: AirPrint resolve for 'empty address list' had 0 address(es) but none parsed"},
        {"no address list", resolution(std::nullopt, std::nullopt), std::nullopt,
         "DEBUG: AirPrint resolve for 'no address list' returned no addresses"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BonjourResolveOperation::endpointOf(QString::fromUtf8(c.name), c.resolution), c.endpoint) << c.name;
        if (c.logLine) {
            EXPECT_TRUE(printingDebugLog().contains(QString::fromUtf8(c.logLine))) << c.logLine;
        }
    }
}

TEST(AirPrintEndpoint, PrinterURLBracketsIPv6HostsAndKeepsTheirZone) {
    // The percent sign before a zone is itself escaped as %25. Characters that would begin a query
    // or fragment are escaped too, so Lab?x#y remains part of the path.
    const struct {
        AirPrintEndpoint endpoint;
        const char* url;
    } cases[] = {
        {{"192.168.1.20", 631, "ipp/print"}, "http://192.168.1.20:631/ipp/print"},
        {{"::1", 8000, "ipp/print"}, "http://[::1]:8000/ipp/print"},
        {{"fe80::1%eth0", 631, "printers/Studio"}, "http://[fe80::1%25eth0]:631/printers/Studio"},
        {{"10.0.0.2", 631, ""}, "http://10.0.0.2:631/"},
        {{"10.0.0.2", 631, "printers/Studio Lab?x#y"}, "http://10.0.0.2:631/printers/Studio%20Lab%3Fx%23y"},
    };
    for (const auto& c : cases) {
        const std::optional<QUrl> url = c.endpoint.printerURL();
        ASSERT_TRUE(url) << c.url;
        EXPECT_EQ(url->toString(QUrl::FullyEncoded), QString::fromUtf8(c.url));
        EXPECT_TRUE(url->query().isEmpty());
    }
    // An empty host or port 0 gives no URL at all.
    EXPECT_FALSE((AirPrintEndpoint{"", 631, "x"}).printerURL());
    EXPECT_FALSE((AirPrintEndpoint{"10.0.0.2", 0, "x"}).printerURL());
}
