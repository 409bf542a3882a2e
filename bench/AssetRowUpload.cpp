// A 50 MiB song picked in the asset upload row and uploaded to the stand-in
// booth service over loopback HTTP (the row reads the file, then its upload
// goes through the event store), against curl sending the same file to the
// same route with the same headers (`--data-binary @file`).
// Targets: within 1.3 times curl's time; the row's peak RSS growth during
// one upload at most 2.2 times the file's size.
//
// The event store reads its token from the keyring: scripts/bench runs this
// inside a private D-Bus session with an unlocked keyring.

#include "BenchTable.h"
#include "CurlRun.h"
#include "DemoBoothService.h"
#include "Platform/KeychainStore.h"
#include "Service/APIClient.h"
#include "Service/AuthService.h"
#include "Service/EventStore.h"
#include "UI/AssetUploadActions.h"
#include "UI/AssetUploadRowModel.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <QCoro/QCoroTask>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr qint64 songSize = 50 * 1024 * 1024;

qint64 statusKiB(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field)) return line.mid(qsizetype(std::strlen(field))).trimmed().split(' ').first().toLongLong();
    return 0;
}

// Resets the peak RSS to the current RSS (Linux 4.0 and later).
void resetPeakRss() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly)) clear.write("5");
}

struct Fixture {
    QTemporaryDir home;
    QTemporaryDir files;
    DemoBoothService service{QStringLiteral("BENCH-ASSETS")};
    QString song;
    bool ready = false;
    std::string failure;

    Fixture() {
        failure = service.becomeTheDevice(home);
        if (!failure.empty()) return;
        // A real song's start (an ID3 tag, as the service tells songs by it)
        // and random bytes up to 50 MiB, so nothing compresses or is sparse.
        song = files.filePath(QStringLiteral("Long Song.mp3"));
        QFile file(song);
        if (!file.open(QIODevice::WriteOnly)) {
            failure = "cannot write the song";
            return;
        }
        QByteArray block(1024 * 1024, Qt::Uninitialized);
        QRandomGenerator generator(11);
        for (qint64 written = 0; written < songSize; written += block.size()) {
            generator.fillRange(reinterpret_cast<quint32*>(block.data()), block.size() / 4);
            if (written == 0) std::memcpy(block.data(), "ID3\x04\0\0\0\0\0\0", 10);
            file.write(block);
        }
        file.close();
        ready = true;
    }
};

Fixture& fixture() {
    static Fixture instance;
    return instance;
}

void BM_AssetRowSong50MiB(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.ready) {
        state.SkipWithError(f.failure.c_str());
        return;
    }
    APIClient client(QUrl(f.service.origin + QStringLiteral("/api/v1")));
    EventStore store(EventStore::Options{.client = &client});
    QString address;
    AssetUploadActions actions([&](UploadBody data, QString mimeType, std::optional<QString> fileName) -> QCoro::Task<void> {
        address = co_await store.uploadEventAsset(QStringLiteral("demo-ipad"), data, mimeType, fileName);
    });
    AssetUploadRowModel row;
    row.setTiming({.minimumUploading = std::chrono::milliseconds(0)});
    row.setKind(AssetUploadRowModel::Kind::audio);
    row.setActions(&actions);
    double worstGrowth = 0;
    for (auto _ : state) {
        state.PauseTiming();
        address.clear();
        const qint64 rssBefore = statusKiB("VmRSS:");
        resetPeakRss();
        state.ResumeTiming();
        row.pickAudio(QUrl::fromLocalFile(f.song));
        // Waits in the event loop: processEvents() with a time would spin
        // without waiting, taking a core from the service under load.
        if (row.uploading()) {
            QEventLoop loop;
            QObject::connect(&row, &AssetUploadRowModel::stateChanged, &loop, [&] {
                if (!row.uploading()) loop.quit();
            });
            QTimer::singleShot(300000, &loop, &QEventLoop::quit);
            loop.exec();
        }
        state.PauseTiming();
        worstGrowth = std::max(worstGrowth, double(statusKiB("VmHWM:") - rssBefore) * 1024.0 / double(songSize));
        if (address.isEmpty() || !row.uploadError().isEmpty()) state.SkipWithError("upload failed");
        state.ResumeTiming();
    }
    state.counters["rssGrowthPerFile"] = worstGrowth;
    state.SetBytesProcessed(state.iterations() * songSize);
}

void BM_CurlSong50MiB(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.ready) {
        state.SkipWithError(f.failure.c_str());
        return;
    }
    const QString url = f.service.origin + QStringLiteral("/api/v1/device/events/demo-ipad/upload-asset");
    const QStringList headers = {QStringLiteral("Content-Type: application/octet-stream"),
                                 QStringLiteral("X-File-Name: Long%20Song.mp3")};
    for (auto _ : state) {
        const int status = curlUploadFile(url, f.song, f.service.token, headers);
        state.PauseTiming();
        if (status != 200) state.SkipWithError("curl failed");
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * songSize);
}

}  // namespace

BENCHMARK(BM_AssetRowSong50MiB)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_CurlSong50MiB)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    return BenchTable::run(
        argc, argv,
        {{"Asset row: upload of a 50 MiB song", {"BM_AssetRowSong50MiB"}, BenchTable::Figure{"BM_CurlSong50MiB"},
          "curl --data-binary, same route", "ms", BenchTable::ratioAtMost(1.3)},
         {"Asset row: peak RSS growth per byte of the song", {"BM_AssetRowSong50MiB", "rssGrowthPerFile"}, std::nullopt,
          "", "x file", BenchTable::atMost(2.2)}});
}
