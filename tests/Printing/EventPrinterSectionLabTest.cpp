// The action sheet's "Print Test Page" against the printer lab: the main
// role is the lab's IPP printer, found over Bonjour; a press leaves one
// 1200 × 1800 test page in its spool, and the spinner goes after its second.

#include "Operator/EventPrinterSectionModel.h"
#include "Printing/PrintProgress.h"
#include "Printing/PrintService.h"
#include "Printing/PrinterMethodStore.h"
#include "Printing/PrinterStore.h"

#include "PrintingTestSupport.h"
#include "WaitUntil.h"

#include <QDir>
#include <QImage>

namespace {

QSet<QString> sectionSpool(const PrinterLab& lab) {
    QSet<QString> files;
    for (const QString& name : QDir(lab.spoolDirectory()).entryList(QDir::Files)) {
        if (!name.endsWith(QLatin1String(".prn"))) files.insert(name);
    }
    return files;
}

class EventPrinterSectionLabTest : public BonjourLabTest {
protected:
    void SetUp() override {
        BonjourLabTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        reset();
    }
    void TearDown() override {
        EXPECT_TRUE(waitUntil([] { return PrintService::printsInFlight() == 0; }, 60000));
        reset();
        BonjourLabTest::TearDown();
    }
    static void reset() {
        for (PrinterRole role : allCases<PrinterRole>()) {
            PrinterStore::shared().clear(role);
            PrinterStore::shared().resetCalibration(role);
            PrinterMethodStore::shared().set(PrinterConnectionMethod::airPrint, role);
        }
    }
};

}  // namespace

TEST_F(EventPrinterSectionLabTest, ATestPageReachesTheLabPrinterAndTheSpinnerEnds) {
    EventPrinterSectionModel section(nullptr);
    EXPECT_FALSE(section.canPrintTestPage());
    PrinterStore::shared().save(PrinterLab::everywhereQueue(), PrinterLab::printerServiceName(), PrinterRole::main);
    ASSERT_TRUE(section.canPrintTestPage());

    const QSet<QString> before = sectionSpool(lab());
    section.printTestPage();
    EXPECT_TRUE(section.isPrintingTestPage());
    ASSERT_TRUE(waitUntil([&] { return !section.isPrintingTestPage(); }, 5000));

    QStringList added;
    EXPECT_TRUE(waitUntil([] { return PrintService::printsInFlight() == 0; }, 60000));
    ASSERT_TRUE(waitUntil([&] {
        added = QStringList(sectionSpool(lab()).subtract(before).values());
        return !added.isEmpty();
    }, 30000));
    ASSERT_EQ(added.size(), 1);
    const QImage page(lab().spoolDirectory() + QLatin1Char('/') + added.first());
    EXPECT_EQ(page.size(), QSize(1200, 1800));
    // The test page's grey field, edge to edge at the identity.
    const QRgb grey = page.pixel(20, 675);
    EXPECT_NEAR(qRed(grey), 153, 24);
    EXPECT_FALSE(PrintErrorReporter::shared().lastMessage());
}
