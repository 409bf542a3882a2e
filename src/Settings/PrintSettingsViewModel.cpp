/*
 * Backs the print settings screen: it edits one event's automatic printing and the calibration of
 * the selected printer role, and works out the preview's print area. Event and calibration are not
 * cached but read from their stores when asked for. Calibration edits go to the printer store,
 * whose signals come back through the constructor's connections as this object's own. Changing the
 * store, event or role must therefore signal whatever is derived from it.
 */
#include "Settings/PrintSettingsViewModel.h"

#include "Printing/PrintService.h"
#include "Printing/PrinterStore.h"
#include "Service/EventStore.h"

#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

// Far beyond any window: a stored scale of 1e9 still gives a drawable area.
constexpr double printAreaLimit = 1e6;

double drawablePrintCoordinate(double value) { return std::clamp(value, -printAreaLimit, printAreaLimit); }

}  // namespace

PrintSettingsViewModel::PrintSettingsViewModel(QObject* parent) : PrintSettingsViewModel(nullptr, parent) {}

PrintSettingsViewModel::PrintSettingsViewModel(PrinterStore* printers, QObject* parent)
    : QObject(parent), m_printers(printers ? printers : &PrinterStore::shared()) {
    m_testPagePrinter = [](PrinterRole role) {
        PrintService::print(PrintService::testPageImage(testPageSize), role, std::nullopt, QStringLiteral("off"), 1.0,
                            0, 0);
    };
    // The preview is drawn from the calibration, so both signals go out together. Both printers
    // are connected whatever the selected role, which saves reconnecting when the role changes.
    auto calibrationMoved = [this] {
        Q_EMIT calibrationChanged();
        Q_EMIT previewChanged();
    };
    connect(m_printers, &PrinterStore::mainCalibrationChanged, this, calibrationMoved);
    connect(m_printers, &PrinterStore::secondaryCalibrationChanged, this, calibrationMoved);
    connect(m_printers, &PrinterStore::mainPrinterNameChanged, this, &PrintSettingsViewModel::printerChanged);
    connect(m_printers, &PrinterStore::secondaryPrinterNameChanged, this, &PrintSettingsViewModel::printerChanged);
}

EventStore* PrintSettingsViewModel::store() const { return m_store; }

void PrintSettingsViewModel::setStore(EventStore* store) {
    if (m_store == store) return;
    // The former store is let go first; otherwise its changes would still be announced here as
    // changes to the current event.
    disconnect(m_storeConnection);
    m_store = store;
    if (store)
        m_storeConnection = connect(store, &EventStore::eventsChanged, this, &PrintSettingsViewModel::eventChanged);
    Q_EMIT storeChanged();
    Q_EMIT eventChanged();
}

// A null id becomes an empty text rather than a row of zeros.
QString PrintSettingsViewModel::eventIDText() const {
    return m_eventID.isNull() ? QString() : m_eventID.toString(QUuid::WithoutBraces).toUpper();
}

// QUuid::fromString returns a null id for malformed text, so such input clears the chosen event.
void PrintSettingsViewModel::setEventIDText(const QString& text) { setEventID(QUuid::fromString(text)); }

void PrintSettingsViewModel::setEventID(const QUuid& id) {
    if (m_eventID == id) return;
    m_eventID = id;
    Q_EMIT eventIDChanged();
    Q_EMIT eventChanged();
}

// Looks the event up on each call and falls back to a default BoothEvent, so callers get a usable
// value without a store, an id or a match.
BoothEvent PrintSettingsViewModel::event() const {
    if (m_store && !m_eventID.isNull()) {
        if (std::optional<BoothEvent> stored = m_store->event(m_eventID)) return *stored;
    }
    return BoothEvent();
}

void PrintSettingsViewModel::setPrintAutomatically(bool on) {
    if (!m_store || m_eventID.isNull()) return;
    std::optional<BoothEvent> stored = m_store->event(m_eventID);
    // Unknown events and events run from the dashboard are not edited here.
    if (!stored || stored->serverID || stored->printAutomatically == on) return;
    BoothEvent copy = *stored;
    copy.printAutomatically = on;
    m_store->update(copy);
}

// Calibration, preview and printer are all read through m_role, so they are announced along with
// the role itself.
void PrintSettingsViewModel::setSelectedRole(PrinterRole role) {
    if (m_role == role) return;
    m_role = role;
    Q_EMIT selectedRoleChanged();
    Q_EMIT calibrationChanged();
    Q_EMIT previewChanged();
    Q_EMIT printerChanged();
}

int PrintSettingsViewModel::selectedRoleIndex() const { return int(allCases<PrinterRole>().indexOf(m_role)); }

// The index is a position in allCases, the order roleTabTitles also uses, so a tab and its role
// share one number. An index out of range leaves the role as it is.
void PrintSettingsViewModel::setSelectedRoleIndex(int index) {
    const QList<PrinterRole> roles = allCases<PrinterRole>();
    if (index < 0 || index >= roles.size()) return;
    setSelectedRole(roles.at(index));
}

QStringList PrintSettingsViewModel::roleTabTitles() {
    QStringList titles;
    for (PrinterRole role : allCases<PrinterRole>()) titles.append(title(role).toUpper());
    return titles;
}

// Replaces NaN and infinite fields one by one with the identity's values for display. The stored
// record stays as it is, and its finite fields pass through.
PrinterCalibration PrintSettingsViewModel::shown(const PrinterCalibration& stored) {
    PrinterCalibration shown = stored;
    const PrinterCalibration identity = PrinterCalibration::identity();
    if (!std::isfinite(shown.scale)) shown.scale = identity.scale;
    if (!std::isfinite(shown.horizontalOffset)) shown.horizontalOffset = identity.horizontalOffset;
    if (!std::isfinite(shown.verticalOffset)) shown.verticalOffset = identity.verticalOffset;
    return shown;
}

PrinterCalibration PrintSettingsViewModel::calibration() const { return shown(m_printers->calibration(m_role)); }

void PrintSettingsViewModel::writeCalibration(const std::function<void(PrinterCalibration&)>& change) {
    // The stored record is changed, so warmth, brightness and the rest keep
    // what they hold.
    PrinterCalibration next = m_printers->calibration(m_role);
    change(next);
    m_printers->setCalibration(next, m_role);
}

// A value that is not finite is dropped before it can reach the store. No signal is sent here; the
// store's calibration signals do that.
void PrintSettingsViewModel::setScale(double value) {
    if (!std::isfinite(value)) return;
    writeCalibration([value](PrinterCalibration& c) { c.scale = scaleStep(value); });
}

void PrintSettingsViewModel::setHorizontalOffset(double value) {
    if (!std::isfinite(value)) return;
    writeCalibration([value](PrinterCalibration& c) { c.horizontalOffset = offsetStep(value); });
}

void PrintSettingsViewModel::setVerticalOffset(double value) {
    if (!std::isfinite(value)) return;
    writeCalibration([value](PrinterCalibration& c) { c.verticalOffset = offsetStep(value); });
}

void PrintSettingsViewModel::resetCalibration() { m_printers->resetCalibration(m_role); }

void PrintSettingsViewModel::setPreviewWidth(double width) {
    // NaN is unequal even to itself, so without this the test below would let it through and
    // signal on each call.
    if (!std::isfinite(width)) width = 0;
    if (m_previewWidth == width) return;
    m_previewWidth = width;
    Q_EMIT previewChanged();
}

void PrintSettingsViewModel::setPreviewHeight(double height) {
    if (!std::isfinite(height)) height = 0;
    if (m_previewHeight == height) return;
    m_previewHeight = height;
    Q_EMIT previewChanged();
}

// The area is scaled about the centre and then shifted by a percentage of the unscaled size. With
// width 200, scale 110 and horizontal offset 10, the area is 220 wide and x is 20 + (200 - 220) /
// 2 = 10. Height works the same way.
QRectF PrintSettingsViewModel::printArea(double width, double height, const PrinterCalibration& stored) {
    const PrinterCalibration c = shown(stored);
    const double s = c.scale / 100.0;
    // The size may reach past both ends of the clamped position.
    const double areaWidth = std::min(std::max(1.0, width * s), 4 * printAreaLimit);
    // The lower bound of 1 keeps the rectangle from vanishing or turning inside out when the
    // height is zero or the scale is zero or negative.
    const double areaHeight = std::min(std::max(1.0, height * s), 4 * printAreaLimit);
    const double x = drawablePrintCoordinate(width * c.horizontalOffset / 100.0 + (width - width * s) / 2);
    const double y = drawablePrintCoordinate(height * c.verticalOffset / 100.0 + (height - height * s) / 2);
    return QRectF(x, y, areaWidth, areaHeight);
}

// Fractions are cut toward zero, not rounded: 104.7 with suffix "%" gives "104%", and -2.7 gives
// "-2%". The integer conversion also turns -0.5 into "0" rather than "-0". The 1e15 limit keeps
// that conversion well inside the range of qint64.
QString PrintSettingsViewModel::valueLabel(double value, const QString& suffix) {
    if (!std::isfinite(value)) value = 0;
    const double whole = std::trunc(value);
    // Far outside a slider's range the text stays a plain whole number.
    const QString number = std::abs(whole) < 1e15 ? QString::number(qint64(whole)) : QString::number(whole, 'g', 6);
    return number + suffix;
}

// A missing name and an empty one both count as no printer chosen for the selected role.
bool PrintSettingsViewModel::canPrintTestPage() const {
    const std::optional<QString> name = m_printers->printerName(m_role);
    return name && !name->isEmpty();
}

void PrintSettingsViewModel::setIsPrintingTestPage(bool busy) {
    if (m_isPrintingTestPage == busy) return;
    m_isPrintingTestPage = busy;
    Q_EMIT isPrintingTestPageChanged();
}

// Does nothing without a printer. The busy flag marks the tap, not the job: no result of the print
// is read here. The timer is bound to this object, so it does not fire after the object is
// destroyed.
void PrintSettingsViewModel::printTestPage() {
    if (!canPrintTestPage()) return;
    setIsPrintingTestPage(true);
    if (m_testPagePrinter) m_testPagePrinter(m_role);
    // Each tap clears the spinner one second after itself, whatever the print does.
    QTimer::singleShot(m_busyDuration, this, [this] { setIsPrintingTestPage(false); });
}
