#pragma once

#include "Core/Published.h"
#include "Model/PrinterCapabilities.h"
#include "Model/PrinterRole.h"
#include "Printing/PrinterCalibration.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <optional>

namespace QCoro {
template <typename T> class Task;
}

// The device's record of which printer fills each role, how it is reached,
// its paper and quality choices, its discovered capabilities and its
// calibration. Printer choices, options and capabilities last one run: the
// store starts with none and deletes what earlier runs left under
// "vorquillane.printer.<role>.name", ".airPrintServiceName",
// ".capabilities" and ".printOptions". Calibrations persist under
// ".calibration" (JSON; data that does not decode, a value of the wrong
// kind or a number that is not finite loads as the identity; a number
// outside a slider's range loads as it is) and are written whenever one is
// assigned. GUI thread.
class PrinterStore : public QObject {
    Q_OBJECT
    VQ_PUBLISHED(std::optional<QString>, mainPrinterName, setMainPrinterName)
    VQ_PUBLISHED(std::optional<QString>, secondaryPrinterName, setSecondaryPrinterName)
    VQ_PUBLISHED(std::optional<QString>, mainAirPrintServiceName, setMainAirPrintServiceName)
    VQ_PUBLISHED(std::optional<QString>, secondaryAirPrintServiceName, setSecondaryAirPrintServiceName)
    VQ_PUBLISHED_CUSTOM(PrinterCalibration, mainCalibration, setMainCalibration)
    VQ_PUBLISHED_CUSTOM(PrinterCalibration, secondaryCalibration, setSecondaryCalibration)
    VQ_PUBLISHED(PrinterPrintOptions, mainPrintOptions, setMainPrintOptions)
    VQ_PUBLISHED(PrinterPrintOptions, secondaryPrintOptions, setSecondaryPrintOptions)
    VQ_PUBLISHED(PrinterCapabilities, mainCapabilities, setMainCapabilities)
    VQ_PUBLISHED(PrinterCapabilities, secondaryCapabilities, setSecondaryCapabilities)
public:
    // Runs the start: old keys deleted, calibrations loaded.
    explicit PrinterStore(QObject* parent = nullptr);
    static PrinterStore& shared();

    // "vorquillane.printer.<role>.<suffix>"
    static QString key(PrinterRole role, const QString& suffix);

    std::optional<QString> printerName(PrinterRole role) const;
    std::optional<QString> printerName() const { return printerName(PrinterRole::main); }
    std::optional<QString> airPrintServiceName(PrinterRole role) const;
    PrinterCalibration calibration(PrinterRole role) const;
    PrinterPrintOptions printOptions(PrinterRole role) const;
    PrinterCapabilities capabilities(PrinterRole role) const;

    void save(const QString& printerName, const std::optional<QString>& airPrintServiceName, PrinterRole role);
    void clear(PrinterRole role);
    void clear() { clear(PrinterRole::main); }
    void setCalibration(const PrinterCalibration& calibration, PrinterRole role);
    void resetCalibration(PrinterRole role);
    void setPrintOptions(const PrinterPrintOptions& options, PrinterRole role);
    void resetPrintOptions(PrinterRole role);
    void setCapabilities(const PrinterCapabilities& capabilities, PrinterRole role);

    // Writers for the settings screens; they leave the published values alone.
    static void saveCalibration(const PrinterCalibration& calibration, PrinterRole role);
    static void savePrintOptions(const PrinterPrintOptions& options, PrinterRole role);

    // The role's queue name when the CUPS server has a queue of that name.
    std::optional<QString> savedPrinter(PrinterRole role) const;
    // The role's queue on the CUPS server, its name as one path segment.
    std::optional<QUrl> ippURL(PrinterRole role) const;
    // No name: false. A service name: resolved live within 3 s. Else the
    // CUPS server's queue list.
    QCoro::Task<bool> isReachable(PrinterRole role);
    // The name or the service name contains "vorquillane", any letter case.
    bool isVorquillanePrintHub(PrinterRole role) const;
};
