#pragma once

#include "Model/SystemCheckItem.h"
#include "Platform/PowerSource.h"
#include "Printing/PrinterMethodStore.h"
#include "Printing/USBPrinterBridge.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <optional>

// The probes of the system check and the sentences each outcome shows.
// Every probe takes what it reads through a small function, so tests hand
// in the real component they start (a printer tool, a camera simulator, a
// mock UPower) or a fixed value. GUI thread.
namespace SystemCheckProbes {

// What the printer check asks of the print side, for the main role.
struct PrinterQueries {
    std::function<PrinterConnectionMethod()> method;
    std::function<bool()> usbToolInstalled;
    std::function<QCoro::Task<USBPrinterBridge::Status>()> usbStatus;
    std::function<std::optional<QString>()> printerName;
    std::function<QCoro::Task<bool>()> isReachable;

    // The shared method store, printer store and USB bridge.
    static PrinterQueries system();
};

// The printer outcome for the connection method and whether the event
// prints (none: not known).
QCoro::Task<SystemCheckStatus> printer(PrinterQueries queries, std::optional<bool> printingRequired);

// "64% (Not Charging)"; a warning at 20 % or less off power; "Plugged In"
// without a battery.
SystemCheckStatus battery(const std::optional<PowerSource::Battery>& battery);
// The percentage shown: rounded half away from zero.
int roundedPercent(double percent);

SystemCheckStatus eventPasscode(const QString& settingsPasscode);
SystemCheckStatus dslrCamera(const std::optional<QString>& connectedCameraName);

// "Connected" when origin + "/login" gives any HTTP answer to a plain HEAD
// within `timeout`; none otherwise.
QCoro::Task<std::optional<QString>> currentConnectionKind(QUrl origin, std::chrono::milliseconds timeout);
SystemCheckStatus internet(const std::optional<QString>& connectionKind);

// Bytes free for the user on the volume of `folder`; none when unknown.
std::optional<qint64> freeStorageBytes(const QString& folder);
// The sizes of the regular files directly in `folder`, links not followed;
// 0 when it cannot be listed.
qint64 localCaptureStorageBytes(const QString& folder);
// "12.35GB free", "12.35GB free (0.50GB in captures)" or "Unknown".
QString freeStorageDescription(std::optional<qint64> freeBytes, qint64 captureBytes);
// An error below 10⁹ free bytes, ok with the description otherwise.
SystemCheckStatus storage(std::optional<qint64> freeBytes, qint64 captureBytes);

// printf-style text with numbers in the C locale (ties to even).
QString cFormat(const char* format, double a, double b = 0);

}  // namespace SystemCheckProbes
