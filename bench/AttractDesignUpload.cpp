// The interface tab's design upload of a movie to the stand-in booth service
// over loopback HTTP: create the attract screen, stream the file, set it as
// the background video, fetch the account's screens and assign the new one
// (the event's save included), against curl sending the same file to the
// upload route alone in the same run. The movie is 100 MB, the stand-in's
// upload limit.
// Targets: at most 1.3 times curl's time; the process's peak RSS during one
// upload at most 32 MB above what it was before.
//
// The tab reads the device token from the keyring: scripts/bench runs this
// inside a private D-Bus session with an unlocked keyring.

#include "BenchTable.h"
#include "CurlRun.h"
#include "ProcessMemory.h"
#include "DemoBoothService.h"
#include "Core/UserDefaults.h"
#include "Service/APIClient.h"
#include "Service/ContentStore.h"
#include "Service/EventStore.h"
#include "Settings/EventInterfaceSettingsTabModel.h"
#include "Settings/EventSettingsViewModel.h"
#include "Settings/SettingsTabController.h"

#include <QEventLoop>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

#include <QCoro/QCoroTask>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr qint64 movieSize = 100 * 1000 * 1000;

// Runs the event loop (no polling sleeps, which would throttle the upload's
// reads) until `done()` holds after one of `object`'s `signal`s, or the limit.
template <typename Object, typename Signal, typename Predicate>
bool runUntil(Object* object, Signal signal, Predicate done, int limitMs) {
    if (done()) return true;
    QEventLoop loop;
    QObject::connect(object, signal, &loop, [&] {
        if (done()) loop.quit();
    });
    QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
    loop.exec();
    return done();
}

struct DesignUploadFixture {
    QTemporaryDir home;
    QTemporaryDir files;
    DemoBoothService service{QStringLiteral("BENCH-ATTRACT-DESIGN")};
    QString movie;
    std::unique_ptr<APIClient> client;
    std::unique_ptr<EventStore> store;
    std::unique_ptr<ContentStore> content;
    std::unique_ptr<EventSettingsViewModel> editor;
    std::unique_ptr<EventInterfaceSettingsTabModel> tab;
    bool ready = false;
    std::string failure;

    DesignUploadFixture() {
        failure = service.becomeTheDevice(home);
        if (!failure.empty()) return;
        UserDefaults::standard().setValue(QStringLiteral("serviceOrigin"), service.origin);
        // An MP4's first box, then random bytes, so nothing compresses.
        movie = files.filePath(QStringLiteral("Bench design.mp4"));
        QFile file(movie);
        if (!file.open(QIODevice::WriteOnly)) {
            failure = "cannot write the movie";
            return;
        }
        QByteArray block(1000 * 1000, Qt::Uninitialized);
        QRandomGenerator generator(23);
        for (qint64 written = 0; written < movieSize; written += block.size()) {
            generator.fillRange(reinterpret_cast<quint32*>(block.data()), block.size() / 4);
            if (written == 0) std::memcpy(block.data(), "\0\0\0\x20" "ftypisom\0\0\x02\0", 16);
            file.write(block);
        }
        file.close();

        client = std::make_unique<APIClient>(QUrl(service.origin + QStringLiteral("/api/v1")));
        store = std::make_unique<EventStore>(EventStore::Options{.client = client.get()});
        content = std::make_unique<ContentStore>(ContentStore::Options{.client = client.get()});
        editor = std::make_unique<EventSettingsViewModel>();
        BoothEvent event;
        event.name = QStringLiteral("Demo: tablet booth");
        event.serverID = QStringLiteral("demo-ipad");
        event.boothType = QStringLiteral("iPad");
        editor->open(store.get(), event, {});
        editor->selectTab(SettingsTab::interface);
        editor->shown();
        tab = std::make_unique<EventInterfaceSettingsTabModel>();
        tab->setContentStore(content.get());
        tab->setEditor(editor.get());
        if (!runUntil(tab->controller(), &SettingsTabController::loadEnded, [this] { return !tab->controller()->loading(); },
                      20000)) {
            failure = "the interface tab did not load";
            return;
        }
        ready = true;
    }
};

DesignUploadFixture& designFixture() {
    static DesignUploadFixture instance;
    return instance;
}

void BM_DesignUpload100MB(benchmark::State& state) {
    DesignUploadFixture& f = designFixture();
    if (!f.ready) {
        state.SkipWithError(f.failure.c_str());
        return;
    }
    double worstGrowthMB = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const qint64 rssBefore = ProcessMemory::statusKiB("VmRSS:");
        ProcessMemory::resetPeakResidentSize();
        state.ResumeTiming();
        f.tab->startUploadingAttractDesign(QUrl::fromLocalFile(f.movie));
        const bool ended = runUntil(f.tab.get(), &EventInterfaceSettingsTabModel::attractChanged,
                                    [&f] { return !f.tab->attractUploading(); }, 300000);
        state.PauseTiming();
        worstGrowthMB = std::max(worstGrowthMB, double(ProcessMemory::statusKiB("VmHWM:") - rssBefore) * 1024.0 / 1e6);
        if (!ended || !f.tab->attractErrorText().isEmpty() || !f.tab->hasSelectedAttract())
            state.SkipWithError(("upload failed: " + f.tab->attractErrorText().toStdString()).c_str());
        state.ResumeTiming();
    }
    state.counters["peakRssGrowthMB"] = worstGrowthMB;
    state.SetBytesProcessed(state.iterations() * movieSize);
}

// The content store's streamed upload alone, for attribution.
void BM_StoreUploadOnly100MB(benchmark::State& state) {
    DesignUploadFixture& f = designFixture();
    if (!f.ready) {
        state.SkipWithError(f.failure.c_str());
        return;
    }
    const QString screenId = f.service
                                 .send("POST", QStringLiteral("device/attract-screens"),
                                       QJsonObject{{"name", "store"}, {"orientation", "portrait"}, {"width", 1024}, {"height", 1366}})
                                 .value(QStringLiteral("attractScreen"))
                                 .toObject()
                                 .value(QStringLiteral("id"))
                                 .toString();
    for (auto _ : state) {
        bool done = false;
        auto run = [](ContentStore* store, QString id, QString path, bool* out) -> QCoro::Task<void> {
            try {
                co_await store->uploadAttractScreenAsset(id, UploadBody::file(path), QStringLiteral("video/mp4"));
            } catch (...) {
            }
            *out = true;
        };
        QCoro::waitFor(run(f.content.get(), screenId, f.movie, &done));
        if (!done) state.SkipWithError("upload did not end");
    }
}

// curl sending the movie to one screen's upload route (`--data-binary @file`).
void BM_CurlMovie100MB(benchmark::State& state) {
    DesignUploadFixture& f = designFixture();
    if (!f.ready) {
        state.SkipWithError(f.failure.c_str());
        return;
    }
    const QString screenId = f.service
                                 .send("POST", QStringLiteral("device/attract-screens"),
                                       QJsonObject{{"name", "curl"}, {"orientation", "portrait"}, {"width", 1024}, {"height", 1366}})
                                 .value(QStringLiteral("attractScreen"))
                                 .toObject()
                                 .value(QStringLiteral("id"))
                                 .toString();
    const QString url = f.service.origin + QStringLiteral("/api/v1/device/attract-screens/") + screenId + QStringLiteral("/upload");
    for (auto _ : state) {
        if (curlUploadFile(url, f.movie, f.service.token, {QStringLiteral("Content-Type: video/mp4")}) != 200)
            state.SkipWithError("curl failed");
    }
    state.SetBytesProcessed(state.iterations() * movieSize);
}

}  // namespace

BENCHMARK(BM_DesignUpload100MB)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_StoreUploadOnly100MB)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_CurlMovie100MB)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    return BenchTable::run(
        argc, argv,
        {{"Attract design upload, 100 MB movie: create, stream, set, refresh, assign", {"BM_DesignUpload100MB"},
          BenchTable::Figure{"BM_CurlMovie100MB"}, "curl --data-binary, upload route alone", "ms",
          BenchTable::ratioAtMost(1.3)},
         {"Attract design upload: the streamed upload alone (reported)", {"BM_StoreUploadOnly100MB"},
          BenchTable::Figure{"BM_CurlMovie100MB"}, "curl --data-binary, upload route alone", "ms",
          BenchTable::reportedOnly()},
         {"Attract design upload: peak RSS above the baseline", {"BM_DesignUpload100MB", "peakRssGrowthMB"},
          std::nullopt, "", "MB", BenchTable::atMost(32)}});
}
