// The share screen's local payload of a 12 MP photo: its JPEG at quality 0.9
// (TurboJPEG), made on a worker when the QR code opens, measured beside the
// same encode through Qt's own JPEG writer in the same run.
//
// Target, printed with the figures: the payload in at most 120 ms (the mean
// over the run; run it on two cores: taskset -c 0,1).

#include "BenchTable.h"
#include "Guest/ShareViewModel.h"
#include "SyntheticPhoto.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImageWriter>
#include <benchmark/benchmark.h>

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

BENCHMARK(BM_SharePayload12MP)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_QtJpegWriter12MP)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    return BenchTable::run(argc, argv,
                           {{"share payload, 12 MP photo (JPEG q 0.9)", BenchTable::Figure("BM_SharePayload12MP"),
                             BenchTable::Figure("BM_QtJpegWriter12MP"), "Qt JPEG writer", "ms",
                             BenchTable::atMost(120)}});
}
