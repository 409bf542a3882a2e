// The printing tab's printer setup against real peers: the USB card through
// the stand-in companion tool (counts, low ribbon, not found, missing, a
// hang), "Open Vorquillane Printer" on a script, the printer status and the
// status page on the lab printer, capability detection on the lab's CUPS
// queues (a PPD with and without the strip cut), and the ordering rules of
// overlapping checks, loads and detections.

#include "Core/AppPaths.h"
#include "Core/UserDefaults.h"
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
#include "ScriptedHttpPeer.h"
#include "WaitUntil.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>

using namespace std::chrono_literals;

namespace {

// The meeting point of the tests and the companion tool: scenario.json placed here tells the tool
// what to report, and calls.jsonl appearing here shows that it ran. TearDown removes the whole
// directory.
QString setupToolHome() { return AppPaths::home() + QStringLiteral("/vorquillane-print-d70"); }

// Truncating makes each scenario replace the previous one entirely. The tool reads the file when
// it runs, so a scenario has to be written before the check it is meant for.
void writeToolScenario(const QByteArray& json) {
    QDir().mkpath(setupToolHome());
    QFile file(setupToolHome() + QStringLiteral("/scenario.json"));
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(json);
}

// Runs lpadmin against the lab's cupsd, named with -h, so that the machine's default server is
// left alone. True means that the tool started, ended normally within 15 seconds and returned 0.
bool lpadmin(const PrinterLab& lab, const QStringList& arguments) {
    QProcess process;
    QString tool = QStandardPaths::findExecutable(QStringLiteral("lpadmin"));
    // An ordinary user's PATH often lacks /usr/sbin, where lpadmin is commonly installed, so that
    // directory is searched second.
    if (tool.isEmpty()) tool = QStandardPaths::findExecutable(QStringLiteral("lpadmin"), {QStringLiteral("/usr/sbin")});
    process.start(tool, QStringList{QStringLiteral("-h"), lab.cupsServer()} + arguments);
    return process.waitForFinished(15000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Returns names rather than contents: a caller takes one set before printing and subtracts it from
// a later one to find the new document. Files ending in .prn are left out.
QSet<QString> setupSpool(const PrinterLab& lab) {
    QSet<QString> files;
    for (const QString& name : QDir(lab.spoolDirectory()).entryList(QDir::Files))
        if (!name.endsWith(QLatin1String(".prn"))) files.insert(name);
    return files;
}

// The id is the lower-cased name, so names that differ only in case would give two templates the
// same id.
RemoteTemplate setupLabTemplate(const QString& name, qint64 width, qint64 height) {
    RemoteTemplate t;
    t.id = name.toLower();
    t.name = name;
    t.width = width;
    t.height = height;
    return t;
}

// Builds a settings model on a controller, a form and a store of its own, over the lab that the
// base fixture provides. The helpers start an operation and wait for its busy flag to drop; tests
// about overlapping runs call the model directly, since they have to act while a run is still
// going.
class PrintingSetupLabTest : public PrinterLabTest {
protected:
    void SetUp() override {
        PrinterLabTest::SetUp();
        // A skip or fatal failure in the base only returns from the base's SetUp, so it must be
        // checked here. GoogleTest still calls TearDown afterwards, which therefore has to cope
        // with both pointers being null.
        if (IsSkipped() || HasFatalFailure()) return;
        reset();
        // The status limit of 3 seconds is chosen against the scenarios: a hang of 5 seconds runs
        // into it, while one of 1.2 seconds still finishes and reports.
        USBPrinterBridge::setRunLimits({.print = 10s, .status = 3s});
        BoothEvent event;
        event.name = QStringLiteral("Lab gala");
        event.boothType = QStringLiteral("DSLR");
        event.serverID = QStringLiteral("lab-evt");
        controller = std::make_unique<SettingsTabController>(SettingsTabKind::printing, &store, event, &form);
        EventPrintingSettingsTabModel::Timing timing;
        model = std::make_unique<EventPrintingSettingsTabModel>(timing);
        // The model is handed a plain pointer and does not own the controller, so the controller
        // has to live at least as long as the model.
        model->setController(controller.get());
        model->setAssignedTemplates(QList<RemoteTemplate>{});
    }
    void TearDown() override {
        // Prints can outlast the test body. They are waited for before the model goes and the
        // shared stores are emptied, so that a late one does not spill into the next test.
        EXPECT_TRUE(waitUntil([] { return PrintService::printsInFlight() == 0; }, 60000));
        // The model goes before the controller it points to; the other order would leave it with a
        // dangling pointer.
        model.reset();
        controller.reset();
        reset();
        QDir(setupToolHome()).removeRecursively();
        UserDefaults::standard().remove(QLatin1String(USBPrinterBridge::toolPathKey));
        UserDefaults::standard().remove(EventPrintingSettingsTabModel::printerAppPathKey);
        // The limits are static and would otherwise stay short for later tests in this process; an
        // empty value restores the defaults.
        USBPrinterBridge::setRunLimits({});
        PrintErrorReporter::shared().clear();
        PrinterLabTest::TearDown();
    }
    // The stores are shared by the whole process, so they are reset both before and after each
    // test. Every role ends up with no printer, no capabilities, default print options and the
    // AirPrint method, which is the starting point the tests assume.
    static void reset() {
        for (PrinterRole role : allCases<PrinterRole>()) {
            PrinterStore::shared().clear(role);
            PrinterStore::shared().setCapabilities(PrinterCapabilities::none(), role);
            PrinterStore::shared().resetPrintOptions(role);
            PrinterMethodStore::shared().set(PrinterConnectionMethod::airPrint, role);
        }
    }
    void useTool() {
        UserDefaults::standard().setValue(QLatin1String(USBPrinterBridge::toolPathKey), QString::fromUtf8(VQ_PRINT_D70_PATH));
    }
    // True says only that no check is running any more, not that the printer was found. With no
    // tool configured nothing needs to start, and the wait can end at once.
    bool check() {
        model->startUSBCheck();
        return waitUntil([this] { return !model->isCheckingUSB(); }, 15000);
    }
    // Succeeds after a detection that found nothing as well, so callers have to look at the stored
    // capabilities for the outcome.
    bool detect() {
        model->startRedetect();
        return waitUntil([this] { return !model->isDiscoveringCapabilities(); }, 30000);
    }
    // A finished load must also leave a status or an error behind. A load whose answer was dropped
    // leaves neither and would run into the 30 seconds, so the tests of dropped loads wait on the
    // busy flag instead.
    bool loadStatus() {
        model->refreshStatus();
        return waitUntil([this] { return !model->isLoadingStatus() && (model->hasStatus() || model->statusError()); }, 30000);
    }

    // Members are destroyed in reverse order, so the store and the form, whose addresses the
    // controller receives, are declared before it and outlive it.
    EventStore store;
    PrintingSettingsForm form;
    std::unique_ptr<SettingsTabController> controller;
    std::unique_ptr<EventPrintingSettingsTabModel> model;
};

}  // namespace

TEST_F(PrintingSetupLabTest, TheUsbCardShowsWhatTheCompanionToolReports) {
    // An empty ribbon text also means that the ribbon is hidden. A detail left as {} is a null
    // string and is not checked at all.
    struct Case {
        QByteArray scenario;
        QString title, pill, ribbon, detail;
        double fraction;
        bool low, notFound;
    };
    // The rows sit on the limits. At 21 of 100 the ribbon is not low, at 20 of 100 it is. 150 of
    // 100 keeps its text but fills the bar only to 1. A total of 0 and an unreadable count hide
    // the ribbon while the printer stays connected. A disconnected printer and a tool that hangs
    // past the 3-second limit both read as not found.
    const Case cases[] = {
        {R"j({"remaining":"120/350","media":"6x4 (ff/01)","power":"Awake","mechanical":"Idle"})j", "Mitsubishi CP-D70DW",
         "Connected", "120 of 350", "6x4 (ff/01) · Awake, Idle", 120.0 / 350, false, false},
        {R"({"remaining":"21/100"})", "Mitsubishi CP-D70DW", "Connected", "21 of 100", {}, 0.21, false, false},
        {R"({"remaining":"20/100"})", "Mitsubishi CP-D70DW", "Connected", "20 of 100", {}, 0.2, true, false},
        {R"({"remaining":"0/100"})", "Mitsubishi CP-D70DW", "Connected", "0 of 100", {}, 0, true, false},
        {R"({"remaining":"150/100"})", "Mitsubishi CP-D70DW", "Connected", "150 of 100", {}, 1, false, false},
        {R"({"remaining":"5/0"})", "Mitsubishi CP-D70DW", "Connected", {}, {}, 0, false, false},
        {R"({"remaining":"garbage \u0007"})", "Mitsubishi CP-D70DW", "Connected", {}, {}, 0, false, false},
        {R"({"connected":false})", "Mitsubishi D70", "Not found", {}, {}, 0, false, true},
        {R"({"statusHangSeconds":5})", "Mitsubishi D70", "Not found", {}, {}, 0, false, true},
    };
    useTool();
    // Before the first check the card already has its general title and its three rows, but no
    // pill, because nothing is known about the printer yet.
    EXPECT_TRUE(model->usbInstalled());
    EXPECT_EQ(model->usbTitle(), QStringLiteral("Mitsubishi D70"));
    EXPECT_TRUE(model->usbPill().isEmpty());
    EXPECT_EQ(model->usbSummaryRows().size(), 3);
    for (const Case& c : cases) {
        writeToolScenario(c.scenario);
        // A check that never ends would leave the following rows overlapping with it, so this one
        // stops the test. The scenario text in the message tells which row failed.
        ASSERT_TRUE(check()) << c.scenario.constData();
        EXPECT_EQ(model->usbTitle(), c.title) << c.scenario.constData();
        EXPECT_EQ(model->usbPill(), c.pill) << c.scenario.constData();
        EXPECT_EQ(model->usbRibbonText(), c.ribbon) << c.scenario.constData();
        EXPECT_EQ(model->usbShowsRibbon(), !c.ribbon.isEmpty()) << c.scenario.constData();
        EXPECT_DOUBLE_EQ(model->usbRibbonFraction(), c.fraction) << c.scenario.constData();
        EXPECT_EQ(model->usbRibbonLow(), c.low) << c.scenario.constData();
        if (!c.detail.isNull()) EXPECT_EQ(model->usbDetailLine(), c.detail);
        EXPECT_EQ(!model->usbNotFoundText().isEmpty(), c.notFound) << c.scenario.constData();
    }

    // The tool gone: a check runs nothing and clears the card.
    UserDefaults::standard().remove(QLatin1String(USBPrinterBridge::toolPathKey));
    // The earlier cases left a call log. With it deleted first, its absence after the check shows
    // that the tool was not started.
    QFile::remove(setupToolHome() + QStringLiteral("/calls.jsonl"));
    EXPECT_FALSE(model->usbInstalled());
    ASSERT_TRUE(check());
    // The last row left a "not found" status, so an empty status here shows that the check really
    // cleared it.
    EXPECT_FALSE(model->usbStatus());
    EXPECT_FALSE(QFile::exists(setupToolHome() + QStringLiteral("/calls.jsonl")));
}

TEST_F(PrintingSetupLabTest, OnlyTheNewestUsbCheckWritesAndTheSpinnerStaysWhileAnyRuns) {
    useTool();
    // The first run answers after 1.2 seconds, within the 3-second limit, so it delivers a real
    // but outdated "120 of 350" after the second run has already finished.
    writeToolScenario(R"({"statusHangSeconds":1.2,"remaining":"120/350"})");
    model->startUSBCheck();
    // Give the first run time to read its scenario before the second is written.
    ASSERT_TRUE(waitUntil([] { return QFile::exists(setupToolHome() + QStringLiteral("/calls.jsonl")); }, 5000));
    writeToolScenario(R"({"connected":false})");
    model->startUSBCheck();
    // A status can appear this early only from the second run, and the next line dereferences it,
    // hence the assertion.
    ASSERT_TRUE(waitUntil([this] { return model->usbStatus().has_value(); }, 10000));
    EXPECT_FALSE(model->usbStatus()->found);
    EXPECT_TRUE(model->isCheckingUSB());   // the first still runs
    ASSERT_TRUE(waitUntil([this] { return !model->isCheckingUSB(); }, 10000));
    // By now the slow run has ended too. Had its answer been accepted, the pill would read
    // "Connected".
    EXPECT_EQ(model->usbPill(), QStringLiteral("Not found"));

    // Choosing USB checks (the card and the shown section's task): two runs,
    // one result.
    writeToolScenario(R"({"remaining":"47/50"})");
    model->appear();
    model->chooseMethod(QStringLiteral("usbD70"));
    EXPECT_EQ(PrinterMethodStore::shared().method(PrinterRole::main), PrinterConnectionMethod::usbD70);
    // The choice must reach the stored settings as well as the method store, under the key and
    // spelling that a later start would read.
    EXPECT_EQ(UserDefaults::standard().string(QStringLiteral("vorquillane.printer.main.method")), QStringLiteral("usbD70"));
    ASSERT_TRUE(waitUntil([this] { return !model->isCheckingUSB(); }, 10000));
    EXPECT_EQ(model->usbRibbonText(), QStringLiteral("47 of 50"));
    // Main (USB) to secondary (USB) starts none; to secondary (AirPrint) none.
    PrinterMethodStore::shared().set(PrinterConnectionMethod::usbD70, PrinterRole::secondary);
    // Deleting the call log gives the role switches a clean start: should either of them run the
    // tool, the file would come back.
    QFile::remove(setupToolHome() + QStringLiteral("/calls.jsonl"));
    model->setSelectedPrinterRole(PrinterRole::secondary);
    // The secondary role is on show at this point, so this changes the method of the displayed
    // printer through the store rather than through the model.
    PrinterMethodStore::shared().set(PrinterConnectionMethod::airPrint, PrinterRole::secondary);
    EXPECT_FALSE(model->isCheckingUSB());
    EXPECT_FALSE(QFile::exists(setupToolHome() + QStringLiteral("/calls.jsonl")));
    // Back to main (USB): one.
    model->setSelectedPrinterRole(PrinterRole::main);
    EXPECT_TRUE(model->isCheckingUSB());
    ASSERT_TRUE(waitUntil([this] { return !model->isCheckingUSB(); }, 10000));
    model->disappear();
}

// The program's file name contains a space, a semicolon and a command. Passed through a shell it
// would be split and "touch pwned" would run; started directly it is just a path.
TEST_F(PrintingSetupLabTest, OpenPrinterAppStartsTheProgramItselfOrNothing) {
    const QString marker = AppPaths::home() + QStringLiteral("/opened marker");
    const QString script = AppPaths::home() + QStringLiteral("/Vorquillane Printer; touch pwned");
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The script writes its argument count to the marker. The marker's path contains a space too,
    // so it is quoted inside the script.
    file.write(QStringLiteral("#!/bin/sh\necho \"$#\" > '%1'\n").arg(marker).toUtf8());
    // Closing flushes the script to disk. Linux also refuses to execute a file that is still open
    // for writing.
    file.close();

    UserDefaults::standard().remove(EventPrintingSettingsTabModel::printerAppPathKey);
    EXPECT_FALSE(model->openPrinterApp());
    UserDefaults::standard().setValue(EventPrintingSettingsTabModel::printerAppPathKey, script);
    EXPECT_FALSE(model->openPrinterApp());   // not executable yet
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_TRUE(model->openPrinterApp());
    // The shell creates the marker when it sets up the redirection, before echo writes to it, so
    // existence alone is not enough and the size is awaited as well.
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(marker) && QFileInfo(marker).size() > 0; }, 5000));
    QFile written(marker);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll().trimmed(), QByteArray("0"));   // no arguments
    // A shell that split the name would have created this file in the working directory, which a
    // started program inherits.
    EXPECT_FALSE(QFile::exists(QDir::currentPath() + QStringLiteral("/pwned")));
    // Both refusals above happened within this test, and printingDebugLog returns only lines
    // written since it began, so the message cannot stem from another test.
    EXPECT_TRUE(printingDebugLog().contains(QStringLiteral("DEBUG: Vorquillane Printer app not found; nothing opened")));
}

TEST_F(PrintingSetupLabTest, TheQueueStatusReadsReadyAndAFailureDropsTheOldStatus) {
    PrinterStore::shared().save(PrinterLab::everywhereQueue(), std::nullopt, PrinterRole::main);
    EXPECT_EQ(model->statusBodyText(), QStringLiteral("No status yet."));
    ASSERT_TRUE(loadStatus());
    ASSERT_TRUE(model->hasStatus()) << model->statusError().value_or(QString()).toStdString();
    EXPECT_EQ(model->statusPill(), QStringLiteral("Ready"));
    EXPECT_TRUE(model->statusReady());
    EXPECT_EQ(model->queueText(), QStringLiteral("0"));
    EXPECT_TRUE(model->statusBodyText().isEmpty());
    // The simulator names no serial number: no serial in the card's model
    // line nor on the printed page (the queue's device URI ends in "print").
    EXPECT_FALSE(model->printerStatus()->serial);
    EXPECT_FALSE(model->modelLine().contains(QStringLiteral("Serial"))) << model->modelLine().toStdString();
    const QVariantMap page = EventPrintingSettingsTabModel::statusPageFields(
        PrinterLab::everywhereQueue(), *model->printerStatus(), PrinterRole::main, QDateTime::currentDateTime());
    // A missing key and an empty text both convert to an empty string, so either one satisfies
    // this.
    EXPECT_EQ(page.value("serialLine").toString(), QString());

    // The CUPS server gone: the red sentence, the old status dropped.
    UserDefaults::standard().setValue(QLatin1String(SystemPrinters::cupsServerKey), QStringLiteral("127.0.0.1:1"));
    ASSERT_TRUE(loadStatus());
    EXPECT_FALSE(model->hasStatus());
    EXPECT_EQ(model->statusBodyText(), EventPrintingSettingsTabModel::statusFailureText);
    EXPECT_TRUE(model->statusBodyIsError());
}

TEST_F(PrintingSetupLabTest, BadIppAnswersGiveTheRedSentence) {
    const QByteArray damaged("\x02\x00\x00\x00\x00\x00\x00\x01\x01\x47\x00\xff\xffbroken", 22);
    // The failures come from different layers: an HTTP error status, a body that is no usable IPP
    // answer, and a connection that ends without a reply. The user sees the same sentence for
    // each.
    const std::pair<const char*, ScriptedHttpPeer::Answer> answers[] = {
        {"500", ScriptedHttpPeer::reply(500, "<html>oops</html>", "text/html")},
        {"damaged", ScriptedHttpPeer::reply(200, damaged, "application/ipp")},
        {"dropped", ScriptedHttpPeer::Answer{ScriptedHttpPeer::Action::drop, {}}},
    };
    for (const auto& [what, answer] : answers) {
        // Each pass has its own peer, which hands the same answer to every request. A new peer
        // brings a new origin, so the server setting is written again on each pass.
        ScriptedHttpPeer peer([answer](const ScriptedHttpPeer::Request&) { return answer; });
        UserDefaults::standard().setValue(QLatin1String(SystemPrinters::cupsServerKey),
                                          peer.origin().mid(7));
        PrinterStore::shared().save(QStringLiteral("Scripted"), std::nullopt, PrinterRole::main);
        ASSERT_TRUE(loadStatus()) << what;
        EXPECT_FALSE(model->hasStatus()) << what;
        EXPECT_EQ(model->statusBodyText(), EventPrintingSettingsTabModel::statusFailureText) << what;
    }
}

TEST_F(PrintingSetupLabTest, ALoadForAnotherRoleOrOvertakenByANewerOneIsDropped) {
    PrinterStore::shared().save(PrinterLab::everywhereQueue(), std::nullopt, PrinterRole::main);
    model->refreshStatus();
    EXPECT_TRUE(model->isLoadingStatus());
    // The switch happens while the main printer's load is under way, so its answer arrives when
    // the secondary role is on show and must leave neither a status nor an error there.
    model->setSelectedPrinterRole(PrinterRole::secondary);
    ASSERT_TRUE(waitUntil([this] { return !model->isLoadingStatus(); }, 30000));
    EXPECT_FALSE(model->hasStatus());
    EXPECT_FALSE(model->statusError());

    // Two refreshes: the first's answer, stalled, arrives after the second's.
    model->setSelectedPrinterRole(PrinterRole::main);
    // The handler counts through a reference, so the counter is declared before the peer and
    // outlives it. Only the first request is held back, for 1500 ms.
    int requests = 0;
    ScriptedHttpPeer peer([&requests](const ScriptedHttpPeer::Request&) {
        ++requests;
        ScriptedHttpPeer::Answer answer = ScriptedHttpPeer::reply(500, "late");
        answer.delayMs = requests == 1 ? 1500 : 0;
        return answer;
    });
    UserDefaults::standard().setValue(QLatin1String(SystemPrinters::cupsServerKey),
                                      peer.origin().mid(7));
    model->refreshStatus();
    // The server may be changed only after the first load has reached the peer; earlier, that load
    // could go to the lab's server and there would be no late failure.
    ASSERT_TRUE(waitUntil([&] { return requests == 1; }, 5000));
    UserDefaults::standard().setValue(QLatin1String(SystemPrinters::cupsServerKey), lab().cupsServer());
    model->refreshStatus();
    ASSERT_TRUE(waitUntil([this] { return model->hasStatus(); }, 30000));
    // The second load has delivered its status, but the first is still waiting for its stalled
    // reply. Only when the busy flag drops has the late failure arrived, and only then do the
    // checks below mean anything.
    ASSERT_TRUE(waitUntil([this] { return !model->isLoadingStatus(); }, 30000));
    EXPECT_TRUE(model->hasStatus());   // the late failure did not replace it
    EXPECT_EQ(model->statusPill(), QStringLiteral("Ready"));
}

TEST_F(PrintingSetupLabTest, ThePpdQueueGivesItsFormatsAndQualityAndAnEmptyRedetectionKeepsThem) {
    PrinterStore::shared().save(PrinterLab::ppdQueue(), std::nullopt, PrinterRole::main);
    ASSERT_TRUE(detect());
    // This copy is the reference for the comparison at the end, after a detection that finds
    // nothing.
    PrinterCapabilities caps = PrinterStore::shared().capabilities(PrinterRole::main);
    EXPECT_EQ(caps.source, PrinterCapabilitiesSource::cupsPPD);
    QStringList quality;
    for (const QVariant& row : model->qualityRows()) quality << row.toMap().value("title").toString();
    // The PPD's choice names are spelled out for display: "SuperFine" becomes "Super Fine".
    EXPECT_EQ(quality, (QStringList{"Fine", "Super Fine", "Ultra Fine"}));
    EXPECT_TRUE(model->paperStatusLine().isEmpty());
    // 4×6 and its strip cut fit 2:3; 5×7 and Letter do not.
    QStringList paper;
    for (const QVariant& row : model->paperRows()) paper << row.toMap().value("value").toString();
    // In points, 288/432 is 2:3 exactly, whereas 5×7 gives 360/504, about 0.71. The strip cut has
    // the same sheet size as the plain format and so passes with it.
    EXPECT_EQ(paper, (QStringList{"w288h432", "w288h432-div2"}));

    // The printer unreachable: nothing usable, the PPD list stays and is written again.
    UserDefaults::standard().setValue(QLatin1String(SystemPrinters::cupsServerKey), QStringLiteral("127.0.0.1:1"));
    // Detection ends normally although the server cannot be reached, so only the stored source and
    // media list show that the earlier result survived.
    ASSERT_TRUE(detect());
    EXPECT_EQ(PrinterStore::shared().capabilities(PrinterRole::main).source, PrinterCapabilitiesSource::cupsPPD);
    EXPECT_EQ(PrinterStore::shared().capabilities(PrinterRole::main).mediaOptions, caps.mediaOptions);
}

TEST_F(PrintingSetupLabTest, StripTemplatesWarnOnlyOnThePpdWithoutTheStripCut) {
    // A second queue is created from a PPD that has no strip cut. The order of the arguments
    // matters to lpadmin: -E after -p enables the queue and lets it accept jobs, while before -p
    // it would ask for encryption.
    ASSERT_TRUE(lpadmin(lab(), {QStringLiteral("-p"), QStringLiteral("Dye_Sub_Plain"), QStringLiteral("-E"),
                                QStringLiteral("-v"), QStringLiteral("usb://Maker/Model"), QStringLiteral("-P"),
                                QStringLiteral(VQ_FIXTURES_DIR "/printer-lab/dye-sub-plain.ppd")}));
    // 600 by 1800 pixels is 1:3, the shape of a 2×6 strip. The 1800 by 1200 template needs no
    // strip cut, so the warning must name the first one only.
    model->setAssignedTemplates(QList<RemoteTemplate>{setupLabTemplate(QStringLiteral("Garden Party Strip"), 600, 1800),
                                                      setupLabTemplate(QStringLiteral("Classic 4x6"), 1800, 1200)});
    PrinterStore::shared().save(PrinterLab::ppdQueue(), std::nullopt, PrinterRole::main);
    ASSERT_TRUE(detect());
    EXPECT_TRUE(model->cutSupportWarning().isEmpty());
    PrinterStore::shared().save(QStringLiteral("Dye_Sub_Plain"), std::nullopt, PrinterRole::main);
    ASSERT_TRUE(detect());
    EXPECT_EQ(PrinterStore::shared().capabilities(PrinterRole::main).source, PrinterCapabilitiesSource::cupsPPD);
    // Only the beginning is fixed here, up to the closing bracket after the template's name;
    // whatever advice follows may change freely.
    EXPECT_TRUE(model->cutSupportWarning().startsWith(
        QStringLiteral("Attention: this printer can't cut 2×6 strips (Garden Party Strip).")));
    // The lab's queue list is compared exactly in another test, so the additional queue must not
    // remain.
    EXPECT_TRUE(lpadmin(lab(), {QStringLiteral("-x"), QStringLiteral("Dye_Sub_Plain")}));
}

TEST_F(PrintingSetupLabTest, ARoleSwitchMidDetectionStoresNothingUnderEitherRole) {
    PrinterStore::shared().save(PrinterLab::ppdQueue(), std::nullopt, PrinterRole::main);
    PrinterStore::shared().save(PrinterLab::everywhereQueue(), std::nullopt, PrinterRole::secondary);
    // The detection is started without the waiting helper because the role has to change while it
    // is still running.
    model->startRedetect();
    ASSERT_TRUE(model->isDiscoveringCapabilities());
    model->setSelectedPrinterRole(PrinterRole::secondary);
    ASSERT_TRUE(waitUntil([this] { return !model->isDiscoveringCapabilities(); }, 30000));
    // The reset in SetUp stored empty capabilities for both roles, so a source that is still unset
    // shows that the answer was stored neither for the role that asked nor for the one now on
    // show.
    EXPECT_FALSE(PrinterStore::shared().capabilities(PrinterRole::main).source);
    EXPECT_FALSE(PrinterStore::shared().capabilities(PrinterRole::secondary).source);
    EXPECT_FALSE(UserDefaults::standard().contains(QStringLiteral("vorquillane.printer.secondary.capabilities")));
}

TEST_F(PrintingSetupLabTest, TheOnlyFittingFormatOfTheIppListIsChosenAndThePageSpoolsAt2By3) {
    if (!lab().hasBonjour()) GTEST_SKIP() << lab().bonjourUnavailable().toStdString();
    PrinterStore::shared().save(PrinterLab::everywhereQueue(), PrinterLab::printerServiceName(), PrinterRole::main);
    ASSERT_TRUE(detect());
    EXPECT_EQ(PrinterStore::shared().capabilities(PrinterRole::main).source, PrinterCapabilitiesSource::mediaSupportedOnly);
    EXPECT_EQ(model->paperChoice(), QStringLiteral("single"));
    EXPECT_FALSE(model->showsEnterManually());
    // A second QSettings object reads the file below, so changes still held in memory have to be
    // written out first.
    UserDefaults::standard().sync();
    QSettings file(UserDefaults::standard().filePath(), QSettings::IniFormat);
    // The options are stored as JSON text. Comparing parsed objects ignores formatting, yet any
    // key besides mediaKeyword would fail.
    EXPECT_EQ(QJsonDocument::fromJson(file.value(QStringLiteral("vorquillane.printer.main.printOptions")).toByteArray()).object(),
              (QJsonObject{{"mediaKeyword", "na_index-4x6_4x6in"}}));

    ASSERT_TRUE(loadStatus());
    ASSERT_TRUE(model->hasStatus());
    EXPECT_EQ(model->statusPill(), QStringLiteral("Ready"));
    // The snapshot has to be taken before printing, since the new document is recognised only by
    // its absence from this set.
    const QSet<QString> before = setupSpool(lab());
    ASSERT_TRUE(model->printStatusCard());
    ASSERT_TRUE(waitUntil([] { return PrintService::printsInFlight() == 0; }, 60000));
    QStringList added;
    // The end of the print on the sending side does not guarantee that the lab has its file yet,
    // so the directory is read again until a new name turns up.
    ASSERT_TRUE(waitUntil([&] {
        added = QStringList(setupSpool(lab()).subtract(before).values());
        return !added.isEmpty();
    }, 30000));
    const QString path = lab().spoolDirectory() + QLatin1Char('/') + added.first();
    QFile spooled(path);
    ASSERT_TRUE(spooled.open(QIODevice::ReadOnly));
    EXPECT_TRUE(spooled.read(3) == QByteArray("\xff\xd8\xff"));   // a JPEG
    const QImage page(path);
    ASSERT_FALSE(page.isNull());
    // The tolerance lets rounded pixel sizes through but still rejects 5×7, whose ratio of about
    // 0.714 is nearly 0.05 away.
    EXPECT_NEAR(double(page.width()) / page.height(), 2.0 / 3.0, 0.01);
    EXPECT_FALSE(PrintErrorReporter::shared().lastMessage());
}

namespace {

// One IPP attribute of a Get-Printer-Attributes answer: its value tag, name
// and values (integers as numbers, the rest as texts).
struct SetupIppAttribute {
    // The tag also decides how the values are encoded: 0x21 and 0x23 are written as four-byte
    // numbers, any other tag as UTF-8 text.
    quint8 tag;
    QByteArray name;
    QList<QVariant> values;
};

// Assembles the message in the order IPP lays down: version, status and request number, the
// operation attributes, the printer attributes and the end marker. The lambdas all append to the
// same body, so the order of the calls is the order of the bytes.
QByteArray setupIppAnswer(const QList<SetupIppAttribute>& printer) {
    QByteArray body;
    // IPP sends numbers with the high byte first, so 0x0200 becomes the bytes 02 00.
    const auto u16 = [&](int v) { body.append(char((v >> 8) & 0xff)).append(char(v & 0xff)); };
    const auto u32 = [&](qint32 v) {
        // The shifts run 24, 16, 8, 0, high byte first. A negative number keeps its two's
        // complement form: -3 becomes FF FF FF FD.
        for (int shift = 24; shift >= 0; shift -= 8) body.append(char((v >> shift) & 0xff));
    };
    // One value is its tag, the length and text of the name, then the length and bytes of the
    // value. For printer-state 3 this gives 23, 00 0D, the 13 letters of the name, 00 04 and 00 00
    // 00 03.
    const auto value = [&](quint8 tag, const QByteArray& name, const QVariant& v) {
        body.append(char(tag));
        u16(int(name.size()));
        body.append(name);
        if (tag == 0x21 || tag == 0x23) {
            u16(4);
            u32(qint32(v.toLongLong()));
        } else {
            // The length field counts bytes, so the text is encoded before it is measured. It has
            // 16 bits, so a text may take at most 65535 bytes.
            const QByteArray text = v.toString().toUtf8();
            u16(int(text.size()));
            body.append(text);
        }
    };
    // The header says version 2.0, status 0x0000 for success and request number 1.
    u16(0x0200);
    u16(0x0000);
    u32(1);
    body.append(char(0x01));
    // IPP requires the charset and the natural language to be the first two operation attributes,
    // in this order.
    value(0x47, "attributes-charset", QStringLiteral("utf-8"));
    value(0x48, "attributes-natural-language", QStringLiteral("en"));
    body.append(char(0x04));
    // Further values of an attribute follow with an empty name, which is how IPP marks them as
    // belonging to the one before. For marker-levels, -3 carries the name and 150 goes out with a
    // name length of 0. An attribute without values writes nothing.
    for (const SetupIppAttribute& a : printer)
        for (qsizetype i = 0; i < a.values.size(); ++i) value(a.tag, i == 0 ? a.name : QByteArray(), a.values.at(i));
    body.append(char(0x03));
    return body;
}

}  // namespace

TEST_F(PrintingSetupLabTest, WildStatusValuesAreShownClampedAndAsPlainText) {
    // The name is 10020 characters long with a line break in it, far more than a card can show but
    // still within the 16-bit length field.
    const QString longModel = QStringLiteral("Mitsubishi\nCP-D70DW ") + QString(10000, QLatin1Char('x'));
    // Five right-to-left letters take ten bytes in UTF-8, so a length counted in characters would
    // corrupt the message from here on.
    const QString rtl = QStringLiteral("\u05de\u05d3\u05e4\u05e1\u05ea");
    const QByteArray answer = setupIppAnswer({
        {0x23, "printer-state", {3}},
        {0x44, "printer-state-reasons", {QStringLiteral("none")}},
        {0x41, "printer-make-and-model", {longModel}},
        {0x41, "printer-info", {rtl}},
        {0x21, "queued-job-count", {0}},
        {0x42, "marker-names", {QString(), QStringLiteral("photo")}},
        {0x21, "marker-levels", {-3, 150}},
    });
    ScriptedHttpPeer peer([answer](const ScriptedHttpPeer::Request&) {
        return ScriptedHttpPeer::reply(200, answer, "application/ipp");
    });
    UserDefaults::standard().setValue(QLatin1String(SystemPrinters::cupsServerKey), peer.origin().mid(7));
    PrinterStore::shared().save(QStringLiteral("Scripted"), std::nullopt, PrinterRole::main);
    ASSERT_TRUE(loadStatus());
    ASSERT_TRUE(model->hasStatus()) << model->statusError().value_or(QString()).toStdString();
    EXPECT_EQ(model->statusPill(), QStringLiteral("Ready"));
    // The first level that is known, under the first name; an empty name reads "Supply".
    EXPECT_EQ(model->supplyName(), QStringLiteral("Supply"));
    // Of the levels -3 and 150 the negative one is passed over as unknown. The text shows 150 as
    // reported while the bar's fraction stops at 1.0. The name still comes from the first entry,
    // which is empty, and not from "photo" beside the level used.
    EXPECT_EQ(model->supplyText(), QStringLiteral("150%"));
    EXPECT_DOUBLE_EQ(model->supplyFraction(), 1.0);
    // The line break has to survive as plain text. Only the beginning is compared, which leaves
    // open what the line shows after it.
    EXPECT_TRUE(model->modelLine().startsWith(QStringLiteral("Mitsubishi\nCP-D70DW xxx")));
    const QVariantMap page = EventPrintingSettingsTabModel::statusPageFields(
        QStringLiteral("Scripted"), *model->printerStatus(), PrinterRole::main, QDateTime::currentDateTime());
    // The page field carries the full model text without shortening, and it takes the make and
    // model rather than the printer-info text.
    EXPECT_EQ(page.value("headline").toString(), longModel);
    EXPECT_EQ(page.value("supplyLine").toString(), QStringLiteral("Supply: 150%"));
    EXPECT_EQ(page.value("roleLabel").toString(), QStringLiteral("MAIN PRINTER"));
}
