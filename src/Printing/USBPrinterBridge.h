#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

class QImage;

namespace QCoro {
template <typename T> class Task;
}

// Prints on the Mitsubishi CP-D70DW through the companion tool
// "vorquillane-print-d70", and reads the tool's settings file.
//
// The tool is the file named by the user default "usbPrinterToolPath"; it
// counts when it is an executable file. Its settings are the JSON file
// "<XDG data home>/Vorquillane Printer/mitsubishi-d70dw.json", whose
// "settings" object of texts is passed to every print as "--opt KEY=VALUE"
// (keys in ascending order, "PageSize" left out; a key or value holding
// "=" in a key, or a line break, is not passed on).
//
// Each run gets only HOME and TMPDIR, its output and errors on one pipe
// (read up to 4 MiB), and a time limit: 120 s for a print, 20 s for a status
// query; a run over its limit is killed and counts as not started (status 5).
// A print writes the picture as "print.jpg" (0600) into its own job folder
// "vorquillane-usb-<UUID>" (0700) in the temporary folder, removed after the
// run. Tool runs happen on worker threads; callers await them.
namespace USBPrinterBridge {

inline constexpr const char* toolPathKey = "usbPrinterToolPath";

struct Status {
    bool found = false;
    QString model;
    QString serial;
    QString state;
    QString media;
    std::optional<int> printsLeft;
    std::optional<int> printsTotal;
    bool operator==(const Status&) const = default;
};

struct Outcome {
    enum class Kind { printed, unavailable, failed };
    Kind kind = Kind::printed;
    QString message;   // for failed

    static Outcome printed() { return {Kind::printed, {}}; }
    static Outcome unavailable() { return {Kind::unavailable, {}}; }
    static Outcome failed(QString message) { return {Kind::failed, std::move(message)}; }
    bool operator==(const Outcome&) const = default;
};

struct PaperSize {
    enum class Layout { single, strips, stacked };
    QString key;
    QString label;
    QList<double> ratios;
    Layout layout = Layout::single;
};

struct RunLimits {
    std::chrono::milliseconds print{120000};
    std::chrono::milliseconds status{20000};
    qsizetype maximumOutput = 4 * 1024 * 1024;
};
// Tests shorten them.
void setRunLimits(RunLimits limits);
RunLimits runLimits();

QString settingsFilePath();
// The tool's path when it is an executable file.
std::optional<QString> helperURL();
bool isInstalled();

QCoro::Task<Outcome> print(QByteArray jpegData, QSizeF imageSize, std::optional<QString> pageSize);
QCoro::Task<Status> readStatus();

const QList<PaperSize>& paperSizes();
QList<PaperSize> paperSizes(std::optional<double> ratio);
QString label(const QString& pageSize);
bool isKnownPageSize(const QString& key);
QList<QPair<QString, QString>> settingsSummary();

// ---- Steps, for tests ----
struct RunResult {
    int status = 5;
    QString output;
};
// Blocking: one run of the tool with the two-variable environment.
RunResult runBlocking(const QString& tool, const QStringList& arguments, std::chrono::milliseconds limit);
QHash<QString, QString> savedSettings();
QStringList printArguments(const QString& pageKey, const QHash<QString, QString>& settings, const QString& file);
Outcome outcomeOf(int status, const QString& output);
Status statusOf(const QString& output);
QByteArray sheetPicture(const QByteArray& jpeg, QSizeF imageSize, const QString& pageSize);
QImage stackedPair(const QImage& picture, QSizeF sheet);

}  // namespace USBPrinterBridge
