// The printing tab's "Print test page" against the printer lab: the page
// reaches the lab printer's spool drawn at the form's unsaved scale, and with
// the stand-in USB printer tool failing as the main printer it is printed on
// the secondary queue and the tool's message is reported.

#include "Core/AppPaths.h"
#include "Printing/PrintProgress.h"
#include "Printing/PrintService.h"
#include "Printing/PrinterMethodStore.h"
#include "Printing/PrinterStore.h"
#include "Printing/USBPrinterBridge.h"
#include "Service/EventStore.h"
#include "Settings/EventPrintingSettingsTabModel.h"
#include "Settings/SettingsBodyForm.h"
#include "Settings/SettingsTabController.h"

#include "PrintingTestSupport.h"
#include "WaitUntil.h"

#include <QDir>
#include <QImage>

namespace {

// Drives a test page from the settings model through the real print path and judges it by what it
// leaves behind: new spool files, the page's pixels, debug log lines and the reported message. The
// fixture wires form, controller and model together; a test saves printers in the shared stores,
// calls printTestPage, waits until no print is in flight and then checks. Stores, defaults and
// error reporter outlive a test, so the fixture clears them.
QSet<QString> printingTabSpool(const PrinterLab& lab) {
    QSet<QString> files;
    for (const QString& name : QDir(lab.spoolDirectory()).entryList(QDir::Files))
        if (!name.endsWith(QLatin1String(".prn"))) files.insert(name);
    return files;
}

// Accepts 130 to 176 in each channel, so small colour shifts in drawing still count as the page's
// grey.
bool printingTabGrey(QRgb pixel) {
    return std::abs(qRed(pixel) - 153) < 24 && std::abs(qGreen(pixel) - 153) < 24 && std::abs(qBlue(pixel) - 153) < 24;
}
bool printingTabWhite(QRgb pixel) { return qRed(pixel) > 235 && qGreen(pixel) > 235 && qBlue(pixel) > 235; }

int printingTabLogCount(const QString& line) { return int(printingDebugLog().count(line)); }

class PrintingTabLabTest : public PrinterLabTest {
protected:
    void SetUp() override {
        PrinterLabTest::SetUp();
        // A skip or fatal failure inside the base SetUp returns from that function alone, so it
        // must be tested for here or the rest would run without a lab.
        if (IsSkipped() || HasFatalFailure()) return;
        reset();
        UserDefaults::standard().setValue(QStringLiteral("printBridgeBaseURL"), QString());
        BoothEvent event;
        event.name = QStringLiteral("Lab party");
        event.boothType = QStringLiteral("DSLR");
        controller = std::make_unique<SettingsTabController>(SettingsTabKind::printing, &store, event, &form);
        controller->show();
        model = std::make_unique<EventPrintingSettingsTabModel>();
        model->setController(controller.get());
    }
    void TearDown() override {
        // A print still under way could use the printers that reset() clears, so it is waited for
        // first. EXPECT lets the clean-up go on after a timeout.
        EXPECT_TRUE(waitUntil([] { return PrintService::printsInFlight() == 0; }, 60000));
        // The model holds a plain pointer to the controller, so it has to go first.
        model.reset();
        controller.reset();
        reset();
        PrintErrorReporter::shared().clear();
        UserDefaults::standard().remove(QStringLiteral("printBridgeBaseURL"));
        PrinterLabTest::TearDown();
    }
    static void reset() {
        for (PrinterRole role : allCases<PrinterRole>()) {
            PrinterStore::shared().clear(role);
            PrinterStore::shared().resetCalibration(role);
            PrinterMethodStore::shared().set(PrinterConnectionMethod::airPrint, role);
        }
    }

    // The controller is given the addresses of store and form, so both are declared before it and
    // destroyed after it.
    EventStore store;
    PrintingSettingsForm form;
    std::unique_ptr<SettingsTabController> controller;
    std::unique_ptr<EventPrintingSettingsTabModel> model;
};

}  // namespace

TEST_F(PrintingTabLabTest, ATestPageReachesTheSpoolAtTheFormsUnsavedScale) {
    // Skipped here and not in SetUp, because the other test prints to a queue saved without a
    // service name.
    if (!lab().hasBonjour()) GTEST_SKIP() << lab().bonjourUnavailable().toStdString();
    PrinterStore::shared().save(PrinterLab::everywhereQueue(), PrinterLab::printerServiceName(), PrinterRole::main);
    model->setPrintScale(0.5);
    ASSERT_TRUE(controller->autosaveArmed() || form.value().printScale == 0.5);

    const QSet<QString> before = printingTabSpool(lab());
    model->printTestPage();
    EXPECT_TRUE(model->isPrintingTestPage());
    QStringList added;
    ASSERT_TRUE(waitUntil([] { return PrintService::printsInFlight() == 0; }, 60000));
    // The app's side can finish before the printer has written its file, so the spool is polled as
    // well.
    ASSERT_TRUE(waitUntil([&] {
        added = QStringList(printingTabSpool(lab()).subtract(before).values());
        return !added.isEmpty();
    }, 30000));
    ASSERT_EQ(added.size(), 1);
    const QImage page(lab().spoolDirectory() + QLatin1Char('/') + added.first());
    ASSERT_EQ(page.size(), QSize(1200, 1800));
    // Half the width, centred, white paper around it.
    int left = -1, right = -1;
    // The first grey pixel in the row sets left and the last sets right. With no grey at all both
    // stay -1 and the checks below fail.
    for (int x = 0; x < page.width(); ++x) {
        if (!printingTabGrey(page.pixel(x, 675))) continue;
        if (left < 0) left = x;
        right = x;
    }
    // Half of 1200 is 600, leaving 300 on either side, so the picture covers columns 300 to 899.
    EXPECT_NEAR(left, 300, 8);
    EXPECT_NEAR(right, 899, 8);
    EXPECT_TRUE(printingTabWhite(page.pixel(150, 675)));
    EXPECT_TRUE(printingTabWhite(page.pixel(600, 200)));
    EXPECT_FALSE(PrintErrorReporter::shared().lastMessage());
    EXPECT_TRUE(waitUntil([&] { return !model->isPrintingTestPage(); }, 3000));
}

TEST_F(PrintingTabLabTest, WithTheUsbMainPrinterFailingTheTestPageGoesToTheSecondaryQueue) {
    const QString toolHome = AppPaths::home() + QStringLiteral("/vorquillane-print-d70");
    QDir().mkpath(toolHome);
    QFile scenario(toolHome + QStringLiteral("/scenario.json"));
    ASSERT_TRUE(scenario.open(QIODevice::WriteOnly | QIODevice::Truncate));
    scenario.write(R"({"exitCode":1,"lines":["ERROR: Ribbon is empty"]})");
    scenario.close();
    UserDefaults::standard().setValue(QLatin1String(USBPrinterBridge::toolPathKey), QString::fromUtf8(VQ_PRINT_D70_PATH));
    PrinterMethodStore::shared().set(PrinterConnectionMethod::usbD70, PrinterRole::main);
    PrinterStore::shared().save(QStringLiteral("Mitsubishi D70"), std::nullopt, PrinterRole::main);
    PrinterStore::shared().save(PrinterLab::ppdQueue(), std::nullopt, PrinterRole::secondary);
    const int secondary = printingTabLogCount(QStringLiteral("DEBUG: System print on Dye_Sub sent"));

    ASSERT_TRUE(model->canPrintTestPage());
    model->printTestPage();
    // One wait has to cover both the failed tool run and the print that follows it on the
    // secondary queue.
    ASSERT_TRUE(waitUntil([] { return PrintService::printsInFlight() == 0; }, 60000));
    // The message is the tool's line without its "ERROR: " prefix, and it stays reported although
    // the page was printed in the end.
    EXPECT_EQ(PrintErrorReporter::shared().lastMessage(), "Ribbon is empty");
    EXPECT_EQ(printingTabLogCount(QStringLiteral("DEBUG: System print on Dye_Sub sent")), secondary + 1);
    QDir(toolHome).removeRecursively();
    UserDefaults::standard().remove(QLatin1String(USBPrinterBridge::toolPathKey));
}
