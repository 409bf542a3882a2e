#include "PrinterStore.h"

#include "Core/UserDefaults.h"
#include "Platform/SystemPrinters.h"
#include "Printing/AirPrintDiscovery.h"

#include <QCoroTask>
#include <QJsonDocument>
#include <QPointer>

namespace {

// Every number within the range its control offers: scale 50…150, offsets
// and warmth −50…50, brightness −30…30, sharpness 0…100. Written so that a
// NaN fails every comparison.
bool storedCalibrationIsAdjustable(const PrinterCalibration& c) {
    const auto within = [](double value, double lower, double upper) { return value >= lower && value <= upper; };
    return within(c.scale, 50, 150) && within(c.horizontalOffset, -50, 50) && within(c.verticalOffset, -50, 50) &&
           within(c.warmth, -50, 50) && within(c.brightness, -30, 30) && within(c.sharpness, 0, 100);
}

PrinterCalibration storedCalibration(PrinterRole role) {
    const std::optional<QByteArray> data =
        UserDefaults::standard().data(PrinterStore::key(role, QStringLiteral("calibration")));
    if (!data) return PrinterCalibration::identity();
    // A value no control can set (a huge or non-finite number from a damaged
    // or hand-edited file) would blow the picture up or push it off the page.
    const std::optional<PrinterCalibration> stored = PrinterCalibration::decode(*data);
    if (!stored || !storedCalibrationIsAdjustable(*stored)) return PrinterCalibration::identity();
    return *stored;
}

}  // namespace

PrinterStore::PrinterStore(QObject* parent) : QObject(parent) {
    UserDefaults& defaults = UserDefaults::standard();
    for (PrinterRole role : allCases<PrinterRole>()) {
        for (const char* suffix : {"name", "airPrintServiceName", "capabilities", "printOptions"}) {
            defaults.remove(key(role, QLatin1String(suffix)));
        }
    }
    m_mainCalibration = storedCalibration(PrinterRole::main);
    m_secondaryCalibration = storedCalibration(PrinterRole::secondary);
}

PrinterStore& PrinterStore::shared() {
    static PrinterStore* store = new PrinterStore();
    return *store;
}

QString PrinterStore::key(PrinterRole role, const QString& suffix) {
    return QStringLiteral("vorquillane.printer.") + rawValue(role) + QLatin1Char('.') + suffix;
}

void PrinterStore::setMainCalibration(const PrinterCalibration& value) {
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
        setMainAirPrintServiceName(airPrintServiceName);
    } else {
        setSecondaryPrinterName(printerName);
        setSecondaryAirPrintServiceName(airPrintServiceName);
    }
}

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
    UserDefaults::standard().setData(key(role, QStringLiteral("printOptions")),
                                     QJsonDocument(options.toJson()).toJson(QJsonDocument::Compact));
}

std::optional<QString> PrinterStore::savedPrinter(PrinterRole role) const {
    const std::optional<QString> name = printerName(role);
    if (!name || !SystemPrinters::hasPrinter(*name)) return std::nullopt;
    return name;
}

std::optional<QUrl> PrinterStore::ippURL(PrinterRole role) const {
    const std::optional<QString> name = printerName(role);
    if (!name) return std::nullopt;
    return SystemPrinters::queueURL(*name);
}

QCoro::Task<bool> PrinterStore::isReachable(PrinterRole role) {
    const std::optional<QString> name = printerName(role);
    if (!name) co_return false;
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
