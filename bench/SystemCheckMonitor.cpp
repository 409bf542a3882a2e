// One monitoring pass of the system check while it is on screen (the
// printer, DSLR camera and storage items asked again and compared), with a
// thousand captures waiting in PendingUploads: target at most 2 ms of
// GUI-thread (CPU) time per pass. The printer is an AirPrint one with none
// chosen and the camera's name is read from memory, so nothing is awaited:
// the figure is the pass's own work on that thread. The pending files' sizes
// are summed on a worker, again only when the queue's folder changed; the
// second row measures a pass right after a capture arrived.

#include "BenchTable.h"
#include "Operator/SystemCheckModel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QCoro/QCoroTask>
#include <QThread>
#include <benchmark/benchmark.h>

namespace {

void runMonitoringPasses(benchmark::State& state, bool captureArriving) {
    QTemporaryDir home;
    const QString pending = home.filePath(QStringLiteral("PendingUploads"));
    QDir().mkpath(pending);
    const QByteArray bytes(4096, 'j');
    for (int i = 0; i < 1000; ++i) {
        QFile file(pending + QStringLiteral("/%1.jpg").arg(i));
        if (!file.open(QIODevice::WriteOnly)) {
            state.SkipWithError("cannot write the pending files");
            return;
        }
        file.write(bytes);
    }
    // A queue that is not being written to (its folder unchanged for a few
    // seconds), as between two captures.
    QThread::sleep(3);
    SystemCheckModel::Probes probes;
    probes.printer = [](std::optional<bool> required) {
        SystemCheckProbes::PrinterQueries queries = SystemCheckProbes::PrinterQueries::system();
        queries.method = [] { return PrinterConnectionMethod::airPrint; };
        queries.printerName = [] { return std::optional<QString>(); };
        return SystemCheckProbes::printer(queries, required);
    };
    probes.dslrCameraName = [] { return std::optional<QString>(QStringLiteral("Canon EOS 90D")); };
    probes.localCaptureStorageBytes = [pending] { return SystemCheckProbes::localCaptureStorageBytes(pending); };
    probes.freeStorageBytes = [path = home.path()] { return SystemCheckProbes::freeStorageBytes(path); };
    SystemCheckModel model({SystemCheckTiming{}, probes});
    model.setEvent(SystemCheckModel::Event{QStringLiteral("Bench"), QStringLiteral("DSLR"), std::nullopt, QString()});
    int arrived = 0;
    for (auto _ : state) {
        if (captureArriving) {
            state.PauseTiming();
            QFile file(pending + QStringLiteral("/new-%1.jpg").arg(arrived++));
            if (file.open(QIODevice::WriteOnly)) file.write(bytes);
            state.ResumeTiming();
        }
        QCoro::waitFor(model.monitoringPass());
    }
    state.counters["pending_bytes"] = double(SystemCheckProbes::localCaptureStorageBytes(pending));
    state.SetLabel("target <= 2 ms GUI-thread (CPU) time per pass, 1000 pending files");
}
void BM_MonitoringPass(benchmark::State& state) { runMonitoringPasses(state, false); }
void BM_MonitoringPassAfterCapture(benchmark::State& state) { runMonitoringPasses(state, true); }
BENCHMARK(BM_MonitoringPass)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MonitoringPassAfterCapture)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    return BenchTable::run(argc, argv,
                           {{"System check monitoring pass, GUI-thread time", BenchTable::Figure::cpuTime("BM_MonitoringPass"),
                             std::nullopt, "", "ms", BenchTable::atMost(2)},
                            {"System check monitoring pass after a new capture, GUI-thread time",
                             BenchTable::Figure::cpuTime("BM_MonitoringPassAfterCapture"), std::nullopt, "", "ms",
                             BenchTable::atMost(2)}});
}
