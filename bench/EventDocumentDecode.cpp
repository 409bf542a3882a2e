// The live poll's work on the main thread for one changed event document:
// reading the full document from its bytes, and that plus applying it to the
// live settings. The overlay pictures are already cached, as they are after
// the first poll, so no refresh downloads anything. The peer is Qt's JSON
// parser reading the same bytes, the floor under any decoder. Target for
// decode and apply: under one frame at 60 Hz (16.7 ms), as the poll runs on
// the main thread.

#include "BenchTable.h"
#include "Core/Json.h"
#include "Media/BoothSettingsWorkers.h"
#include "Media/ModeOverlayCompositor.h"
#include "Model/BoothSettings.h"
#include "Model/RemoteEvent.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QThreadPool>
#include <benchmark/benchmark.h>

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

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    installBoothSettingsWorkers();
    const BenchTable::Figure parse{"BM_ParseEventDocumentJson"};
    return BenchTable::run(
        argc, argv,
        {{"Event document decode", {"BM_DecodeEventDocument"}, parse, "Qt JSON parse", "ms", BenchTable::reportedOnly()},
         {"Event document decode and apply", {"BM_DecodeAndApplyEventDocument"}, parse, "Qt JSON parse", "ms",
          BenchTable::atMost(16.7)}});
}
