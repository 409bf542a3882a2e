/*
 * Keeps what is known about the printer in each role and answers whether that printer can be used.
 * Methods that take a role pick the main or the secondary member, and their setters forward to the
 * setter of that member. Calibrations are loaded at the start and saved on assignment; the other
 * records start afresh with each store. Without a printer name savedPrinter(), ippURL() and
 * isReachable() give up; otherwise they ask SystemPrinters, except that isReachable() asks
 * AirPrintDiscovery when a service name is set.
 */
#include "PrinterStore.h"

#include "Core/UserDefaults.h"
#include "Platform/SystemPrinters.h"
#include "Printing/AirPrintDiscovery.h"

#include <QCoroTask>
#include <QJsonDocument>
#include <QPointer>

#include <cmath>

namespace {

// Every number finite (QJsonDocument may read an overflowing number as an
// infinity, which no JSON writer can store back). Written so that a NaN
// fails too.
bool storedCalibrationIsFinite(const PrinterCalibration& c) {
    for (double value : {c.scale, c.horizontalOffset, c.verticalOffset, c.warmth, c.brightness, c.sharpness})
        if (!std::isfinite(value)) return false;
    return true;
}

PrinterCalibration storedCalibration(PrinterRole role) {
    const std::optional<QByteArray> data =
        UserDefaults::standard().data(PrinterStore::key(role, QStringLiteral("calibration")));
    if (!data) return PrinterCalibration::identity();
    // A value outside a slider's range is kept as stored: the screens show
    // it and only a move of that slider replaces it. apply() draws only what
    // lands on the page, however large the scale.
    const std::optional<PrinterCalibration> stored = PrinterCalibration::decode(*data);
    // One number that is not finite discards the whole calibration, not just that field, so the
    // result is either the complete stored set or the identity.
    if (!stored || !storedCalibrationIsFinite(*stored)) return PrinterCalibration::identity();
    return *stored;
}

}  // namespace

PrinterStore::PrinterStore(QObject* parent) : QObject(parent) {
    UserDefaults& defaults = UserDefaults::standard();
    for (PrinterRole role : allCases<PrinterRole>()) {
        // "calibration" must stay off this list, because the loads below read that key.
        for (const char* suffix : {"name", "airPrintServiceName", "capabilities", "printOptions"}) {
            defaults.remove(key(role, QLatin1String(suffix)));
        }
    }
    // Assigned to the members and not through the setters, which would write the value straight
    // back and emit a change signal.
    m_mainCalibration = storedCalibration(PrinterRole::main);
    m_secondaryCalibration = storedCalibration(PrinterRole::secondary);
}

PrinterStore& PrinterStore::shared() {
    // Made on the first call and not deleted, so the reference stays valid until the process ends.
    static PrinterStore* store = new PrinterStore();
    return *store;
}

QString PrinterStore::key(PrinterRole role, const QString& suffix) {
    return QStringLiteral("vorquillane.printer.") + rawValue(role) + QLatin1Char('.') + suffix;
}

void PrinterStore::setMainCalibration(const PrinterCalibration& value) {
    // The member and the stored copy are both updated before the signal, so a slot that reads
    // either one finds the new value. Nothing is compared with the old value: assigning an equal
    // calibration writes and emits again.
    m_mainCalibration = value;
    saveCalibration(value, PrinterRole::main);
    Q_EMIT mainCalibrationChanged();
}

void PrinterStore::setSecondaryCalibration(const PrinterCalibration& value) {
    m_secondaryCalibration = value;
    saveCalibration(value, PrinterRole::secondary);
    Q_EMIT secondaryCalibrationChanged();
}

std::optional<QString> PrinterStore::printerName(PrinterRole role) const {
    return role == PrinterRole::main ? m_mainPrinterName : m_secondaryPrinterName;
}
std::optional<QString> PrinterStore::airPrintServiceName(PrinterRole role) const {
    return role == PrinterRole::main ? m_mainAirPrintServiceName : m_secondaryAirPrintServiceName;
}
PrinterCalibration PrinterStore::calibration(PrinterRole role) const {
    return role == PrinterRole::main ? m_mainCalibration : m_secondaryCalibration;
}
PrinterPrintOptions PrinterStore::printOptions(PrinterRole role) const {
    return role == PrinterRole::main ? m_mainPrintOptions : m_secondaryPrintOptions;
}
PrinterCapabilities PrinterStore::capabilities(PrinterRole role) const {
    return role == PrinterRole::main ? m_mainCapabilities : m_secondaryCapabilities;
}

void PrinterStore::save(const QString& printerName, const std::optional<QString>& airPrintServiceName,
                        PrinterRole role) {
    if (role == PrinterRole::main) {
        setMainPrinterName(printerName);
        // A nullopt here replaces an earlier service name, and isReachable() then goes by the
        // queue list instead.
        setMainAirPrintServiceName(airPrintServiceName);
    } else {
        setSecondaryPrinterName(printerName);
        setSecondaryAirPrintServiceName(airPrintServiceName);
    }
}

// Forgets only the printer's name and service name; the role's calibration, options and
// capabilities are not touched.
void PrinterStore::clear(PrinterRole role) {
    if (role == PrinterRole::main) {
        setMainPrinterName(std::nullopt);
        setMainAirPrintServiceName(std::nullopt);
    } else {
        setSecondaryPrinterName(std::nullopt);
        setSecondaryAirPrintServiceName(std::nullopt);
    }
}

void PrinterStore::setCalibration(const PrinterCalibration& calibration, PrinterRole role) {
    if (role == PrinterRole::main) {
        setMainCalibration(calibration);
    } else {
        setSecondaryCalibration(calibration);
    }
}

// The identity is written under the role's key like any other calibration; the key is not removed.
void PrinterStore::resetCalibration(PrinterRole role) { setCalibration(PrinterCalibration::identity(), role); }

void PrinterStore::setPrintOptions(const PrinterPrintOptions& options, PrinterRole role) {
    if (role == PrinterRole::main) {
        setMainPrintOptions(options);
    } else {
        setSecondaryPrintOptions(options);
    }
}

void PrinterStore::resetPrintOptions(PrinterRole role) { setPrintOptions(PrinterPrintOptions::none(), role); }

void PrinterStore::setCapabilities(const PrinterCapabilities& capabilities, PrinterRole role) {
    if (role == PrinterRole::main) {
        setMainCapabilities(capabilities);
    } else {
        setSecondaryCapabilities(capabilities);
    }
}

void PrinterStore::saveCalibration(const PrinterCalibration& calibration, PrinterRole role) {
    UserDefaults::standard().setData(key(role, QStringLiteral("calibration")),
                                     QJsonDocument(calibration.toJson()).toJson(QJsonDocument::Compact));
}

void PrinterStore::savePrintOptions(const PrinterPrintOptions& options, PrinterRole role) {
    // The constructor removes this key, so the written options last only until the next store is
    // made.
    UserDefaults::standard().setData(key(role, QStringLiteral("printOptions")),
                                     QJsonDocument(options.toJson()).toJson(QJsonDocument::Compact));
}

std::optional<QString> PrinterStore::savedPrinter(PrinterRole role) const {
    const std::optional<QString> name = printerName(role);
    // A name alone is not enough: when hasPrinter() denies it, the result is nullopt although
    // printerName() still returns the name.
    if (!name || !SystemPrinters::hasPrinter(*name)) return std::nullopt;
    return name;
}

std::optional<QUrl> PrinterStore::ippURL(PrinterRole role) const {
    const std::optional<QString> name = printerName(role);
    if (!name) return std::nullopt;
    // Unlike savedPrinter(), this does not call hasPrinter() first.
    return SystemPrinters::queueURL(*name);
}

QCoro::Task<bool> PrinterStore::isReachable(PrinterRole role) {
    const std::optional<QString> name = printerName(role);
    if (!name) co_return false;
    // With a service name the resolved endpoint alone decides: without one the answer is false,
    // even if a queue of the printer's name exists. The name and service are local copies and no
    // member is read after the wait, so a change of printer in the meantime does not alter this
    // answer.
    if (const std::optional<QString> service = airPrintServiceName(role)) {
        const std::optional<AirPrintEndpoint> endpoint =
            co_await AirPrintDiscovery::shared().resolveLiveEndpoint(*service, 3.0);
        co_return endpoint.has_value();
    }
    co_return SystemPrinters::printerNames().contains(*name);
}

bool PrinterStore::isVorquillanePrintHub(PrinterRole role) const {
    for (const std::optional<QString>& text : {printerName(role), airPrintServiceName(role)}) {
        if (text && text->contains(QLatin1String("vorquillane"), Qt::CaseInsensitive)) return true;
    }
    return false;
}
