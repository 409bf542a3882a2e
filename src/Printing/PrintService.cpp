/*
 * Runs print requests on the GUI thread as coroutines, with image work, JPEG encoding and CUPS
 * submission sent to worker threads. A request becomes a RoleJob; the planned forms copy it for
 * each role in the routing plan, while the single-role form starts it directly. printToPrinter
 * reads the stores, has the picture prepared, and picks USB, AirPrint or the CUPS queue. The paths
 * report failures through PrintErrorReporter or pass the job on: AirPrint falls back to the system
 * path, and failOver restarts a main job on the secondary. All of them share the timing settings
 * and the count of running work.
 */
#include "PrintService.h"

#include "Core/DebugLog.h"
#include "Media/PhotoExporter.h"
#include "Model/BoothSettings.h"
#include "Printing/AirPrintDiscovery.h"
#include "Printing/IPPClient.h"
#include "Printing/PrintPanelModel.h"
#include "Printing/PrintProgress.h"
#include "Printing/PrintRouting.h"
#include "Printing/PrinterMethodStore.h"
#include "Printing/PrinterStore.h"
#include "Printing/USBPrinterBridge.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>

namespace PrintService {

namespace {

// Both globals are plain values without a lock, so they may be touched only on the GUI thread.
// Each job reads the timing when it reaches the step concerned, so a change also affects jobs
// already under way.
Timing printTiming;
int printsRunning = 0;

// Counts a request or a role job while it runs.
struct PrintInFlight {
    // As a coroutine local this lives until the coroutine ends, whichever co_return or exception
    // ends it. Nested work counts separately: one main print over AirPrint can stand at 3, for
    // printPlanned, printToPrinter and printViaAirPrint. Zero means idle, but other values are not
    // a number of requests.
    PrintInFlight() { ++printsRunning; }
    ~PrintInFlight() { --printsRunning; }
    PrintInFlight(const PrintInFlight&) = delete;
    PrintInFlight& operator=(const PrintInFlight&) = delete;
};

// Owns copies of all the caller's arguments, because the print functions return while the job
// still runs. The picture stays unprepared, so that a failover can prepare it again with the
// secondary's paper and calibration.
struct RoleJob {
    PrintPicture picture;   // as the caller gave it
    std::optional<QUrl> galleryURL;
    QString qrPosition;
    PrinterRole role = PrinterRole::main;
    double printScale = 1.0;
    qint64 printHorizontalOffset = 0;
    qint64 printVerticalOffset = 0;
    std::optional<QString> templateID;
    std::optional<QString> eventID;
    bool allowFailover = false;
};

// What preparation needs of the stores, read on the GUI thread.
struct RolePreparation {
    // When set, the strip is not doubled in preparedForRole, since the selected format already
    // cuts strips.
    bool cutsStrips = false;
    std::optional<QSizeF> paper;
    PrinterCalibration eventCalibration;
    PrinterCalibration roleCalibration;
    double jpegQuality = 0.95;
};

struct PreparedPicture {
    PrintPicture picture;
    std::optional<QByteArray> jpeg;
};

// Takes the picture by value so that the worker thread holds its own copy while the coroutine is
// suspended.
std::optional<QByteArray> printJpegOf(PrintPicture picture, double quality) {
    return PhotoExporter::jpegData(picture.image, quality);
}

// Runs on a worker thread and must not read the stores; what it needs from them arrives in the
// preparation. The order matters: the QR code goes on first so that doubling repeats it on both
// strips, and the paper fit comes before the calibrations so that their percentages refer to the
// whole fitted page.
PreparedPicture preparedForRole(RoleJob job, RolePreparation preparation, bool encode) {
    PrintPicture picture = imageForPrinting(job.picture, job.galleryURL, job.qrPosition);
    if (picture.points.width() > 0 && picture.points.height() > 0) {
        const double ratio = picture.points.width() / picture.points.height();
        // A 144 by 432 point strip has ratio 0.33 and is doubled; a 288 by 432 photo has 0.67 and
        // is left as it is. The size check above keeps a zero height out of the division.
        if ((ratio < 0.4 || ratio > 2.5) && !preparation.cutsStrips) {
            if (std::optional<PrintPicture> doubled = doubledStrip(picture)) picture = std::move(*doubled);
        }
    }
    if (preparation.paper) picture = fitWhole(picture, *preparation.paper, 3);
    picture = preparation.eventCalibration.apply(picture);
    picture = preparation.roleCalibration.apply(picture);
    PreparedPicture prepared{picture, std::nullopt};
    if (encode) prepared.jpeg = PhotoExporter::jpegData(picture.image, preparation.jpegQuality);
    return prepared;
}

// Usable means that the store has a saved printer for the secondary, the same lookup that gives
// printViaSystem its queue.
bool secondaryIsUsable() { return PrinterStore::shared().savedPrinter(PrinterRole::secondary).has_value(); }

// Only a main job can move, so a secondary job that fails ends there even if its plan allowed
// failover.
bool mayFailOver(const RoleJob& job) {
    return job.allowFailover && job.role == PrinterRole::main && secondaryIsUsable();
}

// Declared ahead because failOver and printToPrinter lead back to each other.
QCoro::Task<void> printToPrinter(RoleJob job);

QCoro::Task<void> failOver(RoleJob job) {
    // Callers may call this after any failure; it does nothing when the job may not move.
    if (!mayFailOver(job)) co_return;
    DebugLog::log(QStringLiteral("DEBUG: Print failing over to the secondary printer"));
    // Changing the role makes printToPrinter read the method, paper and calibration afresh for the
    // secondary. Clearing the flag as well keeps the move to a single one.
    job.role = PrinterRole::secondary;
    job.allowFailover = false;
    co_await printToPrinter(std::move(job));
}

SystemPrinters::JobOptions systemJobOptions(const RoleJob& job, QSizeF page) {
    SystemPrinters::JobOptions options;
    // A role with an AirPrint service name gets here only as a fallback; its stored media and
    // quality options are not applied, and the custom page size below is used instead.
    if (!PrinterStore::shared().airPrintServiceName(job.role)) {
        applyPrintOptions(options, job.role, job.templateID, job.eventID);
    }
    bool hasMedia = false;
    for (const auto& option : options) hasMedia = hasMedia || option.first == QLatin1String("media");
    // A media chosen by applyPrintOptions wins. Otherwise the page size in points is rounded to
    // whole numbers, so 288 by 432 gives "Custom.288x432".
    if (!hasMedia) {
        options.prepend({QStringLiteral("media"), QStringLiteral("Custom.%1x%2")
                                                      .arg(qRound64(page.width()))
                                                      .arg(qRound64(page.height()))});
    }
    options.append({QStringLiteral("print-scaling"), QStringLiteral("fit")});
    return options;
}

// The system path: the role's CUPS queue, sent off the GUI thread.
QCoro::Task<void> printViaSystem(RoleJob job, PrintPicture printed, std::optional<QByteArray> jpeg) {
    // The picture's own size is the page only when the role has no known paper size.
    QSizeF page = printed.points;
    if (const std::optional<QSizeF> paper = airPrintPaperSize(job.role, job.templateID, job.eventID)) page = *paper;
    const std::optional<QString> queue = PrinterStore::shared().savedPrinter(job.role);
    if (!queue) {
        // This is asked before calling failOver, which would return silently for a job that may
        // not move; such a job has to reach the print panel instead.
        if (mayFailOver(job)) {
            co_await failOver(std::move(job));
        } else {
            PrintPanelModel::shared().present(printed, page);
        }
        co_return;
    }
    // Jobs falling back from AirPrint arrive without a JPEG and are encoded here at 0.95, not with
    // the 0.9 version made for IPP.
    if (!jpeg || jpeg->isEmpty()) {
        QFuture<std::optional<QByteArray>> encoding = QtConcurrent::run(printJpegOf, printed, 0.95);
        jpeg = co_await encoding;
    }
    const SystemPrinters::JobOptions options = systemJobOptions(job, page);
    const int timeoutMs = printTiming.systemPrintTimeoutMs;
    const QByteArray data = jpeg.value_or(QByteArray());
    QFuture<bool> submitting =
        QtConcurrent::run(SystemPrinters::printJpeg, *queue, data, QString::fromLatin1(jobName), options, timeoutMs);
    const bool sent = co_await submitting;
    DebugLog::log(QStringLiteral("DEBUG: System print on %1 %2").arg(*queue, sent ? QStringLiteral("sent")
                                                                                 : QStringLiteral("failed")));
    if (!sent) co_await failOver(std::move(job));
}

// The AirPrint path: resolve, one Print-Job, the system path on any failure.
QCoro::Task<void> printViaAirPrint(RoleJob job, PrintPicture printed, QString serviceName) {
    // Needed because printToPrinter does not await this task. A QCoro task starts running at the
    // call, so this count goes up before the caller's goes down and the total does not touch zero
    // in between.
    PrintInFlight running;
    const std::optional<AirPrintEndpoint> endpoint =
        co_await AirPrintDiscovery::shared().resolveLiveEndpoint(serviceName, printTiming.airPrintResolveTimeout);
    const std::optional<QUrl> printerURL = endpoint ? endpoint->printerURL() : std::nullopt;
    std::optional<QByteArray> jpeg;
    // Encoding waits until the printer has been resolved, so an unreachable one costs no encoding
    // for IPP.
    if (printerURL) {
        QFuture<std::optional<QByteArray>> encoding = QtConcurrent::run(printJpegOf, printed, 0.9);
        jpeg = co_await encoding;
    }
    if (!printerURL || !jpeg) {
        co_await printViaSystem(std::move(job), std::move(printed), std::nullopt);
        co_return;
    }
    const PrinterCapabilities capabilities = PrinterStore::shared().capabilities(job.role);
    const PrinterPrintOptions options = PrintRouting::shared().effectiveOptions(job.role, job.templateID, job.eventID);
    std::optional<QString> media;
    std::optional<QString> quality;
    // Media and quality are sent only when the capabilities came from a PPD and a media keyword is
    // chosen; a quality without a media keyword is dropped.
    if (capabilities.source == PrinterCapabilitiesSource::cupsPPD && options.mediaKeyword) {
        media = options.mediaKeyword;
        quality = options.qualityKeyword;
    }
    const QString qualityAttribute = capabilities.qualityJobAttribute.value_or(QStringLiteral("StpPrintSpeed"));
    const QString name = QString::fromLatin1(jobName);
    const QUrl url = *printerURL;
    const QByteArray document = *jpeg;
    // Only success returns from inside the block. The fallback stands after it because C++ does
    // not allow co_await in a catch handler; a rejected job and both kinds of exception all fall
    // through to it.
    try {
        const IPPJobResult result =
            co_await IPPClient::printJob(url, document, media, quality, qualityAttribute, name, printTiming.ippTimeout);
        if (result.success) co_return;
        PrintErrorReporter::shared().setLastMessage(
            result.statusMessage.value_or(QStringLiteral("The printer rejected the print job.")));
    } catch (const IPPError& error) {
        PrintErrorReporter::shared().setLastMessage(error.errorDescription());
    } catch (const std::exception& error) {
        PrintErrorReporter::shared().setLastMessage(QString::fromUtf8(error.what()));
    }
    co_await printViaSystem(std::move(job), std::move(printed), std::nullopt);
}

QCoro::Task<void> printViaUSB(RoleJob job, PrintPicture printed, QByteArray jpeg) {
    PrintInFlight running;
    std::optional<QString> pageSize;
    const PrinterPrintOptions options = PrintRouting::shared().effectiveOptions(job.role, job.templateID, job.eventID);
    // A keyword the bridge does not know is left out, and the bridge then gets only the picture's
    // size in points.
    if (options.mediaKeyword && USBPrinterBridge::isKnownPageSize(*options.mediaKeyword)) {
        pageSize = options.mediaKeyword;
    }
    const USBPrinterBridge::Outcome outcome = co_await USBPrinterBridge::print(jpeg, printed.points, pageSize);
    // Only a printed outcome returns here; the other two set a message and go on to the failover
    // below.
    switch (outcome.kind) {
    case USBPrinterBridge::Outcome::Kind::printed: co_return;
    case USBPrinterBridge::Outcome::Kind::unavailable:
        PrintErrorReporter::shared().setLastMessage(
            USBPrinterBridge::isInstalled()
                ? QStringLiteral("The Mitsubishi D70 was not found on USB. Check the cable and that the printer is "
                                 "switched on.")
                : QStringLiteral("Vorquillane Printer is not installed on this Mac."));
        break;
    case USBPrinterBridge::Outcome::Kind::failed: PrintErrorReporter::shared().setLastMessage(outcome.message); break;
    }
    co_await failOver(std::move(job));
}

// One role: prepared on a worker thread, then handed to its path. USB and
// AirPrint jobs go on by themselves; the system path is awaited.
QCoro::Task<void> printToPrinter(RoleJob job) {
    PrintInFlight running;
    // Everything from the stores is read before the first co_await, on the GUI thread, and handed
    // to the worker as values.
    const PrinterConnectionMethod method = PrinterMethodStore::shared().method(job.role);
    const std::optional<QString> serviceName = PrinterStore::shared().airPrintServiceName(job.role);
    RolePreparation preparation;
    preparation.cutsStrips = selectedFormatCutsStrips(job.role, job.templateID, job.eventID);
    preparation.paper = airPrintPaperSize(job.role, job.templateID, job.eventID);
    // The event's scale is a factor and the calibration's is a percentage, so 1.0 becomes 100. The
    // offsets pass unchanged, and the zeros leave colour alone.
    preparation.eventCalibration = PrinterCalibration{job.printScale * 100, double(job.printHorizontalOffset),
                                                      double(job.printVerticalOffset), 0, 0, 0, false};
    preparation.roleCalibration = PrinterStore::shared().calibration(job.role);
    preparation.jpegQuality = method == PrinterConnectionMethod::usbD70 || !serviceName ? 0.95 : 0.9;
    // USB and the system path need the JPEG at once. An AirPrint job gets none here and encodes
    // its own after resolving the printer.
    const bool encodeNow = method == PrinterConnectionMethod::usbD70 || !serviceName;
    // Work goes to other threads as plain functions and is awaited from named
    // futures: g++ 12 mishandles lambdas and temporaries across co_await.
    QFuture<PreparedPicture> preparing = QtConcurrent::run(preparedForRole, job, preparation, encodeNow);
    PreparedPicture prepared = co_await preparing;

    // The USB method is tested first, so it wins even when the role also has an AirPrint service
    // name.
    if (method == PrinterConnectionMethod::usbD70) {
        if (!prepared.jpeg || prepared.jpeg->isEmpty()) {
            PrintErrorReporter::shared().setLastMessage(
                QStringLiteral("The picture could not be prepared for printing."));
            co_return;
        }
        printViaUSB(std::move(job), std::move(prepared.picture), std::move(*prepared.jpeg));
    } else if (serviceName) {
        printViaAirPrint(std::move(job), std::move(prepared.picture), *serviceName);
    } else {
        co_await printViaSystem(std::move(job), std::move(prepared.picture), std::move(prepared.jpeg));
    }
}

// Roles run in the plan's order. A system job holds up the next role until it is done, while USB
// and AirPrint jobs may overlap with it. An empty role list prints nothing.
QCoro::Task<void> printPlanned(RoleJob base, PrintRouting::Plan plan) {
    PrintInFlight running;
    for (PrinterRole role : plan.roles) {
        RoleJob job = base;
        job.role = role;
        job.allowFailover = plan.allowFailover;
        co_await printToPrinter(std::move(job));
    }
}

void startPlanned(RoleJob base) {
    // The plan is made before base is moved from, and later routing changes do not alter which
    // roles this request uses.
    const PrintRouting::Plan plan = PrintRouting::shared().plan(base.eventID, base.templateID);
    PrintProgress::shared().show();
    printPlanned(std::move(base), plan);
}

}  // namespace

void setTiming(Timing timing) { printTiming = timing; }
Timing timing() { return printTiming; }
int printsInFlight() { return printsRunning; }

// An explicit id wins. With inferTemplate the answer comes from the proportions alone, even if
// that is none. Otherwise the selected template is used, and without one a guess is made only
// among two or more templates; a single unselected template gives none.
std::optional<QString> resolvedTemplateID(QSizeF pictureSize, const BoothSettings& settings,
                                          const std::optional<QString>& templateID, bool inferTemplate) {
    if (templateID) return templateID;
    if (inferTemplate) return PrintRouting::inferTemplateID(pictureSize, settings.remoteTemplates());
    if (settings.remoteTemplate()) return settings.remoteTemplate()->id;
    if (settings.remoteTemplates().size() >= 2) {
        return PrintRouting::inferTemplateID(pictureSize, settings.remoteTemplates());
    }
    return std::nullopt;
}

void print(const PrintPicture& picture, const BoothSettings& settings, const std::optional<QString>& templateID,
           bool inferTemplate) {
    // An invalid or empty gallery URL becomes no URL, which leaves the QR code off.
    const QUrl gallery = settings.galleryURL();
    print(picture, gallery.isValid() && !gallery.isEmpty() ? std::optional<QUrl>(gallery) : std::nullopt,
          settings.qrOnPrints(), settings.printScale(), settings.printHorizontalOffset(),
          settings.printVerticalOffset(), settings.eventServerID(),
          resolvedTemplateID(picture.points, settings, templateID, inferTemplate));
}

void print(const PrintPicture& picture, const std::optional<QUrl>& galleryURL, const QString& qrPosition,
           double printScale, qint64 printHorizontalOffset, qint64 printVerticalOffset,
           const std::optional<QString>& eventID, const std::optional<QString>& templateID) {
    // The main role and the false flag are only initial values; printPlanned sets both for each
    // role.
    startPlanned(RoleJob{picture, galleryURL, qrPosition, PrinterRole::main, printScale, printHorizontalOffset,
                         printVerticalOffset, templateID, eventID, false});
}

void print(const PrintPicture& picture, PrinterRole to, const std::optional<QUrl>& galleryURL,
           const QString& qrPosition, double printScale, qint64 printHorizontalOffset, qint64 printVerticalOffset) {
    // Skips the routing plan. The final true takes effect only when the role is main, as
    // mayFailOver checks.
    printToPrinter(RoleJob{picture, galleryURL, qrPosition, to, printScale, printHorizontalOffset,
                           printVerticalOffset, std::nullopt, std::nullopt, true});
}

}  // namespace PrintService
