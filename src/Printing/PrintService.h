#pragma once

#include "Model/PrinterRole.h"
#include "Platform/SystemPrinters.h"
#include "Printing/PrintPicture.h"

#include <QSizeF>
#include <QString>
#include <QUrl>

#include <chrono>
#include <optional>

class BoothSettings;

// Turns one finished picture (a composed photo, a strip, a test page) into
// prints. The three print forms return at once and never fail towards their
// caller: outcomes are prints, the toast (PrintProgress) and
// PrintErrorReporter's last message.
//
// Per role: QR code, strip doubling, paper fit, the event's calibration and
// the role's own, then by the role's connection method:
// - USB: JPEG 0.95 to USBPrinterBridge, on a task of its own;
// - a role with an AirPrint service name: resolved over Bonjour, JPEG 0.9
//   as one IPP Print-Job, on a task of its own; any failure moves the job to
//   the system path of the same role;
// - the system path: JPEG 0.95 to the role's CUPS queue through libcups,
//   with "media" (the chosen keyword, else "Custom.<w>x<h>" in points),
//   "print-scaling" = "fit" and the quality options; sent off the GUI thread
//   and awaited before the next role starts. A role without a known queue
//   goes to the print panel (PrintPanelModel) unless it can fail over.
// A failed main print moves once to a usable secondary when the plan allows.
//
// GUI thread; the pixel work runs on worker threads.
namespace PrintService {

// ---- Image preparation (pure, any thread) ----

// The gallery's QR code in a white square at the bottom left or right
// ("left", "right"); anything else, no URL or no bitmap: unchanged.
PrintPicture imageForPrinting(const PrintPicture& picture, const std::optional<QUrl>& galleryURL,
                              const QString& qrPosition);
// Two copies of a strip (ratio below 0.4 side by side, above 2.5 one above
// the other) on a white canvas; nothing for any other picture.
std::optional<PrintPicture> doubledStrip(const PrintPicture& picture);
// The whole picture, unscaled, centred on a white canvas of the paper's
// proportions with `insetPercent` of margin on the limiting sides.
PrintPicture fitWhole(const PrintPicture& picture, QSizeF paper, double insetPercent);
// The printer test page: grey, diagonals, ticks and the "4×6 Test" box.
PrintPicture testPageImage(QSizeF size);

// ---- Reading the stores (GUI thread) ----

bool selectedFormatCutsStrips(PrinterRole role, const std::optional<QString>& templateID,
                              const std::optional<QString>& eventID);
std::optional<QSizeF> airPrintPaperSize(PrinterRole role, const std::optional<QString>& templateID,
                                        const std::optional<QString>& eventID);
// Media and quality of a role whose capabilities came from a PPD and that
// has a media keyword; options are left alone otherwise.
void applyPrintOptions(SystemPrinters::JobOptions& options, PrinterRole role,
                       const std::optional<QString>& templateID, const std::optional<QString>& eventID);

// ---- Printing (GUI thread) ----

void print(const PrintPicture& picture, const BoothSettings& settings, const std::optional<QString>& templateID,
           bool inferTemplate);
void print(const PrintPicture& picture, const std::optional<QUrl>& galleryURL, const QString& qrPosition,
           double printScale, qint64 printHorizontalOffset, qint64 printVerticalOffset,
           const std::optional<QString>& eventID, const std::optional<QString>& templateID);
// One role only, no template or event, failover allowed, no toast.
void print(const PrintPicture& picture, PrinterRole to, const std::optional<QUrl>& galleryURL,
           const QString& qrPosition, double printScale, qint64 printHorizontalOffset, qint64 printVerticalOffset);

// The template id the settings form prints with.
std::optional<QString> resolvedTemplateID(QSizeF pictureSize, const BoothSettings& settings,
                                          const std::optional<QString>& templateID, bool inferTemplate);

inline constexpr const char* jobName = "Vorquillane Photo";

struct Timing {
    double airPrintResolveTimeout = 4.0;               // seconds
    std::chrono::milliseconds ippTimeout{60000};
    int systemPrintTimeoutMs = 30000;
};
// Tests shorten them.
void setTiming(Timing timing);
Timing timing();

// Print requests and the role jobs they started that have not ended yet
// (GUI thread; for tests and the shutdown path).
int printsInFlight();

}  // namespace PrintService
