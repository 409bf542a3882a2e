/*
 * Joins the stored printer choice of one role with the live results of printer discovery for a
 * picker menu. The texts and lists are read from the store and the discovery on each call, so only
 * the role is kept here. Changes in either source are passed on as one signal, which makes the
 * bound properties read again. A pick goes the other way, into the store, whose name signals then
 * update the view.
 */
#include "Settings/PrinterPickerButtonModel.h"

#include "Printing/AirPrintDiscovery.h"
#include "Printing/PrinterStore.h"

PrinterPickerButtonModel::PrinterPickerButtonModel(QObject* parent)
    : PrinterPickerButtonModel(nullptr, nullptr, parent) {}

// A null argument selects the shared object. Neither object is owned here, so a given one must
// outlive this model.
PrinterPickerButtonModel::PrinterPickerButtonModel(PrinterStore* store, AirPrintDiscovery* discovery, QObject* parent)
    : QObject(parent),
      m_store(store ? store : &PrinterStore::shared()),
      m_discovery(discovery ? discovery : &AirPrintDiscovery::shared()) {
    connect(m_store, &PrinterStore::mainPrinterNameChanged, this, &PrinterPickerButtonModel::changed);
    connect(m_store, &PrinterStore::secondaryPrinterNameChanged, this, &PrinterPickerButtonModel::changed);
    connect(m_discovery, &AirPrintDiscovery::isScanningChanged, this, &PrinterPickerButtonModel::changed);
    connect(m_discovery, &AirPrintDiscovery::liveServiceNamesChanged, this, &PrinterPickerButtonModel::changed);
    connect(m_discovery, &AirPrintDiscovery::hasScannedOnceChanged, this, &PrinterPickerButtonModel::changed);
    connect(m_discovery, &AirPrintDiscovery::deviceURIsChanged, this, &PrinterPickerButtonModel::changed);
}

void PrinterPickerButtonModel::setRole(PrinterRole role) {
    if (m_role == role) return;
    m_role = role;
    // Both signals are needed: the role property listens to the first, while the printer name and
    // menu label, which depend on the role, listen to the second.
    Q_EMIT roleChanged();
    Q_EMIT changed();
}

void PrinterPickerButtonModel::setRoleName(const QString& name) {
    // A name that matches no role leaves the current role in place.
    if (const std::optional<PrinterRole> role = fromRaw<PrinterRole>(name)) setRole(*role);
}

QString PrinterPickerButtonModel::printerName() const {
    const std::optional<QString> name = m_store->printerName(m_role);
    // A stored but empty name counts as no printer, the same test as in hasPrinter(), so this text
    // and the menu label agree.
    return name && !name->isEmpty() ? *name : QStringLiteral("No printer selected");
}

bool PrinterPickerButtonModel::hasPrinter() const {
    const std::optional<QString> name = m_store->printerName(m_role);
    return name && !name->isEmpty();
}

QString PrinterPickerButtonModel::refreshLabel() const {
    return isScanning() ? QStringLiteral("Refreshing…") : QStringLiteral("Refresh");
}

bool PrinterPickerButtonModel::isScanning() const { return m_discovery->isScanning(); }

QStringList PrinterPickerButtonModel::printers() const { return m_discovery->availablePrinterNames(); }

QString PrinterPickerButtonModel::emptyLabel() const {
    return isScanning() ? QStringLiteral("Searching…") : QStringLiteral("No printers found");
}

void PrinterPickerButtonModel::refresh() {
    // A tap during a running scan is ignored rather than passed on as another request.
    if (!isScanning()) m_discovery->refresh();
}

void PrinterPickerButtonModel::pick(const QString& name) {
    if (name.isEmpty()) return;
    // The service name is looked up at the moment of the pick, from what discovery holds then.
    m_store->save(name, m_discovery->liveServiceName(name), m_role);
}
