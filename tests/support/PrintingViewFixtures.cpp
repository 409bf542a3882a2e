/*
 * Prepares the application state behind the rendered printing views. Each maker fills the
 * fixture's properties with what the view binds to, and those with live models also hand a holder
 * to f.screenModel, which keeps those models alive. The printer setup makers first reset the
 * process-wide printer stores, then write the choices their picture needs and build the tab. Work
 * that needs the loaded view is left in f.afterLoad, which runs after the maker has returned. A
 * false result means that a helper process, a file or an expected state was not there.
 */
#include "PrintingViewFixtures.h"

#include "PrintBridgeProcess.h"
#include "ViewFixtures.h"
#include "WaitUntil.h"

#include "PrinterLab.h"

#include "Core/AppPaths.h"
#include "Core/UserDefaults.h"
#include "Platform/SystemPrinters.h"
#include "Printing/PrintRouting.h"
#include "Printing/PrinterMethodStore.h"
#include "Printing/PrinterStore.h"
#include "Printing/USBPrinterBridge.h"
#include "Service/EventStore.h"
#include "Settings/EventPrintingSettingsTabModel.h"
#include "Settings/PiWiFiSectionModel.h"
#include "Settings/SettingsBodyForm.h"
#include "Settings/SettingsTabController.h"
#include "Settings/StationPrintingHostModel.h"
#include "UI/DeviceIdiom.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace PrintingViewFixtures {

namespace {

// The section's model and the bridge it talks to, dropped together.
class BridgeSectionHolder : public QObject {
public:
    // Declared before the model because members are destroyed in reverse order: the model goes
    // first, while the bridge it talks to still exists.
    PrintBridgeProcess bridge;
    std::unique_ptr<PiWiFiSectionModel> model;
};

}  // namespace

// The fixture is changed only at the end. Until then the holder is local, so an early return ends
// the bridge and the model and leaves f as it was.
bool makeBridgeSection(ViewFixture& f, const QJsonObject& controls, bool scan, int pick) {
    auto holder = std::make_unique<BridgeSectionHolder>();
    if (!holder->bridge.isRunning() || !holder->bridge.setControls(controls)) return false;
    PiWiFiSectionModel::Timing timing;
    // Well below the 5000 ms waits that follow, so a single request reaches its own time limit
    // before the wait around it does.
    timing.service.request = std::chrono::milliseconds(1500);
    holder->model = std::make_unique<PiWiFiSectionModel>(timing, QUrl(holder->bridge.origin()));
    PiWiFiSectionModel* model = holder->model.get();
    model->toggleExpanded();
    // The request is answered through the event loop, so the section has to be polled here; a
    // picture taken at once would still show "waiting".
    if (!waitUntil([model] { return model->body() != QLatin1String("waiting"); }, 5000)) return false;
    if (scan) {
        model->changeWiFi();
        if (!waitUntil([model] { return !model->isScanning(); }, 5000)) return false;
    }
    // Rows count from 0, so 0 picks the first network and a negative index picks none. The rows
    // come from the scan, so this has to follow it.
    if (pick >= 0) model->pick(pick);
    f.properties.clear();
    f.properties.insert(QStringLiteral("model"), QVariant::fromValue<QObject*>(model));
    // Moving the holder moves only the pointer to it, so the raw model pointer stored in the
    // properties stays valid for as long as f.screenModel keeps the holder.
    f.screenModel = std::move(holder);
    return true;
}

// Unlike makeBridgeSection, this does not wait after opening the section, because the unanswered
// state is the one wanted.
bool makeBridgeSectionWaiting(ViewFixture& f) {
    auto holder = std::make_unique<BridgeSectionHolder>();
    if (!holder->bridge.isRunning() || !holder->bridge.setControls({{QStringLiteral("status"), QStringLiteral("stall")}}))
        return false;
    // Long enough that the picture is taken before the request gives up.
    PiWiFiSectionModel::Timing timing;
    timing.service.request = std::chrono::milliseconds(120000);
    holder->model = std::make_unique<PiWiFiSectionModel>(timing, QUrl(holder->bridge.origin()));
    holder->model->toggleExpanded();
    f.properties.clear();
    f.properties.insert(QStringLiteral("model"), QVariant::fromValue<QObject*>(holder->model.get()));
    f.screenModel = std::move(holder);
    return true;
}

bool makeBridgeSectionSwitching(ViewFixture& f) {
    // The bridge takes ten minutes to change networks, so it stays "connecting".
    if (!makeBridgeSection(f, {{QStringLiteral("switchMs"), 600000}}, true, 2)) return false;
    // The holder's type is hidden behind f.screenModel by now, so the model is taken back from the
    // properties.
    auto* model = f.properties.value(QStringLiteral("model")).value<QObject*>();
    auto* section = qobject_cast<PiWiFiSectionModel*>(model);
    // Row 2 was picked by position alone. Checking its name stops the fixture from connecting to
    // another network if the bridge's list changes.
    if (!section || section->pickingName() != QLatin1String("Cafe-Open")) return false;
    section->connectPicked();
    // If this times out, the result is false but f already owns the section, since
    // makeBridgeSection has filled it.
    return waitUntil([section] { return section->showsProgress(); }, 5000);
}

bool makeStationPrintingWithoutCode(ViewFixture& f) {
    // Cleared before the model is built, so a code left by an earlier fixture cannot be picked up
    // while it is constructed.
    EventStore::clearStationCode();
    auto* model = new StationPrintingHostModel();
    f.properties.clear();
    f.properties.insert(QStringLiteral("model"), QVariant::fromValue<QObject*>(model));
    f.screenModel.reset(model);
    return true;
}

// ---- The printer setup of the printing tab ----

namespace {

// The tab's controller with its store and form, and the lab it prints to.
class SetupTabHolder : public QObject {
public:
    // The controller holds pointers to the store and the form, so both are declared before it and
    // outlive it. The lab comes last and is therefore stopped first.
    EventStore store;
    PrintingSettingsForm form;
    std::unique_ptr<SettingsTabController> controller;
    std::unique_ptr<PrinterLab> lab;
};

// Slots are laid out in pairs, one pair to a row, with i / 2 as the row. For the x values {50,
// 650, 50, 650}, entries 0 and 1 get the vertical position 60 and the last argument 0, while
// entries 2 and 3 get 60 + 760 = 820 and 1. Without x values the template has no elements.
RemoteTemplate setupFixtureTemplate(const QString& id, const QString& name, qint64 width, qint64 height,
                                    const QList<double>& slotXs = {}) {
    RemoteTemplate t;
    t.id = id;
    t.name = name;
    t.width = width;
    t.height = height;
    for (qsizetype i = 0; i < slotXs.size(); ++i) {
        RemoteTemplateElement slot = RemoteTemplateElement::newPhotoSlot(slotXs.at(i), 60 + 760 * (i / 2), 500, 700, i / 2);
        t.elements.append(slot);
    }
    return t;
}

// The ids are fixed because other code refers to them: makeRoutingCopy sets its paper override for
// tpl-gala-double.
QList<RemoteTemplate> setupFixtureTemplates() {
    return {setupFixtureTemplate(QStringLiteral("tpl-garden-strip"), QStringLiteral("Garden Party Strip"), 600, 1800),
            setupFixtureTemplate(QStringLiteral("tpl-classic"), QStringLiteral("Classic 4x6"), 1800, 1200),
            setupFixtureTemplate(QStringLiteral("tpl-gala-double"), QStringLiteral("Gala double"), 1200, 1800,
                                 {50, 650, 50, 650})};
}

// These stores are shared by the whole process, so choices made by one fixture would show up in
// the next. A maker calls this before writing its own choices, which it would otherwise wipe out:
// each role goes back to AirPrint with no printer, and the USB tool path is removed.
void resetSetupStores() {
    UserDefaults::standard().setValue(QStringLiteral("printBridgeBaseURL"), QString());
    for (PrinterRole role : allCases<PrinterRole>()) {
        PrinterStore::shared().clear(role);
        PrinterStore::shared().setCapabilities(PrinterCapabilities::none(), role);
        PrinterStore::shared().resetPrintOptions(role);
        PrinterMethodStore::shared().set(PrinterConnectionMethod::airPrint, role);
    }
    UserDefaults::standard().remove(QLatin1String(USBPrinterBridge::toolPathKey));
}

// The returned pointer is only borrowed. The fixture owns the holder, so the pointer is valid
// until f.screenModel is replaced or destroyed.
SetupTabHolder* makeSetupTab(ViewFixture& f) {
    // The settings editor's light palette, as the editor sets it when it opens.
    DeviceIdiom::setMacLightPalette(true);
    auto holder = std::make_unique<SetupTabHolder>();
    BoothEvent event = holder->store.addEvent(QStringLiteral("Summer Gala"));
    event.boothType = QStringLiteral("Mirror");
    event.serverID = QStringLiteral("evt_summer_gala");
    // The event is a local copy, so the type and service id set on it reach the store only through
    // this update. The controller below is then given the same values.
    holder->store.update(event);
    holder->controller = std::make_unique<SettingsTabController>(SettingsTabKind::printing, &holder->store, event,
                                                                 &holder->form);
    // Never loaded from the service: the tab shows its body's defaults.
    holder->controller->setLoading(false);
    f.properties.clear();
    f.properties.insert(QStringLiteral("controller"), QVariant::fromValue<QObject*>(holder->controller.get()));
    f.properties.insert(QStringLiteral("initialSub"), QStringLiteral("Printing Setup"));
    SetupTabHolder* raw = holder.get();
    f.screenModel = std::move(holder);
    return raw;
}

// Gives null when the view has no tabModel property or when it holds another type, so callers have
// to check the result.
EventPrintingSettingsTabModel* tabModelOf(QObject* view) {
    return qobject_cast<EventPrintingSettingsTabModel*>(view->property("tabModel").value<QObject*>());
}

// Once loaded: the templates, then everything the tab started has answered.
void settleAfterLoad(ViewFixture& f, std::function<void(EventPrintingSettingsTabModel*)> then = {}) {
    // The callback is captured by value because the hook runs after the maker and its locals are
    // gone.
    f.afterLoad = [then](QObject* view) {
        EventPrintingSettingsTabModel* model = tabModelOf(view);
        if (!model) return;
        model->setAssignedTemplates(setupFixtureTemplates());
        // The order matters: the role task is awaited first, then the checks, and only then does
        // the callback act on a settled model. A wait that times out does not stop the hook, so
        // the view is then shown in whatever state it has reached.
        waitUntil([model] { return model->roleTaskRunsCompleted() >= 1; }, 20000);
        waitUntil([model] { return !model->isCheckingUSB() && !model->isDiscoveringCapabilities(); }, 20000);
        if (then) then(model);
    };
}

bool addLabQueue(const PrinterLab& lab, const QString& queue, const QString& ppd) {
    QString tool = QStandardPaths::findExecutable(QStringLiteral("lpadmin"));
    // The administration tools often live in /usr/sbin, which is not on every user's PATH.
    if (tool.isEmpty()) tool = QStandardPaths::findExecutable(QStringLiteral("lpadmin"), {QStringLiteral("/usr/sbin")});
    QProcess process;
    // The position of -E counts: after -p it enables the queue and lets it accept jobs, while
    // before -p lpadmin takes it as a request for encryption. The -h option sends the change to
    // the lab's server instead of the computer's own.
    process.start(tool, {QStringLiteral("-h"), lab.cupsServer(), QStringLiteral("-p"), queue, QStringLiteral("-E"),
                         QStringLiteral("-v"), QStringLiteral("usb://Maker/Model"), QStringLiteral("-P"),
                         QStringLiteral(VQ_FIXTURES_DIR "/printer-lab/") + ppd});
    // waitForFinished() is also false when the tool could not be started, so a missing lpadmin
    // ends here as a plain failure.
    return process.waitForFinished(15000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

}  // namespace

// The scenario reaches the tool through a file in the application's home folder, and the tool
// itself is found through a stored path. The reset has removed that path, so with toolInstalled
// false no path is set.
bool makeUsbCard(ViewFixture& f, const QByteArray& scenario, bool toolInstalled) {
    resetSetupStores();
    PrinterMethodStore::shared().set(PrinterConnectionMethod::usbD70, PrinterRole::main);
    const QString toolHome = AppPaths::home() + QStringLiteral("/vorquillane-print-d70");
    QDir().mkpath(toolHome);
    QFile file(toolHome + QStringLiteral("/scenario.json"));
    // Truncating drops the rest of a longer scenario that an earlier fixture may have left.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    file.write(scenario);
    file.close();
    if (toolInstalled)
        UserDefaults::standard().setValue(QLatin1String(USBPrinterBridge::toolPathKey), QStringLiteral(VQ_PRINT_D70_PATH));
    makeSetupTab(f);
    settleAfterLoad(f);
    return true;
}

// The queue is always created on the running lab server. With reachable false only the address
// given to the application changes, to port 1, so the saved queue name is real but its server does
// not answer there.
bool makeLabPrinter(ViewFixture& f, const QString& ppd, bool reachable, bool choose) {
    resetSetupStores();
    SetupTabHolder* holder = makeSetupTab(f);
    // Kept in the holder so that the server runs as long as the fixture, since the view goes on
    // asking it after this function has returned.
    holder->lab = std::make_unique<PrinterLab>(PrinterLab::Options{.bonjour = false, .cups = true, .keepDocuments = false});
    if (!holder->lab->isRunning()) return false;
    const QString queue = QStringLiteral("Vorquillane_Test_Printer");
    if (!addLabQueue(*holder->lab, queue, ppd)) return false;
    UserDefaults::standard().setValue(QLatin1String(SystemPrinters::cupsServerKey),
                                      reachable ? holder->lab->cupsServer() : QStringLiteral("127.0.0.1:1"));
    PrinterStore::shared().save(queue, std::nullopt, PrinterRole::main);
    // Loading the status is a separate step from the checks already awaited, so it gets its own
    // wait before any choice is made.
    settleAfterLoad(f, [choose](EventPrintingSettingsTabModel* model) {
        waitUntil([model] { return !model->isLoadingStatus(); }, 20000);
        if (!choose) return;
        // The name gives the size in points, 72 to the inch: 288 / 72 = 4 and 432 / 72 = 6, so
        // this is 4x6 paper.
        model->choosePaper(QStringLiteral("w288h432"));
        model->chooseQuality(QStringLiteral("SuperFine"));
    });
    return true;
}

bool makeRoutingCopy(ViewFixture& f) {
    resetSetupStores();
    // Only the main role gets a printer. The secondary one stays empty after the reset, which is
    // the case this view has to show.
    PrinterStore::shared().save(QStringLiteral("Studio"), std::nullopt, PrinterRole::main);
    // The routing is stored per event, so this id must equal the serverID that makeSetupTab gives
    // its event.
    PrintRouting::shared().setRouting({QStringLiteral("copy"), true, true}, QStringLiteral("evt_summer_gala"));
    PrintRouting::shared().setMediaOverride(QStringLiteral("w288h432-div2"), PrinterRole::main,
                                            QStringLiteral("tpl-gala-double"));
    PrinterMethodStore::shared().set(PrinterConnectionMethod::usbD70, PrinterRole::main);
    // The tool with no scenario: a connected, idle printer.
    QDir(AppPaths::home() + QStringLiteral("/vorquillane-print-d70")).removeRecursively();
    UserDefaults::standard().setValue(QLatin1String(USBPrinterBridge::toolPathKey), QStringLiteral(VQ_PRINT_D70_PATH));
    makeSetupTab(f);
    settleAfterLoad(f);
    return true;
}

bool makeSetupSection(ViewFixture& f) {
    resetSetupStores();
    SetupTabHolder* holder = makeSetupTab(f);
    // The holder is the parent, so the model is freed along with the fixture.
    auto* model = new EventPrintingSettingsTabModel(holder);
    model->setController(holder->controller.get());
    model->setAssignedTemplates(setupFixtureTemplates());
    PrinterStore::shared().save(QStringLiteral("Studio"), std::nullopt, PrinterRole::main);
    // Only the entries made by makeSetupTab are dropped. The controller itself lives on in the
    // holder, and the model keeps using it.
    f.properties.clear();
    f.properties.insert(QStringLiteral("tabModel"), QVariant::fromValue<QObject*>(model));
    return true;
}

bool makeStatusPage(ViewFixture& f) {
    PrinterStatusInfo status;
    status.state = QStringLiteral("idle");
    status.makeAndModel = QStringLiteral("Mitsubishi CP-D70DW");
    status.serial = QStringLiteral("D70-000123");
    status.queuedJobs = 0;
    status.markerMessage = QStringLiteral("Ribbon 6x4 loaded");
    status.markerNames = {QStringLiteral("Ribbon")};
    status.markerLevels = {-3, 8};
    // The page is built from plain values, so no model or holder is needed. The time is fixed
    // instead of read from the clock, which keeps the rendered page the same from run to run.
    f.properties = EventPrintingSettingsTabModel::statusPageFields(
        QStringLiteral("Vorquillane_Test_Printer"), status, PrinterRole::secondary,
        QDateTime(QDate(2026, 6, 13), QTime(18, 30)));
    return true;
}

}  // namespace PrintingViewFixtures
