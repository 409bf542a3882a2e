/*
 * Prints pictures and reads the printer's status by running an external command-line tool. print()
 * and readStatus() find the tool and collect settings and limits first, then hand the blocking
 * work to a worker thread and await its result. A print passes through sheetPicture(), which lays
 * the picture out for the chosen paper, then a job folder, runBlocking() and outcomeOf(). A status
 * query runs the tool twice and parses the second output with statusOf(). The run limits are
 * shared between threads, so they are copied in and out under a mutex.
 */
#include "USBPrinterBridge.h"

#include "Core/AppPaths.h"
#include "Core/DebugLog.h"
#include "Core/UserDefaults.h"
#include "Core/UuidText.h"
#include "Media/PhotoExporter.h"
#include "Printing/PrintService.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QPainter>
#include <QProcess>
#include <QStringDecoder>
#include <QTransform>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>

namespace USBPrinterBridge {

namespace {

// Guards usbLimits: runBlocking() reads the limits on a worker thread while setRunLimits() may be
// called on another.
QMutex usbLimitsMutex;
RunLimits usbLimits;

// Finds the first line that begins with "INFO: " and the name, and returns the trimmed text after
// the next colon: "INFO: Model: ABC" gives "ABC" for "Model". The name is matched as a prefix, so
// a longer name that begins the same way would match too if its line came first. A missing line
// and a line without a colon both give an empty text.
QString usbLineValue(const QStringList& lines, const QString& name) {
    const QString prefix = QStringLiteral("INFO: ") + name;
    for (const QString& line : lines) {
        if (!line.startsWith(prefix)) continue;
        const qsizetype colon = line.indexOf(QLatin1Char(':'), prefix.size());
        if (colon < 0) return {};
        return line.mid(colon + 1).trimmed();
    }
    return {};
}

std::optional<int> usbPlainInteger(const QString& text) {
    if (text.isEmpty()) return std::nullopt;
    // toInt() alone would also accept a sign or surrounding spaces, so "+5" and " 5" are turned
    // away here. Digits that overflow an int, such as "2147483648", fail in toInt() below and give
    // nullopt as well.
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
    }
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

QStringList usbNonEmptyLines(const QString& output) {
    return output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

}  // namespace

void setRunLimits(RunLimits limits) {
    QMutexLocker lock(&usbLimitsMutex);
    usbLimits = limits;
}

RunLimits runLimits() {
    QMutexLocker lock(&usbLimitsMutex);
    return usbLimits;
}

QString settingsFilePath() {
    return AppPaths::applicationSupport() + QStringLiteral("/Vorquillane Printer/mitsubishi-d70dw.json");
}

std::optional<QString> helperURL() {
    // The path is read and checked on each call, so a changed setting or a deleted tool takes
    // effect with the next print or status query.
    const std::optional<QString> path = UserDefaults::standard().string(QLatin1String(toolPathKey));
    if (!path || path->isEmpty()) return std::nullopt;
    const QFileInfo info(*path);
    if (!info.isFile() || !info.isExecutable()) return std::nullopt;
    return info.absoluteFilePath();
}

bool isInstalled() { return helperURL().has_value(); }

const QList<PaperSize>& paperSizes() {
    // Ratios are the short side divided by the long side, so none exceeds 1. For the stacked
    // sheets the ratio is that of one half: 6x8 cut in two gives 4x6, hence 2/3. The 1/3 entries
    // let 2x6 strips match. A new stacked size also needs its sheet dimensions in sheetPicture().
    static const QList<PaperSize> sizes{
        {QStringLiteral("w288h432"), QStringLiteral("4x6"), {2.0 / 3.0, 1.0 / 3.0}, PaperSize::Layout::single},
        {QStringLiteral("w288h432-div2"), QStringLiteral("4x6 sheet cut in half (two 2x6 strips)"),
         {2.0 / 3.0, 1.0 / 3.0}, PaperSize::Layout::strips},
        {QStringLiteral("B7"), QStringLiteral("3.5x5"), {0.7}, PaperSize::Layout::single},
        {QStringLiteral("w360h504"), QStringLiteral("5x7"), {5.0 / 7.0}, PaperSize::Layout::single},
        {QStringLiteral("w360h504-div2"), QStringLiteral("5x7 sheet cut in half (two 3.5x5)"), {0.7},
         PaperSize::Layout::stacked},
        {QStringLiteral("w432h432"), QStringLiteral("6x6"), {1.0}, PaperSize::Layout::single},
        {QStringLiteral("w432h576"), QStringLiteral("6x8"), {0.75}, PaperSize::Layout::single},
        {QStringLiteral("w432h576-div2"), QStringLiteral("6x8 sheet cut in half (two 4x6)"), {2.0 / 3.0},
         PaperSize::Layout::stacked},
        {QStringLiteral("w432h612"), QStringLiteral("6x8.5"), {12.0 / 17.0}, PaperSize::Layout::single},
        {QStringLiteral("w432h648"), QStringLiteral("6x9"), {2.0 / 3.0, 1.0 / 3.0}, PaperSize::Layout::single},
    };
    return sizes;
}

QList<PaperSize> paperSizes(std::optional<double> ratio) {
    // Written as a negation so that NaN, like zero, a negative number or no ratio, gives the full
    // list.
    if (!ratio || !(*ratio > 0)) return paperSizes();
    QList<PaperSize> matching;
    for (const PaperSize& size : paperSizes()) {
        for (double r : size.ratios) {
            // The ratio may be given either way up, so the reciprocal is tried too. For 1.5, the
            // entry 2/3 matches through 1 / r = 1.5, while 0.7 does not: 1 / 0.7 is about 1.43,
            // more than 0.06 away. The break keeps a size with two fitting ratios from being
            // listed twice.
            if (std::abs(r - *ratio) < 0.06 || std::abs(1 / r - *ratio) < 0.06) {
                matching.append(size);
                break;
            }
        }
    }
    return matching;
}

QString label(const QString& pageSize) {
    for (const PaperSize& size : paperSizes()) {
        if (size.key == pageSize) return size.label;
    }
    // An unknown key is shown as it is, so a page size from the settings file that is not in the
    // table still has a label.
    return pageSize;
}

bool isKnownPageSize(const QString& key) {
    for (const PaperSize& size : paperSizes()) {
        if (size.key == key) return true;
    }
    return false;
}

QHash<QString, QString> savedSettings() {
    QFile file(settingsFilePath());
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    if (!document.isObject()) return {};
    const QJsonValue settings = document.object().value(QStringLiteral("settings"));
    if (!settings.isObject()) return {};
    QHash<QString, QString> values;
    const QJsonObject object = settings.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        // A single value that is not a text discards all settings, not just that entry; callers
        // then fall back on their defaults, as they do when the file is missing or is not valid
        // JSON.
        if (!it.value().isString()) return {};
        values.insert(it.key(), it.value().toString());
    }
    return values;
}

QList<QPair<QString, QString>> settingsSummary() {
    const QHash<QString, QString> settings = savedSettings();
    // The fallback page size matches the one in print(), so the summary names the paper that a
    // print without an explicit size would use. Change both together.
    return {{QStringLiteral("Paper size"), label(settings.value(QStringLiteral("PageSize"), QStringLiteral("w288h432")))},
            {QStringLiteral("Finish"), settings.value(QStringLiteral("StpLaminate"), QStringLiteral("Glossy"))},
            {QStringLiteral("Print quality"), settings.value(QStringLiteral("StpPrintSpeed"), QStringLiteral("Fine"))}};
}

QStringList printArguments(const QString& pageKey, const QHash<QString, QString>& settings, const QString& file) {
    QStringList arguments{QStringLiteral("--size"), pageKey};
    QStringList keys = settings.keys();
    // QHash has no fixed order; sorting gives the same settings the same command line each time.
    keys.sort();
    for (const QString& key : keys) {
        // The page size already went out with "--size", and the caller's choice may differ from
        // the saved one.
        if (key == QLatin1String("PageSize")) continue;
        const QString& value = settings.value(key);
        // One "KEY=VALUE" argument per setting: a key that holds "=" or a
        // line break could not be told apart from its value, so it stays out.
        if (key.isEmpty() || key.contains(QLatin1Char('=')) || key.contains(QLatin1Char('\n')) ||
            key.contains(QLatin1Char('\r')) || value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r'))) {
            DebugLog::log(QStringLiteral("DEBUG: USB print setting left out: not a plain key and value"));
            continue;
        }
        // A value may itself contain "=", since the first one ends the key. With StpLaminate set
        // to Glossy the arguments are "--size", the page key, "--opt", "StpLaminate=Glossy" and
        // finally the file.
        arguments << QStringLiteral("--opt") << key + QLatin1Char('=') + value;
    }
    arguments << file;
    return arguments;
}

// Maps the exit status: 0 is printed, 2 is unavailable and anything else is a failure. That
// includes the 5 that runBlocking() returns with empty output when a run does not start, crashes
// or times out, which leaves the general message in place.
Outcome outcomeOf(int status, const QString& output) {
    if (status == 0) return Outcome::printed();
    if (status == 2) return Outcome::unavailable();
    QString message = QStringLiteral("The printer reported a problem.");
    const QStringList lines = usbNonEmptyLines(output);
    // Searched from the end so that the last reported error wins: "ERROR: Paper jam" becomes
    // "Paper jam".
    for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
        if (it->startsWith(QLatin1String("ERROR"))) {
            message = QString(*it).remove(QStringLiteral("ERROR: "));
            break;
        }
    }
    return Outcome::failed(message);
}

// Expects the output of a status run that succeeded, which is why found is set without a check.
// Lines that are missing leave their fields empty.
Status statusOf(const QString& output) {
    const QStringList lines = usbNonEmptyLines(output);
    Status status;
    status.found = true;
    status.model = usbLineValue(lines, QStringLiteral("Model"));
    status.serial = usbLineValue(lines, QStringLiteral("Serial Number"));
    status.media = usbLineValue(lines, QStringLiteral("Lower Media Type")).remove(QStringLiteral(" (ff/02)"));
    QStringList state;
    for (const QString& part : {usbLineValue(lines, QStringLiteral("Power Status")),
                                usbLineValue(lines, QStringLiteral("Lower Mechanical Status"))}) {
        if (!part.isEmpty()) state.append(part);
    }
    status.state = state.join(QStringLiteral(", "));
    const QStringList remaining =
        usbLineValue(lines, QStringLiteral("Lower Prints Remaining")).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // "350/400" gives 350 left of 400. Without exactly two parts both counts stay unset, and a
    // part that is not plain digits, as in "350 / 400", leaves its own count unset.
    if (remaining.size() == 2) {
        status.printsLeft = usbPlainInteger(remaining.at(0));
        status.printsTotal = usbPlainInteger(remaining.at(1));
    }
    return status;
}

RunResult runBlocking(const QString& tool, const QStringList& arguments, std::chrono::milliseconds limit) {
    QProcess process;
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("HOME"), AppPaths::home());
    environment.insert(QStringLiteral("TMPDIR"), AppPaths::temporary());
    process.setProcessEnvironment(environment);
    // outcomeOf() looks for ERROR lines in one text, so both channels of the tool must end up
    // there.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setProgram(tool);
    process.setArguments(arguments);
    process.start(QIODevice::ReadOnly);
    if (!process.waitForStarted(5000)) return {5, {}};
    const qsizetype maximumOutput = runLimits().maximumOutput;
    // The limit starts once the tool is running; the wait of up to 5 s for the start comes on top
    // of it.
    const QDeadlineTimer deadline(limit);
    QByteArray output;
    // The second condition keeps reading after the tool has exited, so output still in the buffer
    // is not lost.
    while (process.state() != QProcess::NotRunning || process.bytesAvailable() > 0) {
        if (deadline.hasExpired()) {
            process.kill();
            process.waitForFinished(5000);
            DebugLog::log(QStringLiteral("DEBUG: USB printer tool stopped after its time limit"));
            // Output collected before the limit is dropped, so a timed-out print reports the
            // general message.
            return {5, {}};
        }
        // Waits in slices of at most 200 ms, so the deadline is checked again even if the tool
        // stays silent. The lower bound of 1 keeps a negative timeout, which would mean waiting
        // without end, out of the call.
        if (process.bytesAvailable() == 0) process.waitForReadyRead(int(std::clamp<qint64>(deadline.remainingTime(), 1, 200)));
        const QByteArray chunk = process.readAll();
        // Past the maximum the pipe is still drained and the bytes thrown away; if reading
        // stopped, the tool could block on a full pipe and run into its time limit.
        if (output.size() < maximumOutput) output.append(chunk.left(maximumOutput - output.size()));
        if (process.state() == QProcess::NotRunning && process.bytesAvailable() == 0) break;
    }
    process.waitForFinished(int(std::max<qint64>(deadline.remainingTime(), 1)));
    // After a crash the exit code has no meaning, so the run counts as status 5.
    if (process.exitStatus() != QProcess::NormalExit) return {5, {}};
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(output);
    // Output that is not valid UTF-8 is dropped as a whole, but the exit code still counts. The
    // check has to follow the conversion to QString above, which is what does the decoding.
    if (decoder.hasError()) text.clear();
    return {process.exitCode(), text};
}

// Draws the same picture twice, one above the other, on a white canvas with the proportions of the
// sheet. A null result means that no sheet could be made, and sheetPicture() then keeps the
// original JPEG.
QImage stackedPair(const QImage& picture, QSizeF sheet) {
    if (picture.isNull() || !(sheet.width() > 0 && sheet.height() > 0)) return {};
    // The picture's long side becomes the canvas width, since each half lies landscape. An
    // 1800x1200 picture on a 6x8 sheet gives a canvas of 1800 by 8 * 1800 / 6 = 2400, with two
    // slots of 1800x1200 and a scale of 1.
    const qint64 width = std::max(picture.width(), picture.height());
    const double canvasHeight = std::round(sheet.height() * double(width) / sheet.width());
    // At least one pixel for each half, and an upper bound that is checked before the conversion
    // to an integer.
    if (!(canvasHeight >= 2 && canvasHeight <= double(PrintCanvas::maximumPixels))) return {};
    QImage canvas = PrintCanvas::make(width, qint64(canvasHeight));
    if (canvas.isNull()) return {};
    canvas.fill(Qt::white);
    const bool portrait = picture.width() < picture.height();
    // A portrait picture lies landscape in its slot: a quarter turn anticlockwise.
    const QImage placed = portrait ? picture.transformed(QTransform().rotate(-90)) : picture;
    const double slotWidth = double(width);
    const double slotHeight = canvasHeight / 2;
    // The smaller factor fits the whole picture into its slot without cropping; the drawing below
    // centres it, and what remains stays white.
    const double scale = std::min(slotWidth / placed.width(), slotHeight / placed.height());
    const QSizeF drawn(placed.width() * scale, placed.height() * scale);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (double top : {slotHeight, 0.0}) {   // the lower half, then the upper one
        painter.drawImage(QRectF((slotWidth - drawn.width()) / 2, top + (slotHeight - drawn.height()) / 2,
                                 drawn.width(), drawn.height()),
                          placed);
    }
    painter.end();
    return canvas;
}

// Returns the JPEG to send for this paper. Whatever goes wrong on the way, from an unreadable
// picture to a failed encoding, the original bytes come back, so the print goes ahead with the
// picture as it was given.
QByteArray sheetPicture(const QByteArray& jpeg, QSizeF imageSize, const QString& pageSize) {
    if (!(imageSize.width() > 0 && imageSize.height() > 0)) return jpeg;
    const QImage image = QImage::fromData(jpeg);
    if (image.isNull()) return jpeg;
    for (const PaperSize& size : paperSizes()) {
        if (size.key != pageSize || size.layout != PaperSize::Layout::stacked) continue;
        // Only two sizes in paperSizes() are stacked, so what is not the 5x7 sheet is the 6x8 one.
        const QSizeF sheet = pageSize == QLatin1String("w360h504-div2") ? QSizeF(5, 7) : QSizeF(6, 8);
        const QImage pair = stackedPair(image, sheet);
        if (pair.isNull()) return jpeg;
        return PhotoExporter::jpegData(pair, 0.95).value_or(jpeg);
    }
    const double ratio = imageSize.width() / imageSize.height();
    // Only strip-like pictures are doubled: 2x6 has a ratio of 0.33 and qualifies, while 4x6 with
    // 0.67 is sent unchanged. The ratio comes from imageSize, not from the pixels.
    if (!(ratio < 0.4 || ratio > 2.5)) return jpeg;
    const std::optional<PrintPicture> doubled = PrintService::doubledStrip(PrintPicture{image, imageSize});
    if (!doubled) return jpeg;
    return PhotoExporter::jpegData(doubled->image, 0.95).value_or(jpeg);
}

namespace {

// One whole print on a worker thread: sheet picture, job folder, tool run.
Outcome usbPrintJob(QString tool, QByteArray jpegData, QSizeF imageSize, QString pageKey,
                    QHash<QString, QString> settings, std::chrono::milliseconds limit, QString temporary) {
    const QByteArray sheet = sheetPicture(jpegData, imageSize, pageKey);
    const QString folder = temporary + QStringLiteral("/vorquillane-usb-") + uuidText(QUuid::createUuid());
    // The folder is restricted to its owner before the picture is written into it.
    if (!QDir().mkpath(folder) ||
        !QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)) {
        QDir(folder).removeRecursively();
        DebugLog::log(QStringLiteral("DEBUG: USB print job folder could not be made"));
        return Outcome::unavailable();
    }
    const QString file = folder + QStringLiteral("/print.jpg");
    QFile picture(file);
    // NewOnly refuses a file that already exists. The flush belongs to the test because write()
    // may only fill a buffer, and a full disk can show up as late as that.
    const bool written = picture.open(QIODevice::WriteOnly | QIODevice::NewOnly) &&
                         picture.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) &&
                         picture.write(sheet) == sheet.size() && picture.flush();
    picture.close();
    if (!written) {
        QDir(folder).removeRecursively();
        DebugLog::log(QStringLiteral("DEBUG: USB print picture could not be written"));
        return Outcome::unavailable();
    }
    const RunResult run = runBlocking(tool, printArguments(pageKey, settings, file), limit);
    // The run has ended by now, so the tool no longer needs the picture.
    QDir(folder).removeRecursively();
    return outcomeOf(run.status, run.output);
}

Status usbStatusQuery(QString tool, std::chrono::milliseconds limit) {
    // The limit applies to each of the two runs, so a query can take about twice as long. A failed
    // "--list" means no printer was found; a failed "--status" after it still reports the printer
    // as found, with no details.
    if (runBlocking(tool, {QStringLiteral("--list")}, limit).status != 0) return Status{};
    const RunResult status = runBlocking(tool, {QStringLiteral("--status")}, limit);
    if (status.status != 0) return Status{true, {}, {}, {}, {}, std::nullopt, std::nullopt};
    return statusOf(status.output);
}

}  // namespace

// The coroutines only start the work and await it: no lambdas or temporaries
// live across their suspension points (g++ 12 mishandles those).
QCoro::Task<Outcome> print(QByteArray jpegData, QSizeF imageSize, std::optional<QString> pageSize) {
    const std::optional<QString> tool = helperURL();
    if (!tool) co_return Outcome::unavailable();
    const QHash<QString, QString> settings = savedSettings();
    // The caller's size comes first, then the saved one, then 4x6.
    const QString pageKey = pageSize.value_or(settings.value(QStringLiteral("PageSize"), QStringLiteral("w288h432")));
    // The worker gets its own copies of all arguments, so later changes to the settings do not
    // reach a print that is under way.
    QFuture<Outcome> printing = QtConcurrent::run(usbPrintJob, *tool, jpegData, imageSize, pageKey, settings,
                                                  runLimits().print, AppPaths::temporary());
    const Outcome outcome = co_await printing;
    co_return outcome;
}

QCoro::Task<Status> readStatus() {
    const std::optional<QString> tool = helperURL();
    if (!tool) co_return Status{};
    QFuture<Status> querying = QtConcurrent::run(usbStatusQuery, *tool, runLimits().status);
    const Status status = co_await querying;
    co_return status;
}

}  // namespace USBPrinterBridge
