// The system check's printer item on the real print side: the stand-in USB
// printer tool in its scenarios, and the lab's IPP printer over Bonjour,
// switched off while the check watches.

#include "Core/AppPaths.h"
#include "Operator/SystemCheckModel.h"
#include "Printing/PrinterMethodStore.h"
#include "Printing/PrinterStore.h"
#include "Printing/USBPrinterBridge.h"

#include "AwaitTask.h"
#include "PrintingTestSupport.h"
#include "WaitUntil.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QCoro/QCoroTask>
#include <gtest/gtest.h>

namespace {

// Checks the printer status of the system check in two ways. The USB test writes a scenario for
// the tool, points the tool path at it or at nothing, runs the printer probe once per table row
// and compares the status, wording included. The Bonjour test runs a whole SystemCheckModel with
// fixed answers for the other probes, takes the lab's printer away and brings it back, and waits
// for the first item to follow. Both choose the connection through the shared method store, which
// outlasts a test.
void checkToolScenario(const QJsonObject& printer) {
    const QString folder = AppPaths::home() + QStringLiteral("/vorquillane-print-d70");
    QDir().mkpath(folder);
    QFile file(folder + QStringLiteral("/scenario.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QJsonDocument(printer).toJson());
}

// No printer is saved for the main role here: the connection method and the tool path are what the
// fixture sets, and TearDown puts the method back to AirPrint.
class SystemCheckUsbPrinterTest : public ::testing::Test {
protected:
    void SetUp() override {
        PrinterMethodStore::shared().set(PrinterConnectionMethod::usbD70, PrinterRole::main);
        UserDefaults::standard().setValue(QLatin1String(USBPrinterBridge::toolPathKey), QString::fromUtf8(VQ_PRINT_D70_PATH));
    }
    void TearDown() override {
        PrinterMethodStore::shared().set(PrinterConnectionMethod::airPrint, PrinterRole::main);
        UserDefaults::standard().remove(QLatin1String(USBPrinterBridge::toolPathKey));
        QDir(AppPaths::home() + QStringLiteral("/vorquillane-print-d70")).removeRecursively();
    }
};

}  // namespace

TEST_F(SystemCheckUsbPrinterTest, TheToolsScenariosGiveTheirSentences) {
    const QString notFound = QStringLiteral("The Mitsubishi D70 was not found on USB");
    // The required flag has three values, with nullopt for not known. "037/050" is shown as 37,
    // and "--" leaves the count out of the sentence. With printing off, a missing printer is a
    // warning and a missing tool is fine; a missing tool with the flag unknown is still an error.
    const struct {
        const char* name;
        QJsonObject scenario;
        bool installed;
        std::optional<bool> required;
        SystemCheckStatus expected;
    } cases[] = {
        {"37 prints left", {{"remaining", "037/050"}}, true, true,
         SystemCheckStatus::ok("Connected (Mitsubishi D70 by USB) \u00B7 37 prints left")},
        {"no count", {{"remaining", "--"}}, true, std::nullopt, SystemCheckStatus::ok("Connected (Mitsubishi D70 by USB)")},
        {"not found, printing on", {{"connected", false}}, true, true,
         SystemCheckStatus::error(notFound + QStringLiteral(" \u2014 plug it in and switch it on."))},
        {"not found, printing off", {{"connected", false}}, true, false, SystemCheckStatus::warning(notFound)},
        {"not installed, flag unknown", {}, false, std::nullopt,
         SystemCheckStatus::error("The Vorquillane Printer app is not installed on this computer. Install it, or choose "
                                  "AirPrint in the event's Printing settings.")},
        {"not installed, printing off", {}, false, false, SystemCheckStatus::ok("Printing is off")},
    };
    for (const auto& c : cases) {
        // Written anew for every row, even those without a tool, so no row inherits the scenario
        // before it.
        checkToolScenario(c.scenario);
        if (c.installed) UserDefaults::standard().setValue(QLatin1String(USBPrinterBridge::toolPathKey), QString::fromUtf8(VQ_PRINT_D70_PATH));
        else UserDefaults::standard().setValue(QLatin1String(USBPrinterBridge::toolPathKey), AppPaths::home() + QStringLiteral("/no-such-tool"));
        const SystemCheckStatus status =
            awaitTask(SystemCheckProbes::printer(SystemCheckProbes::PrinterQueries::system(), c.required));
        EXPECT_EQ(status, c.expected) << c.name << ": " << status.text().toStdString();
    }
}

TEST_F(BonjourLabTest, ASwitchedOffAirPrintPrinterTurnsTheItemWithinAPass) {
    PrinterMethodStore::shared().set(PrinterConnectionMethod::airPrint, PrinterRole::main);
    PrinterStore::shared().save(PrinterLab::printerServiceName(), PrinterLab::printerServiceName(), PrinterRole::main);

    // The printer probe is left as Probes sets it up, while the others get fixed good answers, so
    // that a blocked start or a changed first item points to the printer.
    SystemCheckModel::Probes probes;
    probes.battery = [] { return std::optional<PowerSource::Battery>(); };
    probes.connectionKind = []() -> QCoro::Task<std::optional<QString>> { co_return QStringLiteral("Connected"); };
    probes.eventAssets = []() -> QCoro::Task<SystemCheckStatus> { co_return SystemCheckStatus::ok(QStringLiteral("Downloaded")); };
    // The cast comes first because nine thousand million does not fit a 32-bit int.
    probes.freeStorageBytes = [] { return std::optional<qint64>(qint64(9) * 1000 * 1000 * 1000); };
    probes.localCaptureStorageBytes = [] { return qint64(0); };
    SystemCheckTiming timing;
    timing.firstPassGap = std::chrono::milliseconds(5);
    // The 15 second waits below leave room for about thirty of these intervals.
    timing.monitorInterval = std::chrono::milliseconds(500);
    SystemCheckModel model({timing, probes});
    model.setEvent(SystemCheckModel::Event{QStringLiteral("Gala"), QStringLiteral("iPad"), std::nullopt, QStringLiteral("1")});
    model.start();
    ASSERT_TRUE(waitUntil([&] { return !model.startBlocked(); }, 15000));
    EXPECT_EQ(model.items().at(0).status, SystemCheckStatus::ok(QStringLiteral("Connected (Photo Studio)")));

    // Switched off: the flag is not known (no service id), so a warning.
    lab().killPrinter();
    // Waiting for the state alone and comparing the sentence afterwards makes wrong wording fail
    // with both texts shown, not as a timeout.
    EXPECT_TRUE(waitUntil([&] { return model.items().at(0).status.state() == SystemCheckStatus::State::warning; }, 15000));
    EXPECT_EQ(model.items().at(0).status, SystemCheckStatus::warning(QStringLiteral("Photo Studio isn't responding")));
    // A warning must not hold back the start, unlike an error.
    EXPECT_FALSE(model.startBlocked());

    // Switched on again.
    ASSERT_TRUE(lab().restartPrinter()) << lab().failure().toStdString();
    // The running model has to notice the return by itself, as nothing restarts it. The restart
    // also matters to later tests, which share this lab.
    EXPECT_TRUE(waitUntil([&] { return model.items().at(0).status.state() == SystemCheckStatus::State::ok; }, 15000));
    model.stop();
    PrinterStore::shared().clear(PrinterRole::main);
}
