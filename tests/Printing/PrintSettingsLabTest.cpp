// The print setup screen's test page against the printer lab: the main role
// is the lab's IPP printer, found over Bonjour; each tap of "Print Test
// Page" leaves one job in its spool, drawn at the role's calibration.

#include "Printing/PrintProgress.h"
#include "Printing/PrintService.h"
#include "Printing/PrinterMethodStore.h"
#include "Printing/PrinterStore.h"
#include "Settings/PrintSettingsViewModel.h"

#include "PrintingTestSupport.h"
#include "WaitUntil.h"

#include <QDir>
#include <QImage>

namespace {

QSet<QString> testPageSpool(const PrinterLab& lab) {
    QSet<QString> files;
    for (const QString& name : QDir(lab.spoolDirectory()).entryList(QDir::Files)) {
        if (!name.endsWith(QLatin1String(".prn"))) files.insert(name);
    }
    return files;
}

bool isTestPageGrey(QRgb pixel) {
    return std::abs(qRed(pixel) - 153) < 24 && std::abs(qGreen(pixel) - 153) < 24 && std::abs(qBlue(pixel) - 153) < 24;
}
bool isPaperWhite(QRgb pixel) { return qRed(pixel) > 235 && qGreen(pixel) > 235 && qBlue(pixel) > 235; }

class PrintSettingsLabTest : public BonjourLabTest {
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
    // The one file a print added to the spool.
    QString awaitOneJob(const QSet<QString>& before) {
        QStringList added;
        EXPECT_TRUE(waitUntil([&] { return PrintService::printsInFlight() == 0; }, 60000));
        EXPECT_TRUE(waitUntil([&] {
            added = QStringList(testPageSpool(lab()).subtract(before).values());
            return !added.isEmpty();
        }, 30000));
        EXPECT_EQ(added.size(), 1);
        return added.isEmpty() ? QString() : lab().spoolDirectory() + QLatin1Char('/') + added.first();
    }
};

}  // namespace

TEST_F(PrintSettingsLabTest, ATestPageAtScaleFiftyArrivesWithItsGreyOverHalfThePageCentred) {
    PrinterStore::shared().save(PrinterLab::everywhereQueue(), PrinterLab::printerServiceName(), PrinterRole::main);
    PrintSettingsViewModel model;
    ASSERT_TRUE(model.canPrintTestPage());

    // At the identity the grey fills the page's width.
    QSet<QString> before = testPageSpool(lab());
    model.printTestPage();
    EXPECT_TRUE(model.isPrintingTestPage());
    QImage page(awaitOneJob(before));
    ASSERT_EQ(page.size(), QSize(1200, 1800));
    EXPECT_TRUE(isTestPageGrey(page.pixel(20, 675)));
    EXPECT_TRUE(isTestPageGrey(page.pixel(1180, 675)));
    EXPECT_FALSE(PrintErrorReporter::shared().lastMessage());

    // Scale 50: half the width, centred, white around it.
    model.setScale(50);
    before = testPageSpool(lab());
    model.printTestPage();
    page = QImage(awaitOneJob(before));
    ASSERT_EQ(page.size(), QSize(1200, 1800));
    int left = -1, right = -1;
    for (int x = 0; x < page.width(); ++x) {
        if (!isTestPageGrey(page.pixel(x, 675))) continue;
        if (left < 0) left = x;
        right = x;
    }
    EXPECT_NEAR(left, 300, 6);
    EXPECT_NEAR(right, 899, 6);
    EXPECT_TRUE(isPaperWhite(page.pixel(150, 675)));
    EXPECT_TRUE(isPaperWhite(page.pixel(1050, 675)));
    EXPECT_TRUE(isPaperWhite(page.pixel(600, 200)));   // above the picture
    EXPECT_TRUE(waitUntil([&] { return !model.isPrintingTestPage(); }, 3000));
}
