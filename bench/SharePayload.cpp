// The share screen's local payload of a 12 MP photo: its JPEG at quality 0.9
// (TurboJPEG), made on a worker when the QR code opens, measured beside the
// same encode through Qt's own JPEG writer in the same run.
//
// Target, printed with the figures: the payload in at most 120 ms (median of
// the repetitions; run it on two cores: taskset -c 0,1).

#include "Guest/ShareViewModel.h"
#include "SyntheticPhoto.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImageWriter>
#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

const QImage& twelveMegapixelPhoto() {
    static const QImage photo = BenchPhotos::syntheticPhoto(4000, 3000);
    return photo;
}

void BM_SharePayload12MP(benchmark::State& state) {
    const QImage& photo = twelveMegapixelPhoto();
    for (auto _ : state) {
        auto payload = ShareViewModel::photoPayload(photo);
        if (!payload) state.SkipWithError("no payload");
        benchmark::DoNotOptimize(payload);
    }
    state.counters["target_ms"] = 120;
}

void BM_QtJpegWriter12MP(benchmark::State& state) {
    const QImage& photo = twelveMegapixelPhoto();
    for (auto _ : state) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setQuality(90);
        writer.write(photo);
        benchmark::DoNotOptimize(bytes);
    }
}

}  // namespace

BENCHMARK(BM_SharePayload12MP)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();
BENCHMARK(BM_QtJpegWriter12MP)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true)->UseRealTime();

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::printf("target: the share payload of a 12 MP photo in at most 120 ms (median)\n");
    return 0;
}
