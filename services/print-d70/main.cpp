// vorquillane-print-d70: a stand-in for the companion tool that drives a
// Mitsubishi CP-D70DW on USB, with the same command line:
//   --size PAGE [--opt KEY=VALUE]... FILE   print FILE (0 printed, 2 no printer, else failed)
//   --list                                   0 when a printer is connected
//   --status                                 "INFO: <name>: <value>" lines
//
// It runs with a cleared environment (HOME and TMPDIR only), so the printer
// it pretends to drive is described by a scenario file under its home,
// "$HOME/vorquillane-print-d70/scenario.json"; without one it is a connected,
// idle printer that prints. Keys (all optional):
//   "connected"  Boolean, true
//   "exitCode"   the print's exit status, 0
//   "lines"      texts the print writes, one a line (after its own INFO lines)
//   "garbage"    Boolean: the print writes bytes that are not UTF-8
//   "hangSeconds" a print sleeps this long before it ends
//   "statusHangSeconds" --list and --status sleep this long before answering
//   "model", "serial", "power", "mechanical", "media", "remaining"
// Every call appends its arguments as one JSON array line to
// "$HOME/vorquillane-print-d70/calls.jsonl", and each printed file is kept as
// "$HOME/vorquillane-print-d70/received/<n>.jpg".

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QThread>

#include <cstdio>

namespace {

QString toolFolder() { return qEnvironmentVariable("HOME") + QStringLiteral("/vorquillane-print-d70"); }

QJsonObject scenario() {
    QFile file(toolFolder() + QStringLiteral("/scenario.json"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

void say(const QString& line) {
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

void logCall(const QStringList& arguments) {
    QDir().mkpath(toolFolder());
    QFile log(toolFolder() + QStringLiteral("/calls.jsonl"));
    if (!log.open(QIODevice::Append)) return;
    log.write(QJsonDocument(QJsonArray::fromStringList(arguments)).toJson(QJsonDocument::Compact) + '\n');
}

int keepReceived(const QString& path) {
    const QString folder = toolFolder() + QStringLiteral("/received");
    QDir().mkpath(folder);
    const int number = int(QDir(folder).entryList(QDir::Files).size()) + 1;
    return QFile::copy(path, folder + QStringLiteral("/%1.jpg").arg(number)) ? number : 0;
}

int status(const QJsonObject& printer) {
    say(QStringLiteral("INFO: Model: ") + printer.value(QStringLiteral("model")).toString(QStringLiteral("Mitsubishi CP-D70DW")));
    say(QStringLiteral("INFO: Serial Number: ") + printer.value(QStringLiteral("serial")).toString(QStringLiteral("D70-000123")));
    say(QStringLiteral("INFO: Power Status: ") + printer.value(QStringLiteral("power")).toString(QStringLiteral("Awake")));
    say(QStringLiteral("INFO: Lower Mechanical Status: ") + printer.value(QStringLiteral("mechanical")).toString(QStringLiteral("Idle")));
    say(QStringLiteral("INFO: Lower Media Type: ") + printer.value(QStringLiteral("media")).toString(QStringLiteral("6x9 (ff/02)")));
    say(QStringLiteral("INFO: Lower Prints Remaining:  ") + printer.value(QStringLiteral("remaining")).toString(QStringLiteral("047/050")));
    return 0;
}

int print(const QJsonObject& printer, const QStringList& arguments) {
    // --size PAGE, pairs of --opt KEY=VALUE, then the file.
    if (arguments.size() < 3 || arguments.at(0) != QLatin1String("--size") || (arguments.size() - 3) % 2 != 0) {
        say(QStringLiteral("ERROR: Usage: --size PAGE [--opt KEY=VALUE]... FILE"));
        return 1;
    }
    for (qsizetype i = 2; i + 1 < arguments.size(); i += 2) {
        if (arguments.at(i) != QLatin1String("--opt") || !arguments.at(i + 1).contains(QLatin1Char('='))) {
            say(QStringLiteral("ERROR: Bad option: ") + arguments.at(i));
            return 1;
        }
    }
    const QString file = arguments.last();
    if (!QFile::exists(file)) {
        say(QStringLiteral("ERROR: Cannot open ") + file);
        return 1;
    }
    if (!printer.value(QStringLiteral("connected")).toBool(true)) {
        say(QStringLiteral("ERROR: No matching printers found!"));
        return 2;
    }
    const int hang = printer.value(QStringLiteral("hangSeconds")).toInt(0);
    if (hang > 0) QThread::sleep(unsigned(hang));
    say(QStringLiteral("INFO: Printing page size ") + arguments.at(1));
    if (printer.value(QStringLiteral("garbage")).toBool(false)) {
        std::fwrite("\xff\xfe\xc3(\x80\n", 1, 6, stdout);
        std::fflush(stdout);
    }
    for (const QJsonValue line : printer.value(QStringLiteral("lines")).toArray()) say(line.toString());
    const int exitCode = printer.value(QStringLiteral("exitCode")).toInt(0);
    if (exitCode == 0) {
        const int kept = keepReceived(file);
        say(QStringLiteral("INFO: Print complete (%1)").arg(kept));
    }
    return exitCode;
}

}  // namespace

int main(int argc, char** argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    logCall(arguments);
    const QJsonObject printer = scenario();
    const bool query = arguments == QStringList{QStringLiteral("--list")} || arguments == QStringList{QStringLiteral("--status")};
    if (query && printer.value(QStringLiteral("statusHangSeconds")).toDouble(0) > 0)
        QThread::msleep(unsigned(printer.value(QStringLiteral("statusHangSeconds")).toDouble() * 1000));
    if (arguments == QStringList{QStringLiteral("--list")}) {
        if (!printer.value(QStringLiteral("connected")).toBool(true)) return 1;
        say(QStringLiteral("INFO: Mitsubishi CP-D70DW at usb 001:004"));
        return 0;
    }
    if (arguments == QStringList{QStringLiteral("--status")}) {
        if (!printer.value(QStringLiteral("connected")).toBool(true)) return 1;
        return status(printer);
    }
    return print(printer, arguments);
}
