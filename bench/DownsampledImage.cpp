// A 4000 x 3000 camera JPEG shown as a 120-pixel thumbnail by the downsampled
// remote image decoder (the picture decoded straight to its small size, the
// JPEG read at a reduced DCT scale). The peer, in the same run: the same bytes
// decoded at full size with QImageReader, then QImage::scaled() to 120 x 90
// with smooth sampling. Target: at most a quarter of the peer's time.

#include "BenchTable.h"
#include "SyntheticPhoto.h"
#include "UI/DownsampledRemoteImageModel.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImageReader>
#include <QImageWriter>
#include <benchmark/benchmark.h>

namespace {

const QByteArray& cameraJpeg() {
    static const QByteArray bytes = [] {
        QByteArray out;
        QBuffer buffer(&out);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setQuality(90);
        writer.write(BenchPhotos::syntheticPhoto(4000, 3000));
        return out;
    }();
    return bytes;
}

void DownsampledDecode(benchmark::State& state) {
    const QByteArray& jpeg = cameraJpeg();
    for (auto _ : state) {
        std::optional<QImage> thumbnail = DownsampledRemoteImageModel::decodeDownsampled(jpeg, 120);
        if (!thumbnail || thumbnail->size() != QSize(120, 90)) {
            state.SkipWithError("no 120 x 90 thumbnail");
            return;
        }
        benchmark::DoNotOptimize(thumbnail->constBits());
    }
}

void FullDecodeThenScaledPeer(benchmark::State& state) {
    const QByteArray& jpeg = cameraJpeg();
    for (auto _ : state) {
        QBuffer buffer;
        buffer.setData(jpeg);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, "jpeg");
        reader.setAutoTransform(true);
        const QImage full = reader.read();
        const QImage thumbnail = full.scaled(120, 120, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        if (thumbnail.size() != QSize(120, 90)) {
            state.SkipWithError("no 120 x 90 thumbnail");
            return;
        }
        benchmark::DoNotOptimize(thumbnail.constBits());
    }
}

}  // namespace

BENCHMARK(DownsampledDecode)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(FullDecodeThenScaledPeer)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    cameraJpeg();   // made before the timing starts
    return BenchTable::run(argc, argv,
                           {{"Downsampled image: 4000x3000 JPEG to 120 px", {"DownsampledDecode"},
                             BenchTable::Figure{"FullDecodeThenScaledPeer"}, "full decode + scaled()", "ms",
                             BenchTable::ratioAtMost(0.25)}});
}
