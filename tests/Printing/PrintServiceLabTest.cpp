// Whole prints against the printer lab: AirPrint through Avahi to
// ippeveprinter, the system path to the lab's cupsd queues, and the USB path
// through the stand-in tool, with the toast and the error reporter.

#include "Core/AppPaths.h"
#include "Media/TemplateCompositor.h"
#include "Model/RemoteTemplate.h"
#include "Printing/IPPClient.h"
#include "Printing/PrintPanelModel.h"
#include "Printing/PrintProgress.h"
#include "Printing/PrintRouting.h"
#include "Printing/PrintService.h"
#include "Printing/PrinterMethodStore.h"
#include "Printing/PrinterStore.h"
#include "Printing/USBPrinterBridge.h"

#include "AwaitTask.h"
#include "BonjourPublisher.h"
#include "IPPReplyBuilder.h"
#include "PrintingTestSupport.h"
#include "ScriptedHttpPeer.h"
#include "WaitUntil.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <ZXing/ReadBarcode.h>
#include <cups/cups.h>

namespace {

// A 1200 x 1800 pixel portrait, which the panel test expects to see as a 4 x 6 inch page. The
// gradient runs corner to corner, so the picture has no flat area.
PrintPicture labPicture() {
    QImage image(1200, 1800, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 1200, 1800);
    gradient.setColorAt(0, QColor(240, 180, 60));
    gradient.setColorAt(1, QColor(40, 80, 200));
    painter.fillRect(image.rect(), gradient);
    // Ended by hand: the image is handed on while the painter is still in scope.
    painter.end();
    return PrintPicture::fromImage(image);
}

// Tests take this count before a print and expect it to have grown by one afterwards, so lines
// logged by earlier prints do not matter.
int logCount(const QString& line) { return int(printingDebugLog().count(line)); }

// Returned as a set so that a test can subtract an earlier snapshot and be left with the files its
// own print added. Names ending in .prn are left out and never count as an arrived print.
QSet<QString> spoolFiles(const PrinterLab& lab) {
    QSet<QString> files;
    for (const QString& name : QDir(lab.spoolDirectory()).entryList(QDir::Files)) {
        if (!name.endsWith(QLatin1String(".prn"))) files.insert(name);
    }
    return files;
}

// A Print-Job sent straight to the lab printer whose document is still
// arriving: the printer counts it as its active job until finish().
class HeldLabPrintJob {
public:
    // Opens the connection, builds the Print-Job request and sends it with just the first 1024
    // bytes of a JPEG. The printer is then left waiting for the rest, which finish() delivers. The
    // JPEG has to be longer than 1024 bytes for that split to work.
    explicit HeldLabPrintJob(int port)
        : m_port(port), m_http(httpConnect2("127.0.0.1", port, nullptr, AF_INET, HTTP_ENCRYPTION_NEVER, 1, 5000, nullptr)) {
        // m_holding stays false, so a failed connection shows up through isHolding().
        if (!m_http) return;
        ipp_t* request = ippNewRequest(IPP_OP_PRINT_JOB);
        const QByteArray uri = QStringLiteral("ipp://127.0.0.1:%1/ipp/print").arg(port).toUtf8();
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.constData());
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, "lab");
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, "Held");
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr, "image/jpeg");
        QBuffer buffer(&m_document);
        buffer.open(QIODevice::WriteOnly);
        labPicture().image.save(&buffer, "JPEG", 80);
        // The variable length means a chunked body, so the printer cannot tell from the header how
        // much is still to come. The flush matters: 1024 bytes could otherwise sit in the client's
        // buffer and the printer would see no document data. A failure at one step skips those
        // after it.
        m_holding = cupsSendRequest(m_http, request, "/ipp/print", CUPS_LENGTH_VARIABLE) == HTTP_STATUS_CONTINUE &&
                    cupsWriteRequestData(m_http, m_document.constData(), 1024) == HTTP_STATUS_CONTINUE &&
                    httpFlushWrite(m_http) >= 0;
        // cupsSendRequest() leaves the request with its caller, unlike cupsDoRequest() in
        // isListed().
        ippDelete(request);
    }
    // Closing also ends a request that finish() never completed, so a test that stops early does
    // not keep the printer occupied through this connection.
    ~HeldLabPrintJob() {
        if (m_http) httpClose(m_http);
    }
    // The object owns its connection; a copy would close it a second time.
    HeldLabPrintJob(const HeldLabPrintJob&) = delete;
    HeldLabPrintJob& operator=(const HeldLabPrintJob&) = delete;

    bool isHolding() const { return m_holding; }
    // The printer lists the job (it is its active job from then on).
    bool isListed() const {
        // Needs a connection of its own, because m_http is in the middle of sending its request
        // and cannot carry another one.
        http_t* http = httpConnect2("127.0.0.1", m_port, nullptr, AF_INET, HTTP_ENCRYPTION_NEVER, 1, 5000, nullptr);
        if (!http) return false;
        // Without a which-jobs attribute IPP lists the jobs that are not completed, and the held
        // one is among those until its document has arrived.
        ipp_t* request = ippNewRequest(IPP_OP_GET_JOBS);
        const QByteArray uri = QStringLiteral("ipp://127.0.0.1:%1/ipp/print").arg(m_port).toUtf8();
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.constData());
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "job-name");
        // cupsDoRequest() frees the request itself, so only the response is deleted below.
        ipp_t* response = cupsDoRequest(http, request, "/ipp/print");
        bool listed = false;
        // A reply can hold one job-name per job, so the search goes on until "Held" turns up or
        // the names run out. With no response the first lookup gives null and the result is false.
        for (ipp_attribute_t* name = ippFindAttribute(response, "job-name", IPP_TAG_NAME); name && !listed;
             name = ippFindNextAttribute(response, "job-name", IPP_TAG_NAME)) {
            listed = qstrcmp(ippGetString(name, 0, nullptr), "Held") == 0;
        }
        ippDelete(response);
        httpClose(http);
        return listed;
    }
    // Sends the rest of the document; true when the printer took the job.
    bool finish() {
        // Covers a start that failed as well as a second call; in both cases nothing is written to
        // the connection.
        if (!m_holding) return false;
        // Cleared before writing, so the rest of the document is sent at most once, whatever comes
        // of it.
        m_holding = false;
        // Carries on at byte 1024, exactly where the constructor stopped.
        if (cupsWriteRequestData(m_http, m_document.constData() + 1024, size_t(m_document.size() - 1024)) !=
            HTTP_STATUS_CONTINUE) {
            return false;
        }
        // Reading the response also ends the chunked body, which tells the printer that the
        // document is complete.
        ipp_t* response = cupsGetResponse(m_http, "/ipp/print");
        // IPP's success codes here run up to 0x0007, so a job taken with ignored or substituted
        // attributes (0x0001) counts as taken. No response at all counts as refused.
        const bool taken = response && ippGetStatusCode(response) <= IPP_STATUS_OK_EVENTS_COMPLETE;
        ippDelete(response);
        return taken;
    }

private:
    // Kept for the separate connection that isListed() opens.
    int m_port;
    // Owned; null when the connection failed, which the constructor and the destructor both check.
    http_t* m_http;
    // The whole JPEG, kept because its remainder is sent later from finish().
    QByteArray m_document;
    // True from the moment the first bytes are out until finish() is called.
    bool m_holding = false;
};

// Fixture for prints that go through process-wide stores. It puts them into one known state before
// and after each test: no saved printers, AirPrint for every role, no event routing, no error
// message and no open panel.
class PrintServiceLabTest : public PrinterLabTest {
protected:
    void SetUp() override {
        PrinterLabTest::SetUp();
        // A skip or fatal failure in the base SetUp() returns here like a normal call, so it has
        // to be checked before the shared state is touched.
        if (IsSkipped() || HasFatalFailure()) return;
        resetPrintPath();
        // The stalling printer test replaces this with a middle value of 1500 ms, since it has to
        // sit through the time limit.
        PrintService::setTiming({4.0, std::chrono::milliseconds(20000), 20000});
    }
    void TearDown() override {
        // Must come before the reset: a print still running would otherwise find its printers
        // cleared halfway, or leave its error message to the next test.
        EXPECT_TRUE(waitUntil([] { return PrintService::printsInFlight() == 0; }, 60000));
        resetPrintPath();
        PrintService::setTiming({});
        PrinterLabTest::TearDown();
    }
    // Also drops the USB tool path that one test sets. The panel is cancelled in a loop until it
    // is no longer presented, because pictures can be waiting behind the one it shows.
    static void resetPrintPath() {
        for (PrinterRole role : allCases<PrinterRole>()) {
            PrinterStore::shared().clear(role);
            PrinterMethodStore::shared().set(PrinterConnectionMethod::airPrint, role);
        }
        PrintRouting::shared().setEvents({});
        PrintErrorReporter::shared().clear();
        while (PrintPanelModel::shared().isPresented()) PrintPanelModel::shared().cancel();
        UserDefaults::standard().remove(QLatin1String(USBPrinterBridge::toolPathKey));
    }
    // AirPrint tests need the lab's Avahi; jobs of earlier tests may still be printing.
    void waitForIdlePrinter() {
        // Asks the printer itself over IPP on each poll rather than relying on printsInFlight(),
        // which covers this process's prints and not what the printer is still working through.
        EXPECT_TRUE(waitUntil([&] {
            return awaitTask(IPPClient::getPrinterStatus(lab().printerURL())).state == QLatin1String("idle");
        }, 30000));
    }
    // Tests read the queue's log count straight after this returns, so the in-flight count has to
    // cover the fallback to a queue as well as the first attempt. Gives false after 60 seconds.
    static bool awaitPrints() { return waitUntil([] { return PrintService::printsInFlight() == 0; }, 60000); }
};

}  // namespace

// Prints the same picture twice to one printer. The first goes over AirPrint and leaves the queue
// unused; the second meets an occupied printer, so an error is reported and the queue's log line
// appears.
TEST_F(PrintServiceLabTest, APhotoReachesTheMainAirPrintPrinterAndACopyForABusyPrinterGoesThroughItsQueue) {
    if (!lab().hasBonjour()) GTEST_SKIP() << lab().bonjourUnavailable().toStdString();
    waitForIdlePrinter();
    // The queue name is for the system path and the service name for AirPrint, so this role can be
    // reached both ways.
    PrinterStore::shared().save(PrinterLab::everywhereQueue(), PrinterLab::printerServiceName(), PrinterRole::main);
    // The snapshot and the count must be taken before the print, as the checks below look only at
    // what changed.
    const QSet<QString> before = spoolFiles(lab());
    const int queued = logCount(QStringLiteral("DEBUG: System print on Studio sent"));
    const QUrl gallery(QStringLiteral("https://app.vorquillane.com/gallery/lab"));

    PrintService::print(labPicture(), gallery, QStringLiteral("right"), 1.0, 0, 0, QStringLiteral("E"), std::nullopt);
    ASSERT_TRUE(awaitPrints());
    QStringList added;
    // The spooled file may appear a little after the print has finished on this side, so it is
    // waited for separately.
    ASSERT_TRUE(waitUntil([&] {
        added = QStringList(spoolFiles(lab()).subtract(before).values());
        return !added.isEmpty();
    }));
    ASSERT_EQ(added.size(), 1);
    // ippeveprinter names a kept file "<job id>-<job name>", lower case, "_" for other characters.
    EXPECT_TRUE(added.first().endsWith(QLatin1String("-vorquillane_photo.jpg"))) << added.first().toStdString();
    const QImage spooled(lab().spoolDirectory() + QLatin1Char('/') + added.first());
    ASSERT_EQ(spooled.size(), QSize(1200, 1800));
    // The code is expected at the bottom right, 208 pixels square and 48 pixels from both edges: x
    // is 1200 - 48 - 208 = 944 and y is 1800 - 48 - 208 = 1544. Grayscale8 has one byte per pixel,
    // which is what the reader's Lum format takes.
    const QImage code = spooled.copy(944, 1800 - 48 - 208, 208, 208).convertToFormat(QImage::Format_Grayscale8);
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    const ZXing::Result read = ZXing::ReadBarcode(
        ZXing::ImageView(code.constBits(), code.width(), code.height(), ZXing::ImageFormat::Lum, int(code.bytesPerLine())),
        hints);
    // The code must hold the gallery address unchanged, even after the page went through JPEG.
    EXPECT_EQ(read.text(), "https://app.vorquillane.com/gallery/lab");
    EXPECT_FALSE(PrintErrorReporter::shared().lastMessage());
    // An unchanged count shows the file came over AirPrint and not through the queue.
    EXPECT_EQ(logCount(QStringLiteral("DEBUG: System print on Studio sent")), queued);

    // Another job is still arriving at the printer: a copy now is refused as
    // busy (0x0507) and goes to the printer's queue instead.
    waitForIdlePrinter();
    HeldLabPrintJob held(lab().printerPort());
    ASSERT_TRUE(held.isHolding());
    // Without this wait the copy could reach the printer before the held job does and be accepted.
    ASSERT_TRUE(waitUntil([&] { return held.isListed(); }));
    PrintService::print(labPicture(), gallery, QStringLiteral("right"), 1.0, 0, 0, QStringLiteral("E"), std::nullopt);
    ASSERT_TRUE(awaitPrints());
    // The message is reported even though the fallback then succeeds.
    EXPECT_TRUE(PrintErrorReporter::shared().lastMessage().has_value());
    EXPECT_EQ(logCount(QStringLiteral("DEBUG: System print on Studio sent")), queued + 1);
    // Completing the held job frees the printer for the tests that follow, and shows that it was
    // this job the printer had accepted.
    EXPECT_TRUE(held.finish());
}

// One call with an event routed as "copy" has to give a print on each role: the main one over
// AirPrint, the secondary through its queue.
TEST_F(PrintServiceLabTest, ACopyEventPrintsOnBothRoles) {
    if (!lab().hasBonjour()) GTEST_SKIP() << lab().bonjourUnavailable().toStdString();
    waitForIdlePrinter();
    PrinterStore::shared().save(PrinterLab::everywhereQueue(), PrinterLab::printerServiceName(), PrinterRole::main);
    // No service name, so this role has just its queue to print through.
    PrinterStore::shared().save(PrinterLab::ppdQueue(), std::nullopt, PrinterRole::secondary);
    PrintRouting::shared().setRouting({QStringLiteral("copy"), false, true}, QStringLiteral("copyEvent"));
    const QSet<QString> before = spoolFiles(lab());
    const int secondary = logCount(QStringLiteral("DEBUG: System print on Dye_Sub sent"));

    PrintService::print(labPicture(), std::nullopt, QStringLiteral("off"), 1.0, 0, 0, QStringLiteral("copyEvent"),
                        std::nullopt);
    ASSERT_TRUE(awaitPrints());
    // Two prints, yet exactly one new spool file: the main role's. The secondary print shows as
    // its queue's log line instead.
    EXPECT_TRUE(waitUntil([&] { return spoolFiles(lab()).subtract(before).size() == 1; }));
    EXPECT_EQ(logCount(QStringLiteral("DEBUG: System print on Dye_Sub sent")), secondary + 1);
    EXPECT_FALSE(PrintErrorReporter::shared().lastMessage());
}

// The USB tool is scripted to fail, so the main print ends with an error and the picture has to go
// to the secondary role's queue.
TEST_F(PrintServiceLabTest, AFailingUsbMainPrinterReportsTheToolsMessageThenPrintsOnTheSecondaryQueue) {
    const QString toolHome = AppPaths::home() + QStringLiteral("/vorquillane-print-d70");
    QDir().mkpath(toolHome);
    QFile scenario(toolHome + QStringLiteral("/scenario.json"));
    ASSERT_TRUE(scenario.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Two error lines and exit code 1. The test expects the last line, with its "ERROR: " prefix
    // removed, as the reported message.
    scenario.write(R"({"exitCode":1,"lines":["ERROR: Ribbon low","ERROR: Ribbon is empty"]})");
    // Closing writes the buffered text out, so the file is complete before the tool starts.
    scenario.close();
    UserDefaults::standard().setValue(QLatin1String(USBPrinterBridge::toolPathKey), QString::fromUtf8(VQ_PRINT_D70_PATH));
    PrinterMethodStore::shared().set(PrinterConnectionMethod::usbD70, PrinterRole::main);
    PrinterStore::shared().save(PrinterLab::ppdQueue(), std::nullopt, PrinterRole::secondary);
    const int secondary = logCount(QStringLiteral("DEBUG: System print on Dye_Sub sent"));

    // The fixture cleared the event routing, so this event has no rule of its own and the usual
    // failover from main to secondary applies.
    PrintService::print(labPicture(), std::nullopt, QStringLiteral("off"), 1.0, 0, 0, QStringLiteral("backupEvent"),
                        std::nullopt);
    ASSERT_TRUE(awaitPrints());
    EXPECT_EQ(PrintErrorReporter::shared().lastMessage(), "Ribbon is empty");
    EXPECT_EQ(logCount(QStringLiteral("DEBUG: System print on Dye_Sub sent")), secondary + 1);
    QDir(toolHome).removeRecursively();
}

// A server that accepts connections but stays silent makes the AirPrint attempt run into its time
// limit, after which the queue has to take the job.
TEST_F(PrintServiceLabTest, AStallingAirPrintPrinterTimesOutAndPrintsThroughItsQueue) {
    if (!lab().hasBonjour()) GTEST_SKIP() << lab().bonjourUnavailable().toStdString();
    QTcpServer stalling;
    // Port 0 lets the system pick a free port, which is then advertised. Listening on all
    // addresses matters because the service may be resolved to one other than loopback.
    ASSERT_TRUE(stalling.listen(QHostAddress::Any, 0));
    QList<QTcpSocket*> held;   // connections are taken and never answered
    QObject::connect(&stalling, &QTcpServer::newConnection, [&] {
        while (QTcpSocket* socket = stalling.nextPendingConnection()) held << socket;
    });
    BonjourPublisher publisher;
    const BonjourPublisher::Service service{QStringLiteral("Stalling Printer"), QStringLiteral("_ipps._tcp"),
                                            stalling.serverPort(), {"rp=ipp/print"}, std::nullopt};
    ASSERT_TRUE(publisher.publish({service})) << publisher.failure().toStdString();
    // Shortens the wait to 1.5 seconds; TearDown() restores the defaults.
    PrintService::setTiming({4.0, std::chrono::milliseconds(1500), 20000});
    // The service name must match the published one, or the print would not find the silent
    // server.
    PrinterStore::shared().save(PrinterLab::everywhereQueue(), QStringLiteral("Stalling Printer"), PrinterRole::main);
    const int queued = logCount(QStringLiteral("DEBUG: System print on Studio sent"));
    QSignalSpy toast(&PrintProgress::shared(), &PrintProgress::isVisibleChanged);

    // A test page through the single-role form: no toast.
    PrintService::print(PrintService::testPageImage(QSizeF(1200, 1800)), PrinterRole::main, std::nullopt,
                        QStringLiteral("off"), 1.0, 0, 0);
    ASSERT_TRUE(awaitPrints());
    // A taken connection shows that AirPrint was really tried before the queue was used.
    EXPECT_FALSE(held.isEmpty());
    EXPECT_TRUE(PrintErrorReporter::shared().lastMessage().has_value());
    EXPECT_EQ(logCount(QStringLiteral("DEBUG: System print on Studio sent")), queued + 1);
    EXPECT_EQ(toast.count(), 0);
    qDeleteAll(held);
}

// Runs one refusal after another and expects three things of each: the right message, a fallback
// to the queue, and a single request of the expected shape.
TEST_F(PrintServiceLabTest, AnAirPrintPrinterThatRefusesReportsWhyAndTheJobGoesThroughItsQueue) {
    if (!lab().hasBonjour()) GTEST_SKIP() << lab().bonjourUnavailable().toStdString();
    // A status-message from the printer wins over the general text, as 0x0508 with "Out of paper"
    // shows; 0x0400 without one gives the general rejection. An HTTP 500 and a body that is not
    // IPP have messages of their own.
    const struct {
        const char* name;
        ScriptedHttpPeer::Answer answer;
        QString message;
    } cases[] = {
        {"refused without a message",
         ScriptedHttpPeer::reply(200, IPPReplyBuilder(0x0400).operationGroup().end(), "application/ipp"),
         QStringLiteral("The printer rejected the print job.")},
        {"refused with a message",
         ScriptedHttpPeer::reply(
             200, IPPReplyBuilder(0x0508).operationGroup().attribute(0x41, "status-message", "Out of paper").end(),
             "application/ipp"),
         QStringLiteral("Out of paper")},
        {"HTTP failure", ScriptedHttpPeer::reply(500, "", "text/plain"), IPPError::httpError(500).errorDescription()},
        {"not IPP", ScriptedHttpPeer::reply(200, "no", "text/plain"), IPPError::badResponse().errorDescription()},
    };
    // Numbers the service names, so a case cannot find the service that the case before it
    // published.
    int published = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedHttpPeer printer([&](const ScriptedHttpPeer::Request&) { return c.answer; });
        BonjourPublisher publisher;
        const QString serviceName = QStringLiteral("Refusing Printer %1").arg(++published);
        const BonjourPublisher::Service service{serviceName, QStringLiteral("_ipps._tcp"),
                                                quint16(QUrl(printer.origin()).port()), {"rp=ipp/print"},
                                                std::nullopt};
        ASSERT_TRUE(publisher.publish({service})) << publisher.failure().toStdString();
        PrinterStore::shared().save(PrinterLab::everywhereQueue(), serviceName, PrinterRole::main);
        // Without this a message left by the previous case could stand in for a missing one.
        PrintErrorReporter::shared().clear();
        const int queued = logCount(QStringLiteral("DEBUG: System print on Studio sent"));

        PrintService::print(labPicture(), std::nullopt, QStringLiteral("off"), 1.0, 0, 0, std::nullopt, std::nullopt);
        ASSERT_TRUE(awaitPrints());
        EXPECT_EQ(PrintErrorReporter::shared().lastMessage(), c.message);
        EXPECT_EQ(logCount(QStringLiteral("DEBUG: System print on Studio sent")), queued + 1);
        // One Print-Job of the photo; no quality attribute known, so the
        // Gutenprint speed option's crop goes with it even without media.
        ASSERT_EQ(printer.requests().size(), 1);
        const QByteArray body = printer.requests().first().body;
        // An IPP message starts with two version bytes and then the operation, here 0x0002 for
        // Print-Job. The length is given because the text starts with a zero byte.
        EXPECT_EQ(body.mid(2, 2), QByteArray("\x00\x02", 2));
        EXPECT_TRUE(body.contains("Vorquillane Photo"));
        EXPECT_TRUE(body.contains("StpiShrinkOutput") && body.contains("Crop"));
        EXPECT_FALSE(body.contains("media"));
        // These are the bytes a JPEG starts with, so the document was sent along with the
        // attributes.
        EXPECT_TRUE(body.contains("\xFF\xD8\xFF"));   // the JPEG follows
    }
}

// Takes one missing main queue through three situations: no secondary, a working secondary, and no
// print server at all. The stages share the stores and the panel, so their order matters.
TEST_F(PrintServiceLabTest, WithoutAUsableQueueThePrintPanelOpensAndNothingHangs) {
    // A queue the server does not have, and no secondary to fall back to.
    PrinterStore::shared().save(QStringLiteral("Gone Away"), std::nullopt, PrinterRole::main);
    PrintService::print(labPicture(), std::nullopt, QStringLiteral("off"), 1.0, 0, 0, std::nullopt, std::nullopt);
    // A picture waiting in the panel does not count as in flight; otherwise this would wait for an
    // operator.
    ASSERT_TRUE(awaitPrints());
    PrintPanelModel& panel = PrintPanelModel::shared();
    EXPECT_TRUE(panel.isPresented());
    EXPECT_EQ(panel.waiting(), 1);
    // The order matters below, where index 0 has to be the queue that logs as Dye_Sub.
    EXPECT_EQ(panel.printerNames(), (QStringList{PrinterLab::ppdQueue(), PrinterLab::everywhereQueue()}));
    EXPECT_EQ(panel.paperText(), "4 × 6 in");

    // The operator picks the queue: the picture is printed there.
    const int sent = logCount(QStringLiteral("DEBUG: Print panel job on Dye_Sub sent"));
    panel.setSelectedIndex(0);
    panel.printSelected();
    EXPECT_FALSE(panel.isPresented());
    // The panel closes at once but the job is sent later, so its log line is waited for.
    EXPECT_TRUE(waitUntil([&] { return logCount(QStringLiteral("DEBUG: Print panel job on Dye_Sub sent")) == sent + 1; }));

    // With a usable secondary the backup plan fails over instead.
    PrinterStore::shared().save(PrinterLab::ppdQueue(), std::nullopt, PrinterRole::secondary);
    const int secondary = logCount(QStringLiteral("DEBUG: System print on Dye_Sub sent"));
    PrintService::print(labPicture(), std::nullopt, QStringLiteral("off"), 1.0, 0, 0, std::nullopt, std::nullopt);
    ASSERT_TRUE(awaitPrints());
    EXPECT_FALSE(panel.isPresented());
    EXPECT_EQ(logCount(QStringLiteral("DEBUG: System print on Dye_Sub sent")), secondary + 1);

    // The print server is down: the panel, quickly.
    UserDefaults::standard().setValue(QLatin1String(SystemPrinters::cupsServerKey), QStringLiteral("127.0.0.1:9"));
    PrintService::print(labPicture(), std::nullopt, QStringLiteral("off"), 1.0, 0, 0, std::nullopt, std::nullopt);
    ASSERT_TRUE(awaitPrints());
    EXPECT_TRUE(panel.isPresented());
    // With no server there are no queues to list, and so nothing that could be printed on.
    EXPECT_TRUE(panel.printerNames().isEmpty());
    EXPECT_FALSE(panel.canPrint());
}

TEST_F(PrintServiceLabTest, APictureWhosePaperTheQueueLacksGoesOnItsPaperOfTheSameProportions) {
    // A 5 x 7.5 inch picture (1500 x 2250 pixels, 360 x 540 points) is no
    // paper the queue has, which the printer would refuse: the queue's 4 x 6
    // inch paper of the same proportions is asked for instead and the queue
    // takes the job.
    QImage image(1500, 2250, QImage::Format_RGB32);
    image.fill(QColor(40, 80, 200));
    // The missing queue is only a way to get the panel open, where the queue can then be chosen by
    // name.
    PrinterStore::shared().save(QStringLiteral("Gone Away"), std::nullopt, PrinterRole::main);
    PrintService::print(PrintPicture::fromImage(image), std::nullopt, QStringLiteral("off"), 1.0, 0, 0, std::nullopt,
                        std::nullopt);
    ASSERT_TRUE(awaitPrints());
    PrintPanelModel& panel = PrintPanelModel::shared();
    ASSERT_TRUE(panel.isPresented());
    EXPECT_EQ(panel.paperText(), "5 × 7.5 in");
    // Looked up by name instead of relying on its position; -1 would mean the queue is not listed.
    const qsizetype studio = panel.printerNames().indexOf(PrinterLab::everywhereQueue());
    ASSERT_GE(studio, 0);

    const QString sentLine = QStringLiteral("DEBUG: Print panel job on Studio sent");
    const QString paperLine =
        QStringLiteral("DEBUG: CUPS queue Studio has no paper Custom.360x540; printing on na_index-4x6_4x6in");
    const int sent = logCount(sentLine);
    const int papers = logCount(paperLine);
    panel.setSelectedIndex(int(studio));
    panel.printSelected();
    EXPECT_TRUE(waitUntil([&] { return logCount(sentLine) == sent + 1; }, 30000));
    // Checked once the job has been sent, so the paper must have been chosen by then.
    EXPECT_EQ(logCount(paperLine), papers + 1);
}

// The size shown must come from the design and not from the pixel count: 1200 x 1800 units at 300
// to the inch are 4 x 6 inches even when composed at scale 2.
TEST_F(PrintServiceLabTest, ThePrintPanelShowsTheSizeThePagePrintsAt) {
    // Composed as the booth composes them (at twice their size in template
    // units, 300 to the inch), then sent to a role without a queue.
    PrinterStore::shared().save(QStringLiteral("Gone Away"), std::nullopt, PrinterRole::main);
    PrintPanelModel& panel = PrintPanelModel::shared();
    const auto slot = [](double x, double w, double h, qint64 index) {
        return RemoteTemplateElement::newPhotoSlot(x, 40, w, h, index);
    };
    // The single strip is the odd one: 600 units are 2 inches, but it is printed doubled on its
    // page, so 4 x 6 is shown. The landscape card is composed at scale 1, so both scales are
    // covered.
    const struct {
        const char* design;
        qint64 width, height;
        QList<RemoteTemplateElement> elements;
        double scale;
        const char* shown;
    } cases[] = {
        {"a 2 x 6 strip, doubled on its page", 600, 1800, {slot(40, 520, 390, 0)}, 2, "4 × 6 in"},
        {"two 2 x 6 strips on a 4 x 6 card", 1200, 1800, {slot(40, 520, 390, 0), slot(640, 520, 390, 0)}, 2,
         "4 × 6 in"},
        {"a 4 x 6 portrait", 1200, 1800, {slot(60, 1080, 760, 0)}, 2, "4 × 6 in"},
        {"a 6 x 4 landscape", 1800, 1200, {slot(60, 1680, 900, 0)}, 1, "6 × 4 in"},
        {"a 5 x 7 portrait", 1500, 2100, {slot(60, 1380, 900, 0)}, 2, "5 × 7 in"},
    };
    // One shot is enough, as every slot in the table uses index 0.
    QImage shot(640, 480, QImage::Format_RGB32);
    shot.fill(QColor(200, 120, 40));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.design);
        RemoteTemplate design;
        design.id = QStringLiteral("size-case");
        design.width = c.width;
        design.height = c.height;
        design.elements = c.elements;
        const std::optional<QImage> composed = TemplateCompositor::compose(design, {shot}, {}, c.scale);
        ASSERT_TRUE(composed);
        PrintService::print(PrintPicture::fromImage(*composed), std::nullopt, QStringLiteral("off"), 1.0, 0, 0,
                            std::nullopt, std::nullopt);
        ASSERT_TRUE(awaitPrints());
        ASSERT_TRUE(panel.isPresented());
        EXPECT_EQ(panel.paperText(), QString::fromUtf8(c.shown));
        // Empties the panel, so that the next case reads the size of its own picture.
        panel.cancel();
        EXPECT_FALSE(panel.isPresented());
    }
}

// Starts a second print 600 ms after the first and records each visibility signal with its time,
// to show that the second print puts off hiding the toast.
TEST_F(PrintServiceLabTest, TheToastStaysUntilItsDelayAfterTheLastPrint) {
    PrintProgress& progress = PrintProgress::shared();
    // Shortened from the 5000 ms that is put back below, so the test need not wait that long. The
    // progress object is shared, so the value would otherwise stay for later tests.
    progress.setHideDelayMs(1000);
    PrinterStore::shared().save(PrinterLab::ppdQueue(), std::nullopt, PrinterRole::main);
    QElapsedTimer clock;
    QList<QPair<bool, qint64>> changes;
    const QMetaObject::Connection watching = QObject::connect(&progress, &PrintProgress::isVisibleChanged, [&] {
        changes.append({progress.isVisible(), clock.elapsed()});
    });
    clock.start();
    PrintService::print(labPicture(), std::nullopt, QStringLiteral("off"), 1.0, 0, 0, std::nullopt, std::nullopt);
    // Checked without running the event loop: print() itself has to show the toast.
    EXPECT_TRUE(progress.isVisible());
    // Shorter than the 1000 ms delay, so the toast cannot have gone yet even if the first print is
    // already done.
    runEventLoopFor(600);
    // Taken before the second call, so the measured gap cannot come out shorter than the real one.
    const qint64 second = clock.elapsed();
    PrintService::print(labPicture(), std::nullopt, QStringLiteral("off"), 1.0, 0, 0, std::nullopt, std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return !progress.isVisible(); }, 10000));
    // The lambda refers to local variables, while the progress object outlives this test.
    QObject::disconnect(watching);
    progress.setHideDelayMs(5000);

    // Shown twice, hidden once: no flicker, and not before the delay after the second.
    ASSERT_EQ(changes.size(), 3);
    EXPECT_TRUE(changes[0].first && changes[1].first);
    EXPECT_FALSE(changes[2].first);
    // If the second print starts at 600 ms, the toast may not go before 1600 ms; a delay counted
    // from the first print alone could end sooner.
    EXPECT_GE(changes[2].second - second, 1000);
}
