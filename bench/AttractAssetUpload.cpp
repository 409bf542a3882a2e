// A 100 MB movie uploaded for an attract screen to the stand-in booth
// service over loopback HTTP, streamed from its file by the content store,
// against curl sending the same file to the same route with the same headers
// (`--data-binary @file`) in the same run; curl streaming the file
// (`--upload-file`) is reported beside it.
// Targets: at least 0.8 times curl's throughput; the process's peak RSS
// during one upload at most 32 MB above what it was before.
//
// The content store reads its token from the keyring: scripts/bench runs
// this inside a private D-Bus session with an unlocked keyring.

#include "BenchTable.h"
#include "ProcessMemory.h"
#include "DemoBoothService.h"
#include "Service/APIClient.h"
#include "Service/ContentStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <QCoro/QCoroTask>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

namespace {

constexpr qint64 movieSize = 100 * 1000 * 1000;

// The task's result, or its failure's text (QCoro::waitFor alone would not
// return from a task that throws).
template <typename T>
std::pair<std::optional<T>, std::string> awaitOutcome(QCoro::Task<T> task) {
    std::pair<std::optional<T>, std::string> outcome;
    QCoro::waitFor([](QCoro::Task<T> inner, std::pair<std::optional<T>, std::string>& out) -> QCoro::Task<void> {
        try {
            out.first = co_await std::move(inner);
        } catch (const std::exception& error) {
            out.second = error.what();
        }
    }(std::move(task), outcome));
    return outcome;
}

// The content store on `client`, with the keychain's token.
ContentStore::Options storeOn(APIClient& client) {
    ContentStore::Options options;
    options.client = &client;
    return options;
}

struct AttractUploadFixture {
    QTemporaryDir home;
    QTemporaryDir files;
    DemoBoothService service{QStringLiteral("BENCH-ATTRACT")};
    QString movie;
    QString screenId;
    bool ready = false;
    std::string failure;

    AttractUploadFixture() {
        failure = service.becomeTheDevice(home);
        if (!failure.empty()) return;
        // An MP4's first box (the service tells videos by it), then random
        // bytes, so nothing compresses or is sparse.
        movie = files.filePath(QStringLiteral("attract.mp4"));
        QFile file(movie);
        if (!file.open(QIODevice::WriteOnly)) {
            failure = "cannot write the movie";
            return;
        }
        QByteArray block(1000 * 1000, Qt::Uninitialized);
        QRandomGenerator generator(17);
        for (qint64 written = 0; written < movieSize; written += block.size()) {
            generator.fillRange(reinterpret_cast<quint32*>(block.data()), block.size() / 4);
            if (written == 0) std::memcpy(block.data(), "\0\0\0\x20" "ftypisom\0\0\x02\0", 16);
            file.write(block);
        }
        file.close();

        APIClient client(QUrl(service.origin + QStringLiteral("/api/v1")));
        ContentStore store(storeOn(client));
        const auto screen = awaitOutcome(store.createAttractScreen(
            QStringLiteral("Bench"), QStringLiteral("portrait"), 1080, 1920, std::nullopt, std::nullopt, std::nullopt));
        if (!screen.first) {
            failure = "cannot create the attract screen: " + screen.second;
            return;
        }
        screenId = screen.first->id;
        ready = true;
    }
};

AttractUploadFixture& attractFixture() {
    static AttractUploadFixture instance;
    return instance;
}

// Megabytes per second over the timed uploads.
void setThroughput(benchmark::State& state, double seconds) {
    if (seconds > 0) state.counters["MBps"] = double(state.iterations()) * double(movieSize) / 1e6 / seconds;
}

void BM_ContentStoreMovie100MB(benchmark::State& state) {
    AttractUploadFixture& f = attractFixture();
    if (!f.ready) {
        state.SkipWithError(f.failure.c_str());
        return;
    }
    APIClient client(QUrl(f.service.origin + QStringLiteral("/api/v1")));
    ContentStore store(storeOn(client));
    double seconds = 0;
    double worstGrowthMB = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const qint64 rssBefore = ProcessMemory::statusKiB("VmRSS:");
        ProcessMemory::resetPeakResidentSize();
        QElapsedTimer clock;
        clock.start();
        state.ResumeTiming();
        const auto url = awaitOutcome(
            store.uploadAttractScreenAsset(f.screenId, UploadBody::file(f.movie), QStringLiteral("video/mp4")));
        state.PauseTiming();
        seconds += double(clock.nsecsElapsed()) / 1e9;
        worstGrowthMB = std::max(worstGrowthMB, double(ProcessMemory::statusKiB("VmHWM:") - rssBefore) * 1024.0 / 1e6);
        if (!url.first || url.first->isEmpty()) state.SkipWithError(("upload failed: " + url.second).c_str());
        state.ResumeTiming();
    }
    setThroughput(state, seconds);
    state.counters["peakRssGrowthMB"] = worstGrowthMB;
    state.SetBytesProcessed(state.iterations() * movieSize);
}

// curl with the movie's headers and `how` (the options that give it the file).
void runCurl(benchmark::State& state, const QStringList& how) {
    AttractUploadFixture& f = attractFixture();
    if (!f.ready) {
        state.SkipWithError(f.failure.c_str());
        return;
    }
    const QStringList arguments =
        QStringList{QStringLiteral("--silent"), QStringLiteral("--fail"), QStringLiteral("--output"), QStringLiteral("/dev/null"),
                    QStringLiteral("--header"), QStringLiteral("Authorization: Bearer ") + f.service.token,
                    QStringLiteral("--header"), QStringLiteral("Content-Type: video/mp4"),
                    // No "Expect: 100-continue" wait: the service answers once the body is in.
                    QStringLiteral("--header"), QStringLiteral("Expect:")} +
        how +
        QStringList{f.service.origin + QStringLiteral("/api/v1/device/attract-screens/") + f.screenId + QStringLiteral("/upload")};
    double seconds = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        QProcess curl;
        curl.start(QStringLiteral("curl"), arguments);
        curl.waitForFinished(300000);
        state.PauseTiming();
        seconds += double(clock.nsecsElapsed()) / 1e9;
        if (curl.exitStatus() != QProcess::NormalExit || curl.exitCode() != 0) state.SkipWithError("curl failed");
        state.ResumeTiming();
    }
    setThroughput(state, seconds);
    state.SetBytesProcessed(state.iterations() * movieSize);
}

// `--data-binary @file`: curl reads the whole file into memory, then sends it.
void BM_CurlMovie100MB(benchmark::State& state) {
    runCurl(state, {QStringLiteral("--data-binary"), QStringLiteral("@") + attractFixture().movie});
}

// `--upload-file` as a POST: curl streams the file as it sends.
void BM_CurlStreamedMovie100MB(benchmark::State& state) {
    runCurl(state, {QStringLiteral("--upload-file"), attractFixture().movie, QStringLiteral("--request"), QStringLiteral("POST")});
}

}  // namespace

BENCHMARK(BM_ContentStoreMovie100MB)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_CurlMovie100MB)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_CurlStreamedMovie100MB)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    return BenchTable::run(
        argc, argv,
        {{"Attract movie upload, 100 MB from its file: throughput", {"BM_ContentStoreMovie100MB", "MBps"},
          BenchTable::Figure{"BM_CurlMovie100MB", "MBps"}, "curl --data-binary, same route", "MB/s",
          BenchTable::ratioAtLeast(0.8)},
         {"Attract movie upload, 100 MB from its file: throughput beside a streaming curl",
          {"BM_ContentStoreMovie100MB", "MBps"}, BenchTable::Figure{"BM_CurlStreamedMovie100MB", "MBps"},
          "curl --upload-file as POST, same route", "MB/s", BenchTable::reportedOnly()},
         {"Attract movie upload: peak RSS above the baseline", {"BM_ContentStoreMovie100MB", "peakRssGrowthMB"},
          std::nullopt, "", "MB", BenchTable::atMost(32)}});
}
