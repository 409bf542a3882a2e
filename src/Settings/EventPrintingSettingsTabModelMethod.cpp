// The print method choice and the USB printer card of the printing tab.

#include "EventPrintingSettingsTabModel.h"

#include "Core/DebugLog.h"
#include "Core/UserDefaults.h"
#include "Printing/PrinterMethodStore.h"

#include <QCoro/QCoroTask>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>

#include <algorithm>

namespace {

// Twenty prints or fewer left turns the ribbon count red.
constexpr int lowRibbonPrints = 20;

}  // namespace

QVariantList EventPrintingSettingsTabModel::methodCards() {
    return {QVariantMap{{QStringLiteral("value"), rawValue(PrinterConnectionMethod::airPrint)},
                        {QStringLiteral("title"), QStringLiteral("AirPrint")}},
            QVariantMap{{QStringLiteral("value"), rawValue(PrinterConnectionMethod::usbD70)},
                        {QStringLiteral("title"), QStringLiteral("Mitsubishi D70 by USB")}}};
}

QString EventPrintingSettingsTabModel::methodName() const { return rawValue(m_methods->method(m_role)); }

QString EventPrintingSettingsTabModel::methodExplanation() const {
    if (usesUsbPrinter())
        return QStringLiteral("Prints straight to a Mitsubishi CP-D70DW plugged into this computer with a USB cable, "
                              "through the Vorquillane Printer app. No hub needed.");
    return QStringLiteral("Choose this if your printer supports AirPrint, or is connected through a print server on "
                          "the same network (for example the Vorquillane print hub).");
}

// The text must be the raw value of a PrinterConnectionMethod; anything else is dropped and the
// stored method stays. Choosing USB starts a check even if USB was already chosen, so choosing it
// again reads the printer again.
void EventPrintingSettingsTabModel::chooseMethod(const QString& method) {
    std::optional<PrinterConnectionMethod> chosen = fromRaw<PrinterConnectionMethod>(method);
    if (!chosen) return;
    m_methods->set(*chosen, m_role);
    if (*chosen == PrinterConnectionMethod::usbD70) startUSBCheck();
}

// The view's task keyed by "the selected role is USB": it checks when the
// section first shows and whenever that answer changes.
void EventPrintingSettingsTabModel::followIsUSB() {
    // Returning here leaves m_shownIsUSB as it was, so a change of method made off screen is still
    // noticed by the next call that passes this test.
    if (!m_onScreen || !printerConnectedOn().isEmpty()) return;
    const bool isUSB = usesUsbPrinter();
    if (m_shownIsUSB == isUSB) return;
    m_shownIsUSB = isUSB;
    if (isUSB) startUSBCheck();
}

bool EventPrintingSettingsTabModel::usbInstalled() { return USBPrinterBridge::isInstalled(); }

void EventPrintingSettingsTabModel::startUSBCheck() { checkUSB(); }

QCoro::Task<void> EventPrintingSettingsTabModel::checkUSB() {
    // Each check takes a new number, and only the holder of the latest may store its status. If
    // checks 4 and 5 overlap and 4 ends last, its reading is dropped. The number also rises when
    // the app is not installed, so a check still under way can't bring back the status cleared
    // below.
    const quint64 generation = ++m_usbGeneration;
    if (!USBPrinterBridge::isInstalled()) {
        m_usbStatus.reset();
        Q_EMIT usbChanged();
        co_return;
    }
    // A count rather than a flag, because checks can overlap: when the first of two ends, the
    // count is 1 and the other is still known to be running.
    ++m_usbChecksRunning;
    Q_EMIT usbChanged();
    // The model may be destroyed while the coroutine waits. The guarded pointer is then null, and
    // it has to be tested after the wait before a member is touched.
    QPointer<EventPrintingSettingsTabModel> self(this);
    QCoro::Task<USBPrinterBridge::Status> reading = USBPrinterBridge::readStatus();
    USBPrinterBridge::Status status = co_await reading;
    if (!self) co_return;
    // Lowered for an outdated check too, or the count would never get back to zero.
    --m_usbChecksRunning;
    if (generation == m_usbGeneration) m_usbStatus = std::move(status);
    Q_EMIT usbChanged();
}

QString EventPrintingSettingsTabModel::usbTitle() const {
    return usbConnected() ? QStringLiteral("Mitsubishi CP-D70DW") : QStringLiteral("Mitsubishi D70");
}

QString EventPrintingSettingsTabModel::usbPill() const {
    // Blank during a check even if an older status is held, so the pill doesn't state an answer
    // that is being renewed.
    if (isCheckingUSB() || !m_usbStatus) return {};
    return m_usbStatus->found ? QStringLiteral("Connected") : QStringLiteral("Not found");
}

bool EventPrintingSettingsTabModel::usbShowsRibbon() const {
    // The other ribbon getters dereference the status and both counts only after this test. The
    // total of at least 1 also keeps usbRibbonFraction from dividing by zero.
    return usbConnected() && m_usbStatus->printsTotal && *m_usbStatus->printsTotal >= 1 && m_usbStatus->printsLeft;
}

QString EventPrintingSettingsTabModel::usbRibbonText() const {
    if (!usbShowsRibbon()) return {};
    return QString::number(*m_usbStatus->printsLeft) + QStringLiteral(" of ") + QString::number(*m_usbStatus->printsTotal);
}

double EventPrintingSettingsTabModel::usbRibbonFraction() const {
    if (!usbShowsRibbon()) return 0;
    const int total = *m_usbStatus->printsTotal;
    // The clamp keeps the result between 0 and 1 whatever the printer reports: 90 left of 400
    // gives 0.225, and 410 left of 400 gives 1.
    return double(std::clamp(*m_usbStatus->printsLeft, 0, total)) / double(total);
}

bool EventPrintingSettingsTabModel::usbRibbonLow() const {
    return usbShowsRibbon() && *m_usbStatus->printsLeft <= lowRibbonPrints;
}

QString EventPrintingSettingsTabModel::usbDetailLine() const {
    if (!usbConnected()) return {};
    QStringList parts;
    // Empty texts are left out, so the separator appears only between two real parts.
    if (!m_usbStatus->media.isEmpty()) parts << m_usbStatus->media;
    if (!m_usbStatus->state.isEmpty()) parts << m_usbStatus->state;
    return parts.join(QStringLiteral(" · "));
}

QString EventPrintingSettingsTabModel::usbNotFoundText() const {
    if (!m_usbStatus || m_usbStatus->found) return {};
    return QStringLiteral("The D70 was not found on USB. Check the cable and that the printer is switched on. "
                          "Printing will show an error until it is found.");
}

QVariantList EventPrintingSettingsTabModel::usbSummaryRows() {
    QVariantList rows;
    for (const auto& [label, value] : USBPrinterBridge::settingsSummary())
        rows.append(QVariantMap{{QStringLiteral("label"), label}, {QStringLiteral("value"), value}});
    return rows;
}

bool EventPrintingSettingsTabModel::openPrinterApp() {
    const QString path = UserDefaults::standard().value(printerAppPathKey).toString();
    // The file is tested at each call, so an app that was moved or removed after its path was
    // stored gives false instead of a launch attempt.
    const QFileInfo app(path);
    if (path.isEmpty() || !app.isFile() || !app.isExecutable()) {
        DebugLog::log(QStringLiteral("DEBUG: Vorquillane Printer app not found; nothing opened"));
        return false;
    }
    // The program itself, no shell and no arguments.
    return QProcess::startDetached(app.absoluteFilePath(), {});
}
