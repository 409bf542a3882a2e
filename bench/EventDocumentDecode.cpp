// The live poll's work on the main thread for one changed event document:
// reading the full document from its bytes, that plus applying it to the
// live settings, and a whole live-refresh pass of the session model (decode,
// apply, camera settings, standby and access window, the forwarding of every
// settings change and its one schedule run; target < 5 ms of GUI-thread time,
// the CPU column). The overlay pictures are already cached, as they are after
// the first poll, so no refresh downloads anything. The peer is Qt's JSON
// parser reading the same document, the floor under any decoder.

#include "BenchTable.h"
#include "Booth/BoothViewModel.h"
#include "Booth/CameraController.h"
#include "Core/Json.h"
#include "Media/BoothSettingsWorkers.h"
#include "Media/ModeOverlayCompositor.h"
#include "Model/BoothSettings.h"
#include "Model/RemoteEvent.h"
#include "Model/RemoteEventsResponse.h"
#include "Platform/CameraDeviceMonitor.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QThreadPool>
#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

QByteArray documentBytes() {
    QFile file(QStringLiteral(VQ_SOURCE_DIR "/tests/fixtures/event-document.json"));
    if (!file.open(QIODevice::ReadOnly)) qFatal("cannot read the event document fixture");
    return file.readAll();
}

void cacheOverlays(const RemoteEvent& event) {
    QImage picture(8, 8, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    for (const auto& url : {event.gifOverlayUrl, event.boomerangOverlayUrl, event.videoOverlayUrl}) {
        if (url) ModeOverlayCompositor::cacheImage(*url, picture);
    }
}

void BM_DecodeEventDocument(benchmark::State& state) {
    const QByteArray bytes = documentBytes();
    for (auto _ : state) {
        RemoteEvent event = RemoteEvent::fromJson(Json::parseObject(bytes));
        benchmark::DoNotOptimize(event);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_DecodeEventDocument)->Unit(benchmark::kMicrosecond);

void BM_ParseEventDocumentJson(benchmark::State& state) {
    const QByteArray bytes = documentBytes();
    for (auto _ : state) {
        QJsonDocument document = QJsonDocument::fromJson(bytes);
        benchmark::DoNotOptimize(document);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_ParseEventDocumentJson)->Unit(benchmark::kMicrosecond);

void BM_DecodeAndApplyEventDocument(benchmark::State& state) {
    const QByteArray bytes = documentBytes();
    cacheOverlays(RemoteEvent::fromJson(Json::parseObject(bytes)));
    BoothSettings settings;
    for (auto _ : state) {
        settings.apply(RemoteEvent::fromJson(Json::parseObject(bytes)));
        // The background work each refresh starts runs outside the timing.
        state.PauseTiming();
        QCoreApplication::processEvents();
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DecodeAndApplyEventDocument)->Unit(benchmark::kMicrosecond);

void BM_LiveRefreshPass(benchmark::State& state) {
    const QByteArray answer = "{\"event\":" + documentBytes() + "}";
    cacheOverlays(RemoteEvent::fromJson(Json::parseObject(documentBytes())));
    BoothSettings settings;
    CameraController camera(std::make_shared<FixedCameraDeviceMonitor>());
    BoothViewModel model(&settings, &camera);
    const QString eventServerID = QStringLiteral("evt_01HZX4Q7M2K9R3T8");
    settings.setEventServerID(eventServerID);
    QCoreApplication::processEvents();
    const int runsBefore = model.scheduleRunCount();
    for (auto _ : state) {
        const DeviceEventPollResponse response = DeviceEventPollResponse::fromJson(Json::parseObject(answer));
        model.applyRemoteUpdate(*response.event, eventServerID);
        // The schedule run the forwarded changes queued for the next turn.
        QCoreApplication::sendPostedEvents(&model, QEvent::MetaCall);
        state.PauseTiming();
        QCoreApplication::processEvents();
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["schedule_runs_per_pass"] =
        double(model.scheduleRunCount() - runsBefore) / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.SetLabel("target < 5 ms GUI-thread (CPU) time per pass");
}
BENCHMARK(BM_LiveRefreshPass)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    installBoothSettingsWorkers();
    const BenchTable::Figure parse{"BM_ParseEventDocumentJson"};
    const char* peer = "Qt JSON parse";
    return BenchTable::run(
        argc, argv,
        {{"Event document decode", {"BM_DecodeEventDocument"}, parse, peer, "ms", BenchTable::reportedOnly()},
         {"Event document decode and apply", {"BM_DecodeAndApplyEventDocument"}, parse, peer, "ms",
          BenchTable::reportedOnly()},
         {"Live refresh pass, GUI-thread time", BenchTable::Figure::cpuTime("BM_LiveRefreshPass"), parse, peer, "ms",
          BenchTable::atMost(5)}});
}
