// Uploading one 50 MB capture to the stand-in booth service over loopback
// HTTP: the upload queue (512 KiB chunks, one request after the other on one
// connection) against curl sending the same bytes as the same chunks with the
// same headers in one invocation (one connection, `--next` between chunks).
// Target: within 1.5 times curl's time.
//
// The queue reads its token from the keyring: scripts/bench runs this inside
// a private D-Bus session with an unlocked keyring, as scripts/test does.

#include "BenchTable.h"
#include "DemoBoothService.h"
#include "Core/UuidText.h"
#include "Platform/KeychainStore.h"
#include "Service/APIClient.h"
#include "Service/AuthService.h"
#include "Service/UploadQueue.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>

#include <QCoro/QCoroTask>
#include <benchmark/benchmark.h>

namespace {

// Decimal megabytes: 50,000,000 bytes make 95 full chunks of 524,288 bytes and a last one of
// 192,640, so 96 requests.
constexpr qsizetype captureSize = 50 * 1000 * 1000;
constexpr qsizetype chunk = 524288;

// What both benchmarks share: the service, its token and the same bytes, once in memory for the
// queue and once as chunk files for curl. If setting up fails, ready stays false and failure holds
// the text that the benchmarks report.
struct Fixture {
    QTemporaryDir home;
    QTemporaryDir chunks;
    DemoBoothService service{QStringLiteral("BENCH")};
    QString origin;
    QString token;
    QByteArray capture;
    bool ready = false;
    std::string failure;  // why the fixture is not ready

    Fixture() {
        // An empty string means success here.
        failure = service.becomeTheDevice(home);
        if (!failure.empty()) return;
        origin = service.origin;
        token = service.token;

        capture.resize(captureSize);
        // The fixed seed gives the same bytes in each run of the program. fillRange counts 32-bit
        // words, hence the division by 4, which leaves no remainder for this size.
        QRandomGenerator generator(7);
        generator.fillRange(reinterpret_cast<quint32*>(capture.data()), captureSize / 4);
        // Writes the files 0 to 95, named by chunk index. mid() stops at the end of the data, so
        // the last file is simply shorter.
        for (qsizetype i = 0, index = 0; i < captureSize; i += chunk, ++index) {
            QFile file(chunks.filePath(QString::number(index)));
            file.open(QIODevice::WriteOnly);
            file.write(capture.mid(i, chunk));
        }
        ready = true;
    }

};

// Built on first use, when main's QCoreApplication already exists, and kept for the later
// benchmark, so the capture is generated and split only once.
Fixture& fixture() {
    static Fixture instance;
    return instance;
}

void BM_UploadQueue50MB(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.ready) {
        state.SkipWithError(f.failure.c_str());
        return;
    }
    APIClient client(QUrl(f.origin + "/api/v1"));
    UploadQueue::Timing timing;
    // An hour is far longer than an upload, so a periodic wake should not fall into the measured
    // run.
    timing.wakeInterval = std::chrono::hours(1);
    for (auto _ : state) {
        state.PauseTiming();
        // Removed before the queue is constructed, so that entries stored by an earlier iteration
        // are not uploaded again within the timed part.
        QFile::remove(UploadQueue::queueFileURL());
        UploadQueue queue(&client, timing);
        // Enqueue without its own run starting: the run is what is measured.
        const BoothMedia media = queue.enqueue(f.capture, "video", "mov", "demo-ipad", "bench",
                                               QDateTime::currentDateTimeUtc(), true, false, false, std::nullopt);
        state.ResumeTiming();
        // Runs the event loop until the coroutine has finished, so the timed part spans the whole
        // upload.
        QCoro::waitFor(queue.processQueue());
        state.PauseTiming();
        // Checked with the timing paused. Without this check an upload that failed early would
        // look like a fast one.
        if (queue.status(media.id) != BoothMedia::Status::uploaded) state.SkipWithError("upload failed");
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * captureSize);
}

void BM_Curl50MB(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.ready) {
        state.SkipWithError(f.failure.c_str());
        return;
    }
    // Division rounded up, so that the short last chunk is counted: 50,524,287 / 524,288 gives 96.
    const qsizetype count = (captureSize + chunk - 1) / chunk;
    for (auto _ : state) {
        state.PauseTiming();
        // A new id for each iteration, so the service receives a new capture and not a repeat of
        // the last one.
        const QString mediaId = uuidText(QUuid::createUuid());
        QFile config(f.chunks.filePath("curl.config"));
        config.open(QIODevice::WriteOnly | QIODevice::Truncate);
        for (qsizetype i = 0; i < count; ++i) {
            // curl starts each request after "next" with fresh options, which is why the whole
            // block below is written again for each chunk.
            if (i > 0) config.write("next\n");
            // The first arg() call fills %1 to %4 in one pass; the two after it fill the lowest
            // marker left, so the index must come before the count. "fail" turns an HTTP error
            // into a non-zero exit code, on which the check below relies. The empty "Expect:"
            // header stops curl from waiting for a 100 Continue reply.
            config.write(QStringLiteral("url = \"%1/api/v1/device/events/demo-ipad/media\"\n"
                                        "request = \"POST\"\n"
                                        "silent\noutput = \"/dev/null\"\nfail\n"
                                        "data-binary = \"@%2\"\n"
                                        "header = \"Authorization: Bearer %3\"\n"
                                        "header = \"X-Media-Id: %4\"\n"
                                        "header = \"X-Media-Type: video\"\n"
                                        "header = \"X-Chunk-Index: %5\"\n"
                                        "header = \"X-Chunk-Count: %6\"\n"
                                        "header = \"X-Session-Id: bench\"\n"
                                        "header = \"X-Captured-At: 2024-05-01T12:00:00Z\"\n"
                                        "header = \"X-Is-Original: true\"\n"
                                        "header = \"Content-Type: application/octet-stream\"\n"
                                        "header = \"Expect:\"\n")
                             .arg(f.origin, f.chunks.filePath(QString::number(i)), f.token, mediaId)
                             .arg(i)
                             .arg(count)
                             .toUtf8());
        }
        // Closing flushes the file, which curl must find complete.
        config.close();
        state.ResumeTiming();
        // The time includes starting the curl process. The config file is written outside the
        // timed part.
        QProcess curl;
        curl.start("curl", {"--config", config.fileName()});
        curl.waitForFinished(300000);
        state.PauseTiming();
        if (curl.exitCode() != 0) state.SkipWithError("curl failed");
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * captureSize);
}

}  // namespace

// Wall-clock time is what counts in both benchmarks: curl works in another process, whose CPU time
// would not show up in this thread's.
BENCHMARK(BM_UploadQueue50MB)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_Curl50MB)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    return BenchTable::run(argc, argv,
                           {{"Upload of a 50 MB capture", {"BM_UploadQueue50MB"}, BenchTable::Figure{"BM_Curl50MB"},
                             "curl, same chunks", "ms", BenchTable::ratioAtMost(1.5)}});
}
