// The IPP client, capabilities discovery and the system's queues against the
// printer lab: ippeveprinter and a private cupsd.

#include "Printing/IPPClient.h"
#include "Printing/PrinterCapabilitiesDiscovery.h"

#include "AwaitTask.h"
#include "PrintingTestSupport.h"
#include "WaitUntil.h"

#include <QBuffer>
#include <QCoroTask>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

// A real JPEG of a few hundred kilobytes: noise does not compress.
QByteArray labPhotoJpeg() {
    // The generator is seeded with a constant, so repeated calls paint the same 600 by 400 pixels
    // and a failure can be reproduced.
    QImage image(600, 400, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
        // The bound is exclusive, so the random part stays within 0 to 0xFFFFFF and the OR leaves
        // the top byte at 0xFF, the value Format_RGB32 expects there.
        for (int x = 0; x < image.width(); ++x) line[x] = 0xFF000000u | random.bounded(0x01000000u);
    }
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return jpeg;
}

}  // namespace

// The job ID the printer returns is the key to the lab's spooled copy, which is then compared with
// what was sent.
TEST_F(PrinterLabTest, PrintJobReachesThePrinterByteForByte) {
    const QByteArray jpeg = labPhotoJpeg();
    // A failed encoding would leave the array empty or tiny, so the test ends here before it sends
    // a document that proves nothing.
    ASSERT_GT(jpeg.size(), 100000);
    const IPPJobResult result =
        awaitTask(IPPClient::printJob(lab().printerURL(), jpeg, QStringLiteral("na_index-4x6_4x6in"), std::nullopt,
                                      QStringLiteral("StpPrintSpeed"), QStringLiteral("Vorquillane Photo")));
    ASSERT_TRUE(result.success) << result.statusMessage.value_or("").toStdString();
    // Both optionals are asserted before they are dereferenced: continuing without a job ID or a
    // spooled document would be undefined behaviour.
    ASSERT_TRUE(result.jobID);
    const std::optional<QByteArray> spooled = lab().spooledDocument(*result.jobID);
    ASSERT_TRUE(spooled);
    // The arrays are compared inside EXPECT_TRUE so that a mismatch prints the two sizes instead
    // of dumping the binary data.
    EXPECT_TRUE(*spooled == jpeg) << "spooled " << spooled->size() << " bytes of " << jpeg.size();
}

// The refusal has to come back as an ordinary result, not successful, with the printer's own
// wording carried unchanged in the status message.
TEST_F(PrinterLabTest, UnlistedMediaIsRefusedWithThePrintersSentence) {
    const IPPJobResult result =
        awaitTask(IPPClient::printJob(lab().printerURL(), labPhotoJpeg(), QStringLiteral("iso_a4_210x297mm"),
                                      std::nullopt, QStringLiteral("cupsPrintQuality"), QStringLiteral("Vorquillane Photo")));
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.statusMessage, "Unsupported media keyword value.");
}

TEST_F(PrinterLabTest, StatusComesFromThePrintersAttributes) {
    // A job of another test may still be printing: read once it is done.
    PrinterStatusInfo status;
    // Each poll overwrites the outer status, so the expectations below look at the last answer
    // received. Any state other than "printing" ends the wait, and the state itself is checked
    // afterwards.
    EXPECT_TRUE(waitUntil([&] {
        status = awaitTask(IPPClient::getPrinterStatus(lab().printerURL()));
        return status.state != QLatin1String("printing");
    }));
    EXPECT_EQ(status.makeAndModel, "Studio 70");
    EXPECT_EQ(status.state, "idle");
    EXPECT_EQ(status.stateText(), "Ready");
    EXPECT_TRUE(status.isReady());
    EXPECT_EQ(status.serial, "LAB-0070");
    EXPECT_EQ(status.firmware, "2.4.1");
    EXPECT_EQ(status.markerNames, QStringList{"Ribbon"});
    // The supply stands at 37 and the printer's low mark at 10, so the supply must not count as
    // low.
    EXPECT_EQ(status.supplyPercent(), 37);
    EXPECT_EQ(status.markerLowLevels, QList<qint64>{10});
    EXPECT_FALSE(status.isSupplyLow());
    EXPECT_EQ(status.markerMessage, "37 prints left");
    EXPECT_TRUE(status.reasons.isEmpty());
}

TEST_F(PrinterLabTest, CupsQueuesAreListedAndAnswerForTheirDevices) {
    // The lists are compared in order: the PPD queue has to come before the IPP Everywhere queue,
    // and one queue too many fails as well.
    EXPECT_EQ(SystemPrinters::printerNames(), (QStringList{PrinterLab::ppdQueue(), PrinterLab::everywhereQueue()}));
    EXPECT_TRUE(SystemPrinters::hasPrinter(PrinterLab::everywhereQueue()));
    EXPECT_FALSE(SystemPrinters::hasPrinter(QStringLiteral("Nowhere")));

    const std::optional<QUrl> dyeSub = SystemPrinters::queueURL(PrinterLab::ppdQueue());
    ASSERT_TRUE(dyeSub);
    EXPECT_EQ(*dyeSub, lab().queueURL(PrinterLab::ppdQueue()));
    // Only device-uri is requested and the whole map is compared, so an answer with further
    // attributes would fail.
    const IPPClient::AttributeValues device =
        awaitTask(IPPClient::getPrinterAttributes(*dyeSub, {QStringLiteral("device-uri")}));
    EXPECT_EQ(device, (IPPClient::AttributeValues{{"device-uri", {"usb://Maker/Model"}}}));

    const PrinterStatusInfo status = awaitTask(IPPClient::getPrinterStatus(*dyeSub));
    EXPECT_EQ(status.state, "idle");
    EXPECT_EQ(status.makeAndModel, "Lab Dye Sub");
    EXPECT_FALSE(status.serial) << "the queue has no serial number, its device URI is none";

    // A queue that is not there: CUPS answers with an IPP error, which is no failure.
    const PrinterStatusInfo missing =
        awaitTask(IPPClient::getPrinterStatus(*SystemPrinters::queueURL(QStringLiteral("Nowhere"))));
    EXPECT_EQ(missing.state, "unknown");

    // This comes last because it redirects the CUPS lookups to port 1 of the local host, away from
    // the lab. An unreachable server must give an empty list.
    UserDefaults::standard().setValue(QLatin1String(SystemPrinters::cupsServerKey), QStringLiteral("127.0.0.1:1"));
    EXPECT_TRUE(SystemPrinters::printerNames().isEmpty());
}

TEST_F(PrinterLabTest, CapabilitiesOfTheQueuesAndOfThePrinter) {
    // The IPP Everywhere queue's PPD names its sizes ("4x6"), which say no
    // points: it is read from media-supported instead.
    const QString everywherePPD = awaitTask(IPPClient::getPPD(lab().queueURL(PrinterLab::everywhereQueue())));
    EXPECT_TRUE(everywherePPD.contains("*PageSize 4x6")) << everywherePPD.left(400).toStdString();
    const PrinterCapabilities everywhere = awaitTask(
        PrinterCapabilitiesDiscovery::discover(lab().queueURL(PrinterLab::everywhereQueue()), PrinterLab::everywhereQueue()));
    EXPECT_EQ(everywhere.source, PrinterCapabilitiesSource::mediaSupportedOnly);
    EXPECT_FALSE(everywhere.isEmpty());
    EXPECT_TRUE(everywhere.qualityOptions.isEmpty());
    // A media-supported keyword such as na_index-4x6_4x6in contains underscores while the PPD's
    // "4x6" has none, so the underscore shows which list an option was read from.
    for (const PrinterMediaOption& option : everywhere.mediaOptions) EXPECT_TRUE(option.keyword.contains('_')) << option.keyword.toStdString();

    const PrinterCapabilities dyeSub =
        awaitTask(PrinterCapabilitiesDiscovery::discover(lab().queueURL(PrinterLab::ppdQueue()), PrinterLab::ppdQueue()));
    EXPECT_EQ(dyeSub.source, PrinterCapabilitiesSource::cupsPPD);
    EXPECT_EQ(dyeSub.qualityJobAttribute, "StpPrintSpeed");
    EXPECT_EQ(dyeSub.qualityOptions, (QStringList{"Fine", "SuperFine", "UltraFine"}));
    QStringList labels;
    for (const PrinterMediaOption& option : dyeSub.mediaOptions) labels.append(option.keyword + '=' + option.label);
    // PPD sizes count points of 1/72 inch: w288h432 is 288/72 by 432/72, or 4 by 6 inches, and
    // w360h504 is 5 by 7. The strip variant keeps its own keyword and label.
    EXPECT_EQ(labels, (QStringList{"w288h432=4x6", "w288h432-div2=4x6 (two strips)", "w360h504=5×7"}));

    // The printer itself has no PPD: its own media-supported answers.
    const PrinterCapabilities printer = awaitTask(PrinterCapabilitiesDiscovery::discover(lab().printerURL(), std::nullopt));
    EXPECT_EQ(printer.source, PrinterCapabilitiesSource::mediaSupportedOnly);
    labels.clear();
    for (const PrinterMediaOption& option : printer.mediaOptions) labels.append(option.label);
    EXPECT_EQ(labels, (QStringList{"4×6 photo — 4.0×6.0 in", "Photo (L size) — 3.5×5.0 in", "5×7 — 5.0×7.0 in"}));
}
