/*
 * Edits the calibration of one printer role at a time and supplies the labels, preview marker and
 * test page that go with it. Calibration values are not kept here: reads and writes both go to the
 * printer store, whose change signals are passed on as this model's own. The selected role decides
 * which stored record the getters read.
 */
#include "Operator/EventPrinterSectionModel.h"

#include "Printing/PrintService.h"
#include "Printing/PrinterStore.h"
#include "Settings/PrintSettingsViewModel.h"

#include <QTimer>

#include <cmath>

EventPrinterSectionModel::EventPrinterSectionModel(PrinterStore* printers, QObject* parent)
    : QObject(parent), m_printers(printers ? printers : &PrinterStore::shared()) {
    // The role comes in as an argument at print time, so the function does not depend on which
    // role was selected when it was set up.
    m_testPagePrinter = [](PrinterRole role) {
        PrintService::print(PrintService::testPageImage(testPageSize), role, std::nullopt, QStringLiteral("off"), 1.0,
                            0, 0);
    };
    // The marker is computed from the calibration, so a calibration change moves the preview too.
    auto calibrationMoved = [this] {
        Q_EMIT calibrationChanged();
        Q_EMIT previewChanged();
    };
    // Both roles are watched whichever is selected. A change to the other role only makes the
    // views read the same values again.
    connect(m_printers, &PrinterStore::mainCalibrationChanged, this, calibrationMoved);
    connect(m_printers, &PrinterStore::secondaryCalibrationChanged, this, calibrationMoved);
    connect(m_printers, &PrinterStore::mainPrinterNameChanged, this, &EventPrinterSectionModel::printerChanged);
    connect(m_printers, &PrinterStore::secondaryPrinterNameChanged, this, &EventPrinterSectionModel::printerChanged);
}

void EventPrinterSectionModel::setRole(PrinterRole role) {
    if (m_role == role) return;
    // The role changes before the signals go out, because the getters behind all four look up the
    // store by m_role.
    m_role = role;
    Q_EMIT roleChanged();
    Q_EMIT calibrationChanged();
    Q_EMIT previewChanged();
    Q_EMIT printerChanged();
}

int EventPrinterSectionModel::roleIndex() const { return int(allCases<PrinterRole>().indexOf(m_role)); }

void EventPrinterSectionModel::setRoleIndex(int index) {
    const QList<PrinterRole> roles = allCases<PrinterRole>();
    // An index outside the list, such as -1 for no selection, leaves the role alone.
    if (index >= 0 && index < roles.size()) setRole(roles.at(index));
}

QStringList EventPrinterSectionModel::roleTitles() {
    QStringList titles;
    // The titles follow allCases order, the same order roleIndex counts in, so a row number and
    // its role agree.
    for (PrinterRole role : allCases<PrinterRole>()) titles.append(title(role));
    return titles;
}

PrinterCalibration EventPrinterSectionModel::calibration() const { return m_printers->calibration(m_role); }

QString EventPrinterSectionModel::scaleLabel() const {
    return PrintSettingsViewModel::valueLabel(scale(), QStringLiteral("%"));
}
QString EventPrinterSectionModel::horizontalLabel() const {
    return PrintSettingsViewModel::valueLabel(horizontalOffset(), QString());
}
QString EventPrinterSectionModel::verticalLabel() const {
    return PrintSettingsViewModel::valueLabel(verticalOffset(), QString());
}

// The member pointer picks the one field to replace, which lets the three setters share this read,
// change and write back. NaN and infinities are dropped before they reach the store.
void EventPrinterSectionModel::write(double PrinterCalibration::*field, double value) {
    if (!std::isfinite(value)) return;
    // The stored record is changed, so the fields no slider shows keep theirs.
    PrinterCalibration next = m_printers->calibration(m_role);
    next.*field = value;
    m_printers->setCalibration(next, m_role);
}

void EventPrinterSectionModel::setScale(double value) {
    // The raw slider value is stepped first, so what gets stored is the stepped value.
    write(&PrinterCalibration::scale, PrintSettingsViewModel::scaleStep(value));
}
void EventPrinterSectionModel::setHorizontalOffset(double value) {
    write(&PrinterCalibration::horizontalOffset, PrintSettingsViewModel::offsetStep(value));
}
void EventPrinterSectionModel::setVerticalOffset(double value) {
    write(&PrinterCalibration::verticalOffset, PrintSettingsViewModel::offsetStep(value));
}

void EventPrinterSectionModel::resetCalibration() { m_printers->resetCalibration(m_role); }

void EventPrinterSectionModel::setPreviewSize(QSizeF size) {
    // A size that is not finite becomes 0 by 0. NaN never equals itself, so it would otherwise
    // pass the test below and emit on each call.
    if (!std::isfinite(size.width()) || !std::isfinite(size.height())) size = QSizeF(0, 0);
    if (m_previewSize == size) return;
    m_previewSize = size;
    Q_EMIT previewChanged();
}

QRectF EventPrinterSectionModel::marker() const {
    return PrintSettingsViewModel::printArea(m_previewSize.width(), m_previewSize.height(), calibration());
}

bool EventPrinterSectionModel::canPrintTestPage() const {
    const std::optional<QString> name = m_printers->printerName(m_role);
    // An empty name counts as no printer, just like a missing one.
    return name && !name->isEmpty();
}

void EventPrinterSectionModel::setIsPrintingTestPage(bool busy) {
    if (m_isPrintingTestPage == busy) return;
    m_isPrintingTestPage = busy;
    Q_EMIT isPrintingTestPageChanged();
}

void EventPrinterSectionModel::printTestPage() {
    if (!canPrintTestPage()) return;
    // The busy flag goes up before the job is handed over, and without a print function the
    // spinner still runs its time.
    setIsPrintingTestPage(true);
    if (m_testPagePrinter) m_testPagePrinter(m_role);
    // Each press clears the spinner one second after itself, whatever the job does.
    QTimer::singleShot(m_busyDuration, this, [this] { setIsPrintingTestPage(false); });
}
