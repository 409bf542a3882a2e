/*
 * Turns readings from the print side, battery, camera, network and disk into SystemCheckStatus
 * values, each with the sentence its row shows. Most checks are pure mappings from a value the
 * caller has already read; the network and storage checks come with their own readers, and the
 * printer check asks its questions as it goes. The asynchronous ones are coroutines that take
 * their arguments by value, so these outlive each wait. Only the capture sum keeps a result
 * between calls, in a cache behind a mutex.
 */
#include "SystemCheckProbes.h"

#include "Printing/PrinterStore.h"
#include "Service/HttpTransfer.h"
#include "Service/OfflineAssets.h"

#include <QFile>
#include <QMutex>

#include <QCoro/QCoroTask>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <locale.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <time.h>

namespace SystemCheckProbes {

PrinterQueries PrinterQueries::system() {
    return {
        [] { return PrinterMethodStore::shared().method(PrinterRole::main); },
        [] { return USBPrinterBridge::isInstalled(); },
        [] { return USBPrinterBridge::readStatus(); },
        [] { return PrinterStore::shared().printerName(PrinterRole::main); },
        [] { return PrinterStore::shared().isReachable(PrinterRole::main); },
    };
}

// The three-valued flag sets how serious a missing printer is: with true a failed lookup is an
// error, which blocks the start. When the flag is unknown it is a warning, except for a missing
// USB app, which is still an error. With false, a missing app or an unchosen printer counts as ok,
// while a chosen printer that does not answer still gives a warning.
QCoro::Task<SystemCheckStatus> printer(PrinterQueries queries, std::optional<bool> printingRequired) {
    const QString printingOff = QStringLiteral("Printing is off");
    if (queries.method() == PrinterConnectionMethod::usbD70) {
        if (!queries.usbToolInstalled()) {
            // An empty optional is not equal to false, so an unknown flag falls through to the
            // error below.
            if (printingRequired == false) co_return SystemCheckStatus::ok(printingOff);
            co_return SystemCheckStatus::error(
                QStringLiteral("The Vorquillane Printer app is not installed on this computer. Install it, or choose "
                               "AirPrint in the event's Printing settings."));
        }
        const USBPrinterBridge::Status status = co_await queries.usbStatus();
        if (status.found) {
            QString text = QStringLiteral("Connected (Mitsubishi D70 by USB)");
            if (status.printsLeft) text += QStringLiteral(" \u00B7 %1 prints left").arg(*status.printsLeft);
            co_return SystemCheckStatus::ok(text);
        }
        if (printingRequired == true) {
            co_return SystemCheckStatus::error(
                QStringLiteral("The Mitsubishi D70 was not found on USB \u2014 plug it in and switch it on."));
        }
        co_return SystemCheckStatus::warning(QStringLiteral("The Mitsubishi D70 was not found on USB"));
    }

    const std::optional<QString> name = queries.printerName();
    if (!name) {
        if (!printingRequired) co_return SystemCheckStatus::warning(QStringLiteral("Not Connected"));
        if (!*printingRequired) co_return SystemCheckStatus::ok(printingOff);
        co_return SystemCheckStatus::error(
            QStringLiteral("No printer connected \u2014 printing is on for this event. Choose the printer (AirPrint) "
                           "in the event's Printing settings."));
    }
    // Reached only with a chosen printer, so the wait for an answer is skipped when there is no
    // name to ask about.
    if (co_await queries.isReachable()) co_return SystemCheckStatus::ok(QStringLiteral("Connected (%1)").arg(*name));
    if (printingRequired == true) {
        co_return SystemCheckStatus::error(
            *name + QStringLiteral(" isn't responding \u2014 turn it on / connect it, or choose the printer again in "
                                   "the event's Printing settings."));
    }
    co_return SystemCheckStatus::warning(*name + QStringLiteral(" isn't responding"));
}

int roundedPercent(double percent) {
    // Clamping comes first, so 130 gives 100 and -5 gives 0. NaN passes through the clamp and has
    // no defined int value, so callers must filter it out, as battery() does.
    return int(std::round(std::clamp(percent, 0.0, 100.0)));
}

SystemCheckStatus battery(const std::optional<PowerSource::Battery>& battery) {
    if (!battery || std::isnan(battery->percent)) return SystemCheckStatus::ok(QStringLiteral("Plugged In"));
    const int percent = roundedPercent(battery->percent);
    const QString text = QStringLiteral("%1% (%2)")
                             .arg(percent)
                             .arg(battery->charging ? QStringLiteral("Charging") : QStringLiteral("Not Charging"));
    // Tests the rounded number, so state and text agree: 20.4 shows 20% and warns, 20.5 shows 21%
    // and does not.
    if (percent < 21 && !battery->charging) return SystemCheckStatus::warning(text);
    return SystemCheckStatus::ok(text);
}

SystemCheckStatus eventPasscode(const QString& settingsPasscode) {
    if (settingsPasscode.isEmpty()) return SystemCheckStatus::warning(QStringLiteral("Not Enabled"));
    return SystemCheckStatus::ok(QStringLiteral("Enabled"));
}

SystemCheckStatus dslrCamera(const std::optional<QString>& connectedCameraName) {
    if (connectedCameraName) return SystemCheckStatus::ok(QStringLiteral("Connected (%1)").arg(*connectedCameraName));
    return SystemCheckStatus::error(QStringLiteral("Not connected \u2014 connect the camera (USB) to start this event."));
}

QCoro::Task<std::optional<QString>> currentConnectionKind(QUrl origin, std::chrono::milliseconds timeout) {
    QUrl url = origin;
    // Appends to the origin's own path instead of replacing it: a path of "/api" becomes
    // "/api/login".
    url.setPath(url.path() + QStringLiteral("/login"));
    QNetworkRequest request(url);
    request.setRawHeader(OfflineAssets::plainHeader, "1");
    const HttpOutcome outcome =
        co_await sendHttpRequest(OfflineAssets::plainSession(), request, "HEAD", QByteArray(), timeout);
    // Only a negative status is refused; the class of the answer plays no part, because the
    // question is whether a server was reached, not whether the page is usable.
    if (outcome.failure || outcome.status < 0) co_return std::nullopt;
    co_return QStringLiteral("Connected");
}

SystemCheckStatus internet(const std::optional<QString>& connectionKind) {
    // An empty optional compares unequal, so no answer gives the warning. There is no error
    // outcome, so a missing connection alone does not block the start.
    if (connectionKind == QLatin1String("Connected")) return SystemCheckStatus::ok(QStringLiteral("Connected"));
    return SystemCheckStatus::warning(QStringLiteral("Not Connected"));
}

std::optional<qint64> freeStorageBytes(const QString& folder) {
    // What QStorageInfo::bytesAvailable() reads, without its walk of the
    // mount table on every pass.
    struct statvfs volume {};
    if (statvfs(QFile::encodeName(folder).constData(), &volume) != 0) return std::nullopt;
    // f_bavail leaves out blocks reserved for the superuser and is counted in units of f_frsize.
    // Both are widened before multiplying: 2,500,000 blocks of 4096 bytes are 10,240,000,000
    // bytes, too many for 32 bits.
    return qint64(volume.f_bavail) * qint64(volume.f_frsize);
}

namespace {

// The last sum, kept while the folder itself is unchanged. Captures arrive by
// rename and leave by removal, both of which touch the folder; a folder
// changed within the last two seconds is summed again (its time stamp may not
// yet tell two changes apart).
struct CaptureSum {
    QByteArray folder;
    // Device and inode tell apart a folder that was replaced by another at the same path.
    dev_t device = 0;
    ino_t inode = 0;
    struct timespec modified {};
    struct timespec changed {};
    qint64 bytes = 0;
};

bool sameTime(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

}  // namespace

qint64 localCaptureStorageBytes(const QString& folder) {
    // Guards `last` only. The folder is listed outside the lock, so two callers may both do the
    // sum, but neither waits for the other's disk work.
    static QMutex lock;
    static CaptureSum last;
    const QByteArray path = QFile::encodeName(folder);
    struct stat folderInfo {};
    if (stat(path.constData(), &folderInfo) != 0 || !S_ISDIR(folderInfo.st_mode)) return 0;
    struct timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    // Whole seconds are compared, so a difference of 2 is still unsettled and 3 is settled. A time
    // stamp in the future gives a negative difference, which also forces a new sum.
    const bool settled = now.tv_sec - folderInfo.st_mtim.tv_sec > 2 && now.tv_sec - folderInfo.st_ctim.tv_sec > 2;
    {
        const QMutexLocker locker(&lock);
        if (settled && last.folder == path && last.device == folderInfo.st_dev && last.inode == folderInfo.st_ino &&
            sameTime(last.modified, folderInfo.st_mtim) && sameTime(last.changed, folderInfo.st_ctim)) {
            return last.bytes;
        }
    }
    DIR* directory = opendir(path.constData());
    if (!directory) return 0;
    // The descriptor belongs to the directory stream; closedir() closes it, so it must not be
    // closed separately.
    const int descriptor = dirfd(directory);
    qint64 total = 0;
    while (const dirent* entry = readdir(directory)) {
        struct stat info {};
        // The entry itself: a link counts nothing, whatever it points at.
        if (fstatat(descriptor, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
        // Subfolders, "." and ".." are not regular files, so they add nothing and are not
        // descended into.
        if (S_ISREG(info.st_mode)) total += qint64(info.st_size);
    }
    closedir(directory);
    if (settled) {
        const QMutexLocker locker(&lock);
        // These time stamps were read before the listing. A capture that arrives during it moves
        // the folder's stamps on, so the next call finds a mismatch and sums again.
        last = {path, folderInfo.st_dev, folderInfo.st_ino, folderInfo.st_mtim, folderInfo.st_ctim, total};
    }
    return total;
}

QString cFormat(const char* format, double a, double b) {
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    // uselocale() switches this thread only, so other threads keep their number format. The
    // previous locale must be restored before returning, or later formatting on this thread would
    // change.
    const locale_t previous = uselocale(cLocale);
    char buffer[256];
    // A format that uses only `a` ignores the extra argument. Text beyond 255 bytes is cut off.
    std::snprintf(buffer, sizeof buffer, format, a, b);
    uselocale(previous);
    return QString::fromUtf8(buffer);
}

QString freeStorageDescription(std::optional<qint64> freeBytes, qint64 captureBytes) {
    if (!freeBytes) return QStringLiteral("Unknown");
    const double free = double(*freeBytes) / 1e9;
    const double captures = double(captureBytes) / 1e9;
    // Captures are named from 10,000,000 bytes up; 4,000,000 bytes would otherwise read "0.00GB in
    // captures".
    if (captures >= 0.01) return cFormat("%.2fGB free (%.2fGB in captures)", free, captures);
    return cFormat("%.2fGB free", free);
}

SystemCheckStatus storage(std::optional<qint64> freeBytes, qint64 captureBytes) {
    // Unknown free space is not an error and ends as ok with "Unknown". The limit is tested in
    // bytes, before rounding: 999,999,999 is an error although its text says 1.00 GB, and exactly
    // 1,000,000,000 passes.
    if (freeBytes && *freeBytes < 1000000000) {
        return SystemCheckStatus::error(cFormat("Only %.2f GB free \u2014 this device is full. Delete photos, videos "
                                                "or apps to free up space, then start.",
                                                double(*freeBytes) / 1e9));
    }
    return SystemCheckStatus::ok(freeStorageDescription(freeBytes, captureBytes));
}

}  // namespace SystemCheckProbes
