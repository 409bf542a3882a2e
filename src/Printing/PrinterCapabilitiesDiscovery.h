#pragma once

#include "Model/PrinterCapabilities.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace QCoro {
template <typename T> class Task;
}

// Learns what a printer offers for paper and quality, asking the printer or
// the CUPS server that queues for it, first answer wins:
// 1. the queue's PPD, when it lists sizes named by their points ("w288h432")
//    or millimetres ("100x150mm"): source cupsPPD, with the "StpPrintSpeed"
//    choices as quality (else those of "cupsPrintQuality");
// 2. the IPP attribute "media-supported" (PWG self-describing names such as
//    "iso_a4_210x297mm"): source mediaSupportedOnly, no quality choices;
// 3. for a printer named like a Mitsubishi D70, the built-in list;
// 4. otherwise an empty record of source unsupported.
// Failures of either request just lead to the next step; discover never fails.
namespace PrinterCapabilitiesDiscovery {

QCoro::Task<PrinterCapabilities> discover(QUrl printerURL, std::optional<QString> printerName);

// The built-in Mitsubishi D70 record, stamped with the current time.
PrinterCapabilities builtInFallback();

// "SuperFine" -> "Super Fine": a blank before every upper-case character but the first.
QString humanizeQualityKeyword(const QString& keyword);

// ---- Steps of discover, for tests and the fuzz target ----

QCoro::Task<std::optional<PrinterCapabilities>> discoverFromPPD(QUrl printerURL);
QCoro::Task<std::optional<PrinterCapabilities>> discoverFromPrinterAttributes(QUrl printerURL);

// The "*PageSize" entries whose keyword gives a size, in order, duplicates kept.
QList<PrinterMediaOption> parsePageSizes(const QString& ppd);
// The keywords of "*<optionName> " lines, in order, each once.
QStringList parseKeywordChoices(const QString& ppd, const QString& optionName);
struct PPDKeywordLabel {
    QString keyword;
    QString label;
};
// Keyword and label of a PPD line after `prefix`: the text before the first
// colon, split at its first "/" when it has one.
std::optional<PPDKeywordLabel> parseKeywordLabel(const QString& line, const QString& prefix);
struct PointSize {
    double width = 0;
    double height = 0;
};
// "w288h432" (text after a "-" ignored) or "100x150mm".
std::optional<PointSize> parsePointsFromKeyword(const QString& keyword);
// "4×6", "2×6", ... for common photo sizes, each side within a quarter inch.
std::optional<QString> friendlyPhotoSizeLabel(double widthPoints, double heightPoints);
// A PWG 5101.1 media name ("na_index-4x6_4x6in") as a media option.
PrinterMediaOption parsePWGMedia(const QString& keyword);
// The media options of "media-supported" values: "min_"/"max_" ranges and
// repeats skipped.
QList<PrinterMediaOption> mediaOptionsFromSupported(const QStringList& mediaSupported);

}  // namespace PrinterCapabilitiesDiscovery
