/*
 * Connects a printing settings page to the printer stores, the routing store and the form held by
 * the current controller. Changes in the stores or the form come in as signals and go out as
 * broader ones, after which the page reads its values again; edits go the other way through
 * editBody. Work that waits on a printer belongs to the time on screen: appear starts it and
 * disappear drops it. A running task is not interrupted but outdated, because each start or
 * departure raises a counter, and a task that resumes with an older number stops. The shown
 * printer role and the open section are shared state that decides what runs.
 */
#include "EventPrintingSettingsTabModel.h"

#include "Core/HexColor.h"
#include "Printing/PrintService.h"
#include "Printing/PrinterMethodStore.h"
#include "Printing/PrinterStore.h"
#include "UI/DeviceIdiom.h"

#include <QVariantMap>

EventPrintingSettingsTabModel::EventPrintingSettingsTabModel(QObject* parent)
    : EventPrintingSettingsTabModel(Timing{}, nullptr, nullptr, parent, nullptr) {}

// A null store or routing argument means the shared instance, which is how the short constructor
// above uses it. The stores are held as plain pointers and are not owned here.
EventPrintingSettingsTabModel::EventPrintingSettingsTabModel(Timing timing, PrinterStore* printers,
                                                             PrinterMethodStore* methods, QObject* parent,
                                                             PrintRouting* routing)
    : QObject(parent),
      m_timing(timing),
      m_printers(printers ? printers : &PrinterStore::shared()),
      m_methods(methods ? methods : &PrinterMethodStore::shared()),
      m_hubCheck([this](bool reachable) { setOnPrintHubNetwork(reachable); }, timing.hubCheck),
      m_routing(routing ? routing : &PrintRouting::shared()) {
    m_testPagePrinter = [](PrinterRole role, double printScale, qint64 horizontalOffset, qint64 verticalOffset) {
        PrintService::print(PrintService::testPageImage(testPageSize), role, std::nullopt, QStringLiteral("off"),
                            printScale, horizontalOffset, verticalOffset);
    };
    // Held as replaceable functions that runRoleTask calls in turn, skipping an empty one. The
    // role they are given is dropped here, since the bound methods take no argument.
    m_roleSteps.clearStatus = [this](PrinterRole) { clearStatus(); };
    m_roleSteps.redetectCapabilities = [this](PrinterRole) { return redetectCapabilities(); };
    m_roleSteps.loadPrinterStatus = [this](PrinterRole) { return loadPrinterStatus(); };
    rebuildNavItems();
    followStores();
    followSetupStores();
}

EventPrintingSettingsTabModel::~EventPrintingSettingsTabModel() {
    // A role task, check, load or detection still awaiting ends unheard.
    ++m_roleTicket;
    ++m_usbGeneration;
    ++m_statusGeneration;
    ++m_detectGeneration;
    // The check's callback captures this model, so it is stopped before the members go.
    m_hubCheck.stop();
}

// Signals of both roles are joined into one per topic, whichever role is shown. A changed printer
// name matters to two topics, so it is connected twice.
void EventPrintingSettingsTabModel::followStores() {
    auto printers = [this] { Q_EMIT printersChanged(); };
    connect(m_printers, &PrinterStore::mainPrinterNameChanged, this, printers);
    connect(m_printers, &PrinterStore::secondaryPrinterNameChanged, this, printers);
    connect(m_printers, &PrinterStore::mainAirPrintServiceNameChanged, this, printers);
    connect(m_printers, &PrinterStore::secondaryAirPrintServiceNameChanged, this, printers);
    connect(m_methods, &PrinterMethodStore::mainChanged, this, printers);
    connect(m_methods, &PrinterMethodStore::secondaryChanged, this, printers);
    auto names = [this] { Q_EMIT testPageChanged(); };
    connect(m_printers, &PrinterStore::mainPrinterNameChanged, this, names);
    connect(m_printers, &PrinterStore::secondaryPrinterNameChanged, this, names);
    auto calibrations = [this] { Q_EMIT calibrationChanged(); };
    connect(m_printers, &PrinterStore::mainCalibrationChanged, this, calibrations);
    connect(m_printers, &PrinterStore::secondaryCalibrationChanged, this, calibrations);
    connect(&DeviceIdiom::shared(), &DeviceIdiom::macLightPaletteChanged, this,
            &EventPrintingSettingsTabModel::paletteChanged);
}

// What the printer setup sections show follows the printer stores, the
// routing store and the methods.
void EventPrintingSettingsTabModel::followSetupStores() {
    // A change in a printer's capabilities or print options touches the routing display as well as
    // the paper, so both are announced.
    auto paper = [this] {
        Q_EMIT paperChanged();
        Q_EMIT routingChanged();
    };
    connect(m_printers, &PrinterStore::mainCapabilitiesChanged, this, paper);
    connect(m_printers, &PrinterStore::secondaryCapabilitiesChanged, this, paper);
    connect(m_printers, &PrinterStore::mainPrintOptionsChanged, this, paper);
    connect(m_printers, &PrinterStore::secondaryPrintOptionsChanged, this, paper);
    auto routing = [this] { Q_EMIT routingChanged(); };
    connect(m_routing, &PrintRouting::eventsChanged, this, routing);
    connect(m_routing, &PrintRouting::mediaOverridesChanged, this, routing);
    connect(m_printers, &PrinterStore::secondaryPrinterNameChanged, this, routing);
    // A new connection method can change whether the printer is on USB, so that is looked up again
    // too.
    auto methods = [this] {
        Q_EMIT routingChanged();
        followIsUSB();
    };
    connect(m_methods, &PrinterMethodStore::mainChanged, this, methods);
    connect(m_methods, &PrinterMethodStore::secondaryChanged, this, methods);
    // Another printer for the shown role: the old one's status and formats
    // must not stand under its name. Queued, so that the name and the
    // Bonjour name of one pick are read together.
    auto printerPicked = [this](PrinterRole role) {
        // A pick for the role not shown, or while off screen, needs no restart:
        // setSelectedPrinterRole and appear start the task themselves. A pick that changes both
        // names signals twice, and the flag turns that into one restart.
        if (role != m_role || !m_onScreen || m_roleRestartQueued) return;
        m_roleRestartQueued = true;
        QMetaObject::invokeMethod(this, [this] {
            // Cleared first, so that a pick made from here on can queue a restart of its own.
            m_roleRestartQueued = false;
            // The page may have left the screen between the signal and this queued call.
            if (m_onScreen) startRoleTask();
        }, Qt::QueuedConnection);
    };
    connect(m_printers, &PrinterStore::mainPrinterNameChanged, this, [printerPicked] { printerPicked(PrinterRole::main); });
    connect(m_printers, &PrinterStore::mainAirPrintServiceNameChanged, this,
            [printerPicked] { printerPicked(PrinterRole::main); });
    connect(m_printers, &PrinterStore::secondaryPrinterNameChanged, this,
            [printerPicked] { printerPicked(PrinterRole::secondary); });
    connect(m_printers, &PrinterStore::secondaryAirPrintServiceNameChanged, this,
            [printerPicked] { printerPicked(PrinterRole::secondary); });
}

// Moves the model to another controller, or to none. The old connections are cut first, or the
// previous form and its loads would go on signalling here.
void EventPrintingSettingsTabModel::setController(SettingsTabController* controller) {
    if (controller == m_controller) return;
    disconnect(m_formConnection);
    disconnect(m_loadConnection);
    m_controller = controller;
    // form() reads the controller just stored, so this must follow the assignment. Without a
    // printing form nothing is connected.
    if (PrintingSettingsForm* body = form())
        m_formConnection = connect(body, &SettingsBodyForm::changed, this, &EventPrintingSettingsTabModel::formChanged);
    // The templates arrive with each load.
    if (m_controller)
        m_loadConnection = connect(m_controller, &SettingsTabController::loadEnded, this, [this] {
            Q_EMIT routingChanged();
            Q_EMIT paperChanged();
        });
    // Announced after the connections are in place, so whoever reads the model in response sees
    // the new controller and form.
    Q_EMIT routingChanged();
    Q_EMIT paperChanged();
    Q_EMIT controllerChanged();
    Q_EMIT formChanged();
}

QString EventPrintingSettingsTabModel::boothType() const {
    return m_controller ? m_controller->event().boothType : QString();
}

PrintingSettingsForm* EventPrintingSettingsTabModel::form() const {
    // Null without a controller, and also when its form is of another kind.
    return m_controller ? dynamic_cast<PrintingSettingsForm*>(m_controller->form()) : nullptr;
}

// Without a form the caller gets a default body, so readers need no check of their own. Writes go
// through editBody, which does check.
PrintingSettingsUpdate EventPrintingSettingsTabModel::body() const {
    if (PrintingSettingsForm* body = form()) return body->value();
    return {};
}

// Applies the edit to a copy and stores it only if it differs. The result is true only when the
// form's value was replaced, and false for a missing form or an edit without effect.
bool EventPrintingSettingsTabModel::editBody(const Edit& edit) {
    PrintingSettingsForm* body = form();
    if (!body) return false;
    PrintingSettingsUpdate next = body->value();
    edit(next);
    if (next == body->value()) return false;
    body->setValue(next);
    return true;
}

// ---- sections ----

void EventPrintingSettingsTabModel::rebuildNavItems() {
    for (PrintingSubSection sub : allCases<PrintingSubSection>()) {
        auto* item = new MacNavItem(this);
        // The raw value serves as both id and title, and select() turns the id back into a
        // section.
        item->setItemId(rawValue(sub));
        item->setTitle(rawValue(sub));
        if (hasToggle(sub)) {
            item->setHasToggle(true);
            item->setIsOn(printingEnabled());
            // The switch follows the form, and a toggle writes to the form. The circle closes in
            // editBody, which drops a value that is already there.
            connect(this, &EventPrintingSettingsTabModel::formChanged, item, [this, item] { item->setIsOn(printingEnabled()); });
            connect(item, &MacNavItem::toggled, this, &EventPrintingSettingsTabModel::setPrintingEnabled);
        }
        m_navItems.append(item);
    }
}

QQmlListProperty<MacNavItem> EventPrintingSettingsTabModel::navItems() {
    // The list property points at the model's own list, so it must not outlive the model.
    return QQmlListProperty<MacNavItem>(this, &m_navItems);
}

void EventPrintingSettingsTabModel::setSub(PrintingSubSection sub) {
    if (sub == m_sub) return;
    m_sub = sub;
    Q_EMIT subChanged();
    // The hub check depends on the open section, so it is looked at again once the new one is
    // stored.
    updateHubCheck();
}

void EventPrintingSettingsTabModel::select(const QString& id) {
    // An id that names no section leaves the current one open.
    if (std::optional<PrintingSubSection> sub = fromRaw<PrintingSubSection>(id)) setSub(*sub);
}

void EventPrintingSettingsTabModel::setPrintingEnabled(bool on) {
    editBody([on](PrintingSettingsUpdate& b) { b.printingEnabled = on; });
}

// ---- on screen ----

void EventPrintingSettingsTabModel::appear() {
    // A second call while on screen would start the role task again and outdate the one running.
    if (m_onScreen) return;
    // Set before the calls below, since updateHubCheck reads it.
    m_onScreen = true;
    startRoleTask();
    updateHubCheck();
    followIsUSB();
}

void EventPrintingSettingsTabModel::disappear() {
    if (!m_onScreen) return;
    m_onScreen = false;
    // A role task that is still waiting finds its ticket outdated when it resumes and ends there.
    ++m_roleTicket;
    // What was running for the view is dropped with it.
    ++m_usbGeneration;
    ++m_statusGeneration;
    ++m_detectGeneration;
    // Forgotten along with the view, so the next appearance does not begin with an old answer.
    m_shownIsUSB.reset();
    updateHubCheck();
}

// Starts or stops the check to suit the current state: it runs only on screen with the setup
// section open. Whatever changes either condition must call this afterwards, as appear, disappear
// and setSub do. The last known answer is handed over at the start.
void EventPrintingSettingsTabModel::updateHubCheck() {
    if (m_onScreen && m_sub == PrintingSubSection::printingSetup)
        m_hubCheck.start(m_onPrintHubNetwork);
    else
        m_hubCheck.stop();
}

void EventPrintingSettingsTabModel::setOnPrintHubNetwork(bool on) {
    if (on == m_onPrintHubNetwork) return;
    m_onPrintHubNetwork = on;
    // hubSections reads this flag, so the printer display must be read again.
    Q_EMIT printersChanged();
}

void EventPrintingSettingsTabModel::startRoleTask() {
    // Raising the ticket outdates the run before: if 3 is still waiting, the new run holds 4, and
    // the old one stops at its next check.
    const quint64 ticket = ++m_roleTicket;
    runRoleTask(m_role, ticket);
}

// Clears the old status, detects the capabilities and then loads the status, one after the other.
// The role is passed by value, so a run keeps the role it was started with.
QCoro::Task<void> EventPrintingSettingsTabModel::runRoleTask(PrinterRole role, quint64 ticket) {
    QPointer<EventPrintingSettingsTabModel> self(this);
    if (m_roleSteps.clearStatus) m_roleSteps.clearStatus(role);
    if (m_roleSteps.redetectCapabilities) {
        QCoro::Task<void> detection = m_roleSteps.redetectCapabilities(role);
        co_await detection;
        // The model may have been destroyed during the wait, so the pointer is tested before the
        // ticket is read through it. The same holds after the next wait.
        if (!self || self->m_roleTicket != ticket) co_return;
    }
    if (self->m_roleSteps.loadPrinterStatus) {
        QCoro::Task<void> status = self->m_roleSteps.loadPrinterStatus(role);
        co_await status;
        if (!self || self->m_roleTicket != ticket) co_return;
    }
    // Counts only runs that got through all their steps; one that was overtaken has already
    // returned.
    ++self->m_roleRunsCompleted;
}

// ---- Printing Setup ----

QString EventPrintingSettingsTabModel::printerConnectedOn(const QString& boothType) {
    // Only this booth type has its printer chosen on another device. The empty text for the rest
    // makes the title and text below empty as well.
    return boothType == QLatin1String("iPad") ? QStringLiteral("iPad") : QString();
}

QString EventPrintingSettingsTabModel::connectedElsewhereTitle() const {
    const QString device = printerConnectedOn();
    return device.isEmpty() ? QString() : QStringLiteral("Connect the printer on the ") + device;
}

QString EventPrintingSettingsTabModel::connectedElsewhereText() const {
    const QString device = printerConnectedOn();
    if (device.isEmpty()) return {};
    return QStringLiteral("The printer is chosen on the ") + device +
           QStringLiteral(" that runs this event, so there is nothing to select here. From here you can only turn "
                          "printing on or off.");
}

QString EventPrintingSettingsTabModel::dslrPrinterHint(const QString& boothType) {
    return boothType == QLatin1String("DSLR")
               ? QStringLiteral("Connect your printer here if you use this device for printing.")
               : QString();
}

void EventPrintingSettingsTabModel::setSelectedPrinterRole(PrinterRole role) {
    if (role == m_role) return;
    // Stored before the signals, because what they cause to be read depends on the shown role.
    m_role = role;
    Q_EMIT selectedPrinterRoleChanged();
    Q_EMIT printersChanged();
    Q_EMIT testPageChanged();
    Q_EMIT calibrationChanged();
    Q_EMIT routingChanged();
    Q_EMIT paperChanged();
    Q_EMIT statusChanged();
    // The status and capabilities belong to the previous role, so the task starts over. Off screen
    // this is left to appear.
    if (m_onScreen) startRoleTask();
    followIsUSB();
}

void EventPrintingSettingsTabModel::setSelectedPrinterRoleName(const QString& name) {
    // A name that matches no role keeps the present selection.
    if (std::optional<PrinterRole> role = fromRaw<PrinterRole>(name)) setSelectedPrinterRole(*role);
}

// The values are the roles' raw names, the form that setSelectedPrinterRoleName accepts.
QVariantList EventPrintingSettingsTabModel::roleTabs() {
    return {QVariantMap{{QStringLiteral("value"), rawValue(PrinterRole::main)}, {QStringLiteral("title"), QStringLiteral("Main printer")}},
            QVariantMap{{QStringLiteral("value"), rawValue(PrinterRole::secondary)},
                        {QStringLiteral("title"), QStringLiteral("Secondary printer")}}};
}

bool EventPrintingSettingsTabModel::usesUsbPrinter() const {
    return m_methods->method(m_role) == PrinterConnectionMethod::usbD70;
}

bool EventPrintingSettingsTabModel::hasPrinter() const { return m_printers->printerName(m_role).has_value(); }

// Chooses which block the setup page shows. The hub comes first, so being on its network is enough
// even with no printer or another printer chosen. Off that network, another printer gives
// "ownSettings", and no printer gives an empty text.
QString EventPrintingSettingsTabModel::hubSections() const {
    if (m_printers->isVorquillanePrintHub(m_role) || m_onPrintHubNetwork) return QStringLiteral("hub");
    if (hasPrinter()) return QStringLiteral("ownSettings");
    return {};
}

QString EventPrintingSettingsTabModel::ownSettingsText() {
    return QStringLiteral("This printer prints with its own settings. Paper format, print quality and the print "
                          "bridge Wi-Fi are only available for the Vorquillane print hub.");
}

// The palette is read at each call, so a shown colour changes only when it is read again after
// paletteChanged.
QColor EventPrintingSettingsTabModel::primaryText() {
    return colorFromHex(DeviceIdiom::macLightPalette() ? u"#1D1D1F" : u"#F5F5F6");
}

QColor EventPrintingSettingsTabModel::mutedText() {
    return colorFromHex(DeviceIdiom::macLightPalette() ? u"#6E6E73" : u"#8F8F97");
}
