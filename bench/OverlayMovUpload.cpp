// A 500 MB MOV picked in an overlay row (`OverlayManagerRowModel::uploadFile`)
// and uploaded through the event store to the stand-in booth service over
// loopback HTTP, against curl sending the same file to the same route with
// the same headers (`--data-binary @file`) in the same run.
// Targets: at most 1.3 times curl's time; the process's peak RSS during one
// upload at most 32 MB above what it was before.
//
// The stand-in keeps event videos up to 100 MiB: it reads the whole 500 MB
// body and then refuses it (413), for curl and for the row alike, so both
// figures are the time for the whole body to reach the service and its
// answer to come back. The movie is a sparse file (an MP4 box, then zeros),
// made once in the bench's temp folder and sent by every iteration.
//
// The event store reads its token from the keyring: scripts/bench runs this
// inside a private D-Bus session with an unlocked keyring.

#include "BenchTable.h"
#include "CurlRun.h"
#include "DemoBoothService.h"
#include "ProcessMemory.h"
#include "Content/OverlayManagerRowModel.h"
#include "Service/APIClient.h"
#include "Service/APIError.h"
#include "Service/EventStore.h"

#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <QCoro/QCoroTask>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

constexpr qint64 movieSize = 500 * 1000 * 1000;

struct OverlayUploadFixture {
    QTemporaryDir home;
    QTemporaryDir files;
    DemoBoothService service{QStringLiteral("BENCH-OVERLAY-MOV")};
    QString movie;
    bool ready = false;
    std::string failure;

    OverlayUploadFixture() {
        failure = service.becomeTheDevice(home);
        if (!failure.empty()) return;
        movie = files.filePath(QStringLiteral("Bench overlay.mov"));
        QFile file(movie);
        if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray("\0\0\0\x14" "ftypqt  \0\0\0\0qt  ", 20)) != 20 ||
            !file.resize(movieSize)) {
            failure = "cannot write the movie";
            return;
        }
        ready = true;
    }
};

OverlayUploadFixture& overlayFixture() {
    static OverlayUploadFixture instance;
    return instance;
}

void BM_OverlayRowMov500MB(benchmark::State& state) {
    OverlayUploadFixture& f = overlayFixture();
    if (!f.ready) {
        state.SkipWithError(f.failure.c_str());
        return;
    }
    APIClient client(QUrl(f.service.origin + QStringLiteral("/api/v1")));
    EventStore store(EventStore::Options{.client = &client});
    // The service's own answer, told from a failure to reach it.
    bool answered = false;
    OverlayManagerRowModel::Setup setup;
    setup.type = QStringLiteral("video");
    setup.animated = true;
    setup.upload = [&store, &answered](UploadBody data, QString mimeType, std::optional<QString> fileName) -> QCoro::Task<QString> {
        try {
            co_return co_await store.uploadEventAsset(QStringLiteral("demo-ipad"), std::move(data), std::move(mimeType),
                                                      std::move(fileName));
        } catch (const APIError&) {
            answered = true;
            throw;
        }
    };
    OverlayManagerRowModel row(std::move(setup));
    double worstGrowthMB = 0;
    for (auto _ : state) {
        state.PauseTiming();
        answered = false;
        const qint64 rssBefore = ProcessMemory::statusKiB("VmRSS:");
        ProcessMemory::resetPeakResidentSize();
        state.ResumeTiming();
        row.uploadFile(QUrl::fromLocalFile(f.movie).toString());
        if (row.uploading()) {
            QEventLoop loop;
            QObject::connect(&row, &OverlayManagerRowModel::stateChanged, &loop, [&] {
                if (!row.uploading()) loop.quit();
            });
            QTimer::singleShot(300000, &loop, &QEventLoop::quit);
            loop.exec();
        }
        state.PauseTiming();
        worstGrowthMB = std::max(worstGrowthMB, double(ProcessMemory::statusKiB("VmHWM:") - rssBefore) * 1024.0 / 1e6);
        if (row.uploading() || !answered || row.errorText() != OverlayManagerRowModel::uploadFailureText())
            state.SkipWithError(("the service did not answer the whole movie: " + row.errorText().toStdString()).c_str());
        state.ResumeTiming();
    }
    state.counters["peakRssGrowthMB"] = worstGrowthMB;
    state.SetBytesProcessed(state.iterations() * movieSize);
}

void BM_CurlMov500MB(benchmark::State& state) {
    OverlayUploadFixture& f = overlayFixture();
    if (!f.ready) {
        state.SkipWithError(f.failure.c_str());
        return;
    }
    const QString url = f.service.origin + QStringLiteral("/api/v1/device/events/demo-ipad/upload-asset");
    const QStringList headers = {QStringLiteral("Content-Type: video/quicktime"),
                                 QStringLiteral("X-File-Name: Bench%20overlay.mov")};
    for (auto _ : state) {
        const int status = curlUploadFile(url, f.movie, f.service.token, headers);
        state.PauseTiming();
        if (status != 413) state.SkipWithError("curl did not get the service's answer to the whole movie");
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * movieSize);
}

}  // namespace

BENCHMARK(BM_OverlayRowMov500MB)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_CurlMov500MB)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    return BenchTable::run(
        argc, argv,
        {{"Uploading a 500 MB MOV overlay", {"BM_OverlayRowMov500MB"}, BenchTable::Figure{"BM_CurlMov500MB"},
          "curl --data-binary, same route", "ms", BenchTable::ratioAtMost(1.3)},
         {"Uploading a 500 MB MOV overlay: peak RSS above the baseline", {"BM_OverlayRowMov500MB", "peakRssGrowthMB"},
          std::nullopt, "", "MB", BenchTable::atMost(32)}});
}
