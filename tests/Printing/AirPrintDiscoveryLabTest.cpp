// Discovery and resolution over real Bonjour: the lab's Avahi daemon, its
// printer, and services this test publishes for the cases a printer does not
// produce.

#include "Printing/AirPrintDiscovery.h"

#include "AwaitTask.h"
#include "BonjourPublisher.h"
#include "Printing/BonjourResolveOperation.h"
#include "Printing/IPPClient.h"
#include "PrintingTestSupport.h"
#include "WaitUntil.h"

#include <QCoroTask>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// Counts occurrences of the text anywhere, not whole log lines.
int countOf(const QString& text, const QString& line) { return text.count(line); }

}  // namespace

TEST_F(BonjourLabTest, ScanFindsThePrinterAndHidesItsQueueUntilItIsSeenAgain) {
    AirPrintDiscovery discovery(AirPrintDiscoveryTiming{.scanWindow = 1500ms});
    discovery.refresh();
    EXPECT_TRUE(discovery.isScanning());
    ASSERT_TRUE(waitUntil([&] { return discovery.liveServiceNames().contains(PrinterLab::printerServiceName()); }));
    EXPECT_EQ(discovery.liveServiceNames().count(PrinterLab::printerServiceName()), 1);   // seen under both types, kept once
    ASSERT_TRUE(waitUntil([&] { return discovery.deviceURIs().size() == 2; }));
    EXPECT_EQ(discovery.deviceURIs().value(PrinterLab::ppdQueue()), "usb://Maker/Model");
    EXPECT_EQ(discovery.deviceURIs().value(PrinterLab::everywhereQueue()),
              QStringLiteral("ipp://127.0.0.1:%1/ipp/print").arg(lab().printerPort()));
    ASSERT_TRUE(waitUntil([&] { return discovery.hasScannedOnce(); }, 5000));
    EXPECT_FALSE(discovery.isScanning());
    EXPECT_EQ(discovery.availablePrinterNames(), (QStringList{PrinterLab::ppdQueue(), PrinterLab::everywhereQueue()}));
    EXPECT_EQ(discovery.liveServiceName(PrinterLab::everywhereQueue()), PrinterLab::printerServiceName());

    // A later window starts with no names: the network queue is hidden until
    // its printer answers the browse again; the USB queue stays.
    discovery.refresh();
    // Checked before the event loop runs again, so no new browse answer has been handled. The
    // first window has already closed once, which is why the filter applies at once instead of
    // every queue being offered.
    EXPECT_EQ(discovery.availablePrinterNames(), QStringList{PrinterLab::ppdQueue()});
    EXPECT_TRUE(waitUntil([&] { return discovery.availablePrinterNames().contains(PrinterLab::everywhereQueue()); }));
}

TEST_F(BonjourLabTest, ThePrinterResolvesThroughTheSecureTypeToItsResourcePath) {
    // The log keeps earlier lines, so the count is taken now and compared at the end: an unchanged
    // count shows that the plain type was never tried once the secure one had resolved.
    const int plainAttemptsBefore =
        countOf(printingDebugLog(), "DEBUG: AirPrint resolve starting for 'Photo Studio' type _ipp._tcp.");
    AirPrintDiscovery discovery;
    const std::optional<AirPrintEndpoint> endpoint =
        awaitTask(discovery.resolveLiveEndpoint(PrinterLab::printerServiceName(), 1.0));
    ASSERT_TRUE(endpoint);
    EXPECT_EQ(endpoint->remotePath, "ipp/print");
    EXPECT_EQ(endpoint->port, lab().printerPort());
    // Either loopback family will do; which address comes first is left to the resolver.
    EXPECT_TRUE(endpoint->host == "127.0.0.1" || endpoint->host == "::1") << endpoint->host.toStdString();
    // The endpoint is the printer: its status answers.
    const std::optional<QUrl> url = endpoint->printerURL();
    ASSERT_TRUE(url);
    EXPECT_EQ(awaitTask(IPPClient::getPrinterStatus(*url)).makeAndModel, "Studio 70");

    runEventLoopFor(1300);   // past the attempt's time-out
    const QString log = printingDebugLog();
    EXPECT_TRUE(log.contains("DEBUG: AirPrint resolve starting for 'Photo Studio' type _ipps._tcp."));
    EXPECT_TRUE(log.contains("DEBUG: AirPrint resolve found service 'Photo Studio' (looking for 'Photo Studio')"));
    EXPECT_TRUE(log.contains(QStringLiteral("DEBUG: AirPrint resolve for 'Photo Studio' -> %1:%2 rp=ipp/print")
                                 .arg(endpoint->host)
                                 .arg(lab().printerPort())));
    // A timer still armed after the success would have logged this during the 1.3 s wait, which
    // outlasts the 1.0 s attempt.
    EXPECT_FALSE(log.contains("DEBUG: AirPrint resolve timed out for 'Photo Studio'"));
    EXPECT_EQ(countOf(log, "DEBUG: AirPrint resolve starting for 'Photo Studio' type _ipp._tcp."), plainAttemptsBefore);
}

TEST_F(BonjourLabTest, ANameThatDiffersInLetterCaseIsNotResolved) {
    AirPrintDiscovery discovery;
    // The browse does see the printer, but names are compared exactly. With no match the secure
    // type runs out of time, and so does the plain type, each with its own line in the log.
    EXPECT_FALSE(awaitTask(discovery.resolveLiveEndpoint(QStringLiteral("photo studio"), 0.8)));
    const QString log = printingDebugLog();
    EXPECT_TRUE(log.contains("DEBUG: AirPrint resolve found service 'Photo Studio' (looking for 'photo studio')"));
    EXPECT_TRUE(log.contains("DEBUG: AirPrint resolve timed out for 'photo studio' type _ipps._tcp."));
    EXPECT_TRUE(log.contains("DEBUG: AirPrint resolve timed out for 'photo studio' type _ipp._tcp."));
}

TEST_F(BonjourLabTest, ResourcePathsAndAddressesOfPublishedServices) {
    const quint16 port = quint16(lab().printerPort());
    // Builds a secure-type service on the lab printer's port; only the name, the TXT entries and,
    // if given, the host differ.
    const auto secure = [port](const char* name, QList<QByteArray> txt, std::optional<QString> host = std::nullopt) {
        return BonjourPublisher::Service{QString::fromUtf8(name), QStringLiteral("_ipps._tcp"), port, std::move(txt),
                                         std::move(host)};
    };
    BonjourPublisher publisher;
    ASSERT_TRUE(publisher.publish(
        {secure("No Path Printer", {"ty=Lab"}), secure("Empty Path Printer", {"rp="}),
         secure("Bare Path Printer", {"rp"}), secure("Bad Path Printer", {QByteArray("rp=\xff\xfe")}),
         secure("Six Printer", {"rp=ipp/print"}, QStringLiteral("six-only.local"))},
        {{QStringLiteral("six-only.local"), QStringLiteral("::1")}}))
        << publisher.failure().toStdString();

    // A missing or undecodable rp falls back to printers/ plus the service name, while an rp that
    // is present but empty, with or without the equals sign, stays an empty path.
    const struct {
        const char* name;
        const char* remotePath;
        const char* host;   // nullptr: either loopback
    } cases[] = {
        {"No Path Printer", "printers/No Path Printer", nullptr},
        {"Empty Path Printer", "", nullptr},
        {"Bare Path Printer", "", nullptr},
        {"Bad Path Printer", "printers/Bad Path Printer", nullptr},
        {"Six Printer", "ipp/print", "::1"},
    };
    for (const auto& c : cases) {
        const std::optional<AirPrintEndpoint> endpoint =
            awaitTask(BonjourResolveOperation::resolve(QString::fromUtf8(c.name), QStringLiteral("_ipps._tcp."), 5.0));
        ASSERT_TRUE(endpoint) << c.name;
        EXPECT_EQ(endpoint->remotePath, QString::fromUtf8(c.remotePath)) << c.name;
        EXPECT_EQ(endpoint->port, port);
        if (c.host) {
            EXPECT_EQ(endpoint->host, QString::fromUtf8(c.host)) << c.name;
        }
    }
    // The IPv6-only service is the lab printer over ::1.
    const auto six = awaitTask(BonjourResolveOperation::resolve("Six Printer", QStringLiteral("_ipps._tcp."), 5.0));
    ASSERT_TRUE(six);
    // The URL uses plain http although the service was published under the secure type, and the
    // IPv6 host gains brackets.
    EXPECT_EQ(six->printerURL()->toString(), QStringLiteral("http://[::1]:%1/ipp/print").arg(port));
    EXPECT_EQ(awaitTask(IPPClient::getPrinterStatus(*six->printerURL())).makeAndModel, "Studio 70");
}

TEST_F(BonjourLabTest, AServiceWhoseHostNeverAnswersOrThatGoesAwayDoesNotResolve) {
    BonjourPublisher publisher;
    // The service names a host for which no address is published here, so browsing finds the
    // service but resolving it cannot finish.
    ASSERT_TRUE(publisher.publish({{QStringLiteral("Ghost Printer"), QStringLiteral("_ipps._tcp"),
                                    quint16(lab().printerPort()), {"rp=ipp/print"}, QStringLiteral("ghost-host.local")}}))
        << publisher.failure().toStdString();
    // The last limit, 1.0, runs out well before the 6.0 of the whole attempt, so the log reports a
    // failure rather than a time-out.
    EXPECT_FALSE(awaitTask(BonjourResolveOperation::resolve("Ghost Printer", QStringLiteral("_ipps._tcp."), 6.0, 1.0)));
    EXPECT_TRUE(printingDebugLog().contains("DEBUG: AirPrint resolve failed for 'Ghost Printer': {\"code\": "));

    // Found, then withdrawn while it resolves.
    bool done = false;
    // Starts out holding a value, so that an empty result at the end can only have been written by
    // the coroutine.
    std::optional<AirPrintEndpoint> result = AirPrintEndpoint{};
    auto run = [&]() -> QCoro::Task<void> {
        result = co_await BonjourResolveOperation::resolve("Ghost Printer", QStringLiteral("_ipps._tcp."), 6.0, 3.0);
        done = true;
    };
    // A QCoro task starts running at the call, so the resolve is under way before the wait begins.
    // The coroutine refers to run, result and done, which therefore have to stay in scope until it
    // ends.
    auto task = run();
    // The resolve above logged this line already; the second occurrence shows that this attempt
    // has found the service too, so the withdrawal comes while it resolves.
    ASSERT_TRUE(waitUntil([] {
        return printingDebugLog().count("DEBUG: AirPrint resolve found service 'Ghost Printer' (looking for 'Ghost Printer')") >= 2;
    }));
    publisher.withdraw();
    ASSERT_TRUE(waitUntil([&] { return done; }, 10000));
    EXPECT_FALSE(result);
}
