// The printing tab's printer setup:
// - every derivation of PrintSetupRules for 50 templates and 200 paper
//   formats (target at most 200 us);
// - the role task (re-detect the capabilities, then load the status) of the
//   lab's PPD queue against `ipptool get-printer-attributes` plus
//   `curl <queue>.ppd` in the same run (target at most 1.5x);
// - the status page rendered offscreen (target at most 100 ms), and the
//   resident size after the page is handed off and released (within 1 MB of
//   before).

#include "BenchTable.h"
#include "Core/UserDefaults.h"
#include "Platform/SystemPrinters.h"
#include "PrinterLab.h"
#include "Printing/PrinterStore.h"
#include "Settings/EventPrintingSettingsTabModel.h"
#include "Settings/PrintSetupRules.h"
#include "Settings/PrinterStatusPageRenderer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlEngine>

#include <QCoro/QCoroTask>
#include <benchmark/benchmark.h>

#include <malloc.h>

namespace {

// Benchmark functions receive only the state, so main passes them its local lab and engine through
// these pointers. They are valid only while main runs.
PrinterLab* setupBenchLab = nullptr;
QQmlEngine* setupBenchEngine = nullptr;
// Set by BM_StatusPageRender. It stays at -1 when that benchmark did not run, for example because
// of a filter, and the growth row then gets no figure.
double releasedGrowthMB = -1;

// Turns the event loop in slices of up to 5 ms until done() holds or the limit passes. It does not
// report which of the two happened, so the caller has to check.
void spinUntil(const std::function<bool()>& done, int limitMs = 30000) {
    const QDeadlineTimer deadline(limitMs);
    while (!done() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

QList<RemoteTemplate> benchTemplates() {
    QList<RemoteTemplate> templates;
    for (int i = 0; i < 50; ++i) {
        RemoteTemplate t;
        t.id = QStringLiteral("tpl-%1").arg(i);
        t.name = QStringLiteral("Template %1").arg(i);
        // The two remainders mix four sizes, 600 or 1200 wide by 1200 or 1800 high, and so four
        // aspect ratios: 1/3, 1/2, 2/3 and 1.
        t.width = i % 3 == 0 ? 600 : 1200;
        t.height = i % 5 == 0 ? 1200 : 1800;
        // Two columns by two rows: s = 0 to 3 lands at (50, 60), (650, 60), (50, 820) and (650,
        // 820). The last argument, s / 2, is the same for both slots of a row.
        for (int s = 0; s < 4; ++s)
            t.elements.append(RemoteTemplateElement::newPhotoSlot(s % 2 ? 650 : 50, 60 + 760 * (s / 2), 500, 700, s / 2));
        templates.append(t);
    }
    return templates;
}

QList<PrinterMediaOption> benchMedia() {
    QList<PrinterMediaOption> media;
    // Twenty widths by ten heights, so no two formats have the same size. For i = 45 the width is
    // 144 + 5 * 18 = 234 and the height 288 + 2 * 36 = 360, named "w234h360-45".
    for (int i = 0; i < 200; ++i) {
        const double width = 144 + (i % 20) * 18;
        const double height = 288 + (i / 20) * 36;
        media.append({QStringLiteral("w%1h%2-%3").arg(width).arg(height).arg(i), QStringLiteral("Format %1").arg(i),
                      width, height});
    }
    return media;
}

// Templates and formats are built outside the loop, so an iteration times the rules alone.
// DoNotOptimize keeps the compiler from dropping results that nobody reads.
void BM_SetupRules(benchmark::State& state) {
    const QList<RemoteTemplate> templates = benchTemplates();
    PrinterCapabilities caps;
    caps.mediaOptions = benchMedia();
    caps.source = PrinterCapabilitiesSource::cupsPPD;
    for (auto _ : state) {
        const QList<double> targets = PrintSetupRules::targetAspectRatios(templates);
        benchmark::DoNotOptimize(PrintSetupRules::matchingMediaOptions(caps.mediaOptions, targets));
        // The costly part by count: mediaOptions gets the full list of 200 formats once for each
        // of the 50 templates.
        for (const RemoteTemplate& design : templates)
            benchmark::DoNotOptimize(PrintSetupRules::mediaOptions(caps.mediaOptions, PrintSetupRules::aspect(design)));
        benchmark::DoNotOptimize(PrintSetupRules::stripTemplates(templates));
        benchmark::DoNotOptimize(PrintSetupRules::printerSupportsStripCut(caps.mediaOptions));
        benchmark::DoNotOptimize(PrintSetupRules::cutSupportWarning(templates, caps, false));
    }
}

// The role task's two steps, as the tab runs them.
QCoro::Task<void> runRoleSteps(EventPrintingSettingsTabModel* model, bool* done) {
    // The status load starts only when detection has finished, so the measured time is the sum of
    // both. The flag is set last, and seeing it true means that both steps have ended.
    QCoro::Task<void> detection = model->redetectCapabilities();
    co_await detection;
    QCoro::Task<void> status = model->loadPrinterStatus();
    co_await status;
    *done = true;
}

void BM_RoleTask(benchmark::State& state) {
    // The queue is saved as the main printer before the model is made, so the role is already in
    // the store when the model starts.
    PrinterStore::shared().save(PrinterLab::ppdQueue(), std::nullopt, PrinterRole::main);
    EventPrintingSettingsTabModel model;
    for (auto _ : state) {
        bool done = false;
        // The returned task is not kept: QCoro starts a coroutine at once and lets it run on
        // without its task object. Its progress then comes from the event loop that spinUntil
        // turns.
        runRoleSteps(&model, &done);
        spinUntil([&] { return done; });
        if (!model.hasStatus()) state.SkipWithError("no status");
    }
}

void BM_IpptoolAndCurl(benchmark::State& state) {
    const QUrl queue = setupBenchLab->queueURL(PrinterLab::ppdQueue());
    QString ippURI = queue.toString();
    // ipptool gets the queue under the ipp scheme, while curl keeps the http address with ".ppd"
    // added.
    ippURI.replace(QStringLiteral("http://"), QStringLiteral("ipp://"));
    for (auto _ : state) {
        QProcess ipptool;
        ipptool.start(QStringLiteral("ipptool"),
                      {QStringLiteral("-T"), QStringLiteral("5"), ippURI, QStringLiteral("get-printer-attributes.test")});
        // Started before ipptool is waited for, so the two run side by side and the iteration
        // lasts about as long as the slower one, not as long as both together.
        QProcess curl;
        // With -f curl exits with an error on an HTTP failure, so a missing PPD is not timed as a
        // success.
        curl.start(QStringLiteral("curl"), {QStringLiteral("-sf"), QStringLiteral("-o"), QStringLiteral("/dev/null"),
                                            queue.toString() + QStringLiteral(".ppd")});
        // The order matters: an exit code means something only after its process has finished, and
        // || evaluates from left to right. A tool that cannot be started fails here too.
        if (!ipptool.waitForFinished(10000) || ipptool.exitCode() != 0 || !curl.waitForFinished(10000) ||
            curl.exitCode() != 0)
            state.SkipWithError("ipptool or curl failed");
    }
}

// Resident size in kB from /proc, or -1 when it cannot be read.
qint64 residentKB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLongLong();
    return -1;
}

void BM_StatusPageRender(benchmark::State& state) {
    PrinterStatusInfo status;
    status.state = QStringLiteral("idle");
    status.makeAndModel = QStringLiteral("Mitsubishi CP-D70DW");
    status.serial = QStringLiteral("D70-000123");
    status.markerNames = {QStringLiteral("Ribbon")};
    status.markerLevels = {40};
    const QVariantMap fields = EventPrintingSettingsTabModel::statusPageFields(
        QStringLiteral("Studio"), status, PrinterRole::main, QDateTime::currentDateTime());
    // One page first: the module's types and the typefaces are loaded once.
    benchmark::DoNotOptimize(PrinterStatusPageRenderer::render(setupBenchEngine, fields));
    // Hands freed heap pages back to the system. Without this, memory that the allocator merely
    // keeps for reuse would count as resident, so it is done before both readings.
    malloc_trim(0);
    const qint64 before = residentKB();
    for (auto _ : state) {
        // The image goes out of scope at the end of each iteration, so whatever growth remains
        // afterwards is memory that outlived its page.
        QImage page = PrinterStatusPageRenderer::render(setupBenchEngine, fields);
        // A null image has size 0 x 0, so this catches a failed render as well as a wrong size.
        if (page.size() != QSize(1200, 1800)) state.SkipWithError("no page");
        benchmark::DoNotOptimize(page.constBits());
    }
    malloc_trim(0);
    // From kB to MB: 512 kB more than before gives 0.5.
    releasedGrowthMB = double(residentKB() - before) / 1024.0;
}

}  // namespace

BENCHMARK(BM_SetupRules)->Unit(benchmark::kMicrosecond);
// Wall time is needed here and for the peer below: the work waits for a print server or for child
// processes, and this thread's CPU time would miss nearly all of it.
BENCHMARK(BM_RoleTask)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_IpptoolAndCurl)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
// Twenty timed pages and the warm-up page make the 21 named in the growth row.
BENCHMARK(BM_StatusPageRender)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    // Created before any benchmark runs and destroyed when main returns, so the queue exists for
    // the whole run.
    PrinterLab lab(PrinterLab::Options{.bonjour = false, .cups = true, .keepDocuments = false});
    setupBenchLab = &lab;
    // Points the CUPS server setting at the lab. It is removed again before main returns, so that
    // the setting does not outlast the server it names.
    if (lab.isRunning())
        UserDefaults::standard().setValue(QLatin1String(SystemPrinters::cupsServerKey), lab.cupsServer());
    // Made after the application object, which a QML engine needs.
    QQmlEngine engine;
    setupBenchEngine = &engine;
    const int result = BenchTable::run(
        argc, argv,
        {{"Printing setup: all derivations, 50 templates x 200 formats", {"BM_SetupRules"}, std::nullopt, "", "us",
          BenchTable::atMost(200)},
         {"Printing setup: role task (re-detect + status) on the PPD queue", {"BM_RoleTask"},
          BenchTable::Figure("BM_IpptoolAndCurl"), "ipptool + curl", "ms",
          BenchTable::ratioAtMost(1.5)},
         {"Printing setup: status page render, offscreen", {"BM_StatusPageRender"}, std::nullopt,
          "", "ms", BenchTable::atMost(100)}});
    // Printed by hand after the run, because the growth is a plain variable and not a benchmark's
    // time, and it has its value only once the render benchmark has finished.
    BenchTable::printRow("Printing setup: resident growth after 21 status pages", releasedGrowthMB >= 0 ?
                         std::optional<double>(releasedGrowthMB) : std::nullopt, std::nullopt, "", "MB",
                         BenchTable::atMost(1.0));
    UserDefaults::standard().remove(QLatin1String(SystemPrinters::cupsServerKey));
    return result;
}
