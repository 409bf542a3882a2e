// An event's cover, a 12 MP camera JPEG, decoded for a 300 × 180 card by the
// retrying remote image (QImageReader::setScaledSize to fill the card, so
// the JPEG is read at a reduced scale). The peer, in the same run: a full
// decode, then a smooth scale to the same size. Targets: at most a tenth of
// the peer's time; the pictures of 50 cards held at most 100 MB.

#include "BenchTable.h"
#include "SyntheticPhoto.h"
#include "UI/RetryingRemoteImageModel.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImageReader>
#include <QImageWriter>
#include <benchmark/benchmark.h>

namespace {

const QSize cardSize(300, 180);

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

void CoverDecodeToCard(benchmark::State& state) {
    const QByteArray& jpeg = cameraJpeg();
    for (auto _ : state) {
        const std::optional<QImage> cover =
            RetryingRemoteImageModel::decodeToFill(jpeg, cardSize, RetryingRemoteImageModel::Timing().maxPixels);
        if (!cover || cover->width() < cardSize.width() || cover->height() < cardSize.height()) {
            state.SkipWithError("no cover filling the card");
            return;
        }
        benchmark::DoNotOptimize(cover->constBits());
    }
}

void FullDecodeThenSmoothScalePeer(benchmark::State& state) {
    const QByteArray& jpeg = cameraJpeg();
    for (auto _ : state) {
        QBuffer buffer;
        buffer.setData(jpeg);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, "jpeg");
        reader.setAutoTransform(true);
        const QImage full = reader.read();
        const QImage cover = full.scaled(cardSize, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        benchmark::DoNotOptimize(cover.constBits());
    }
}

// The pictures 50 cards hold once their covers are decoded.
void FiftyCoversHeld(benchmark::State& state) {
    const QByteArray& jpeg = cameraJpeg();
    for (auto _ : state) {
        std::vector<QImage> held;
        qint64 bytes = 0;
        for (int i = 0; i < 50; ++i) {
            held.push_back(*RetryingRemoteImageModel::decodeToFill(jpeg, cardSize, RetryingRemoteImageModel::Timing().maxPixels));
            bytes += held.back().sizeInBytes();
        }
        state.counters["heldMB"] = double(bytes) / (1024.0 * 1024.0);
    }
}

}  // namespace

BENCHMARK(CoverDecodeToCard)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(FullDecodeThenSmoothScalePeer)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(FiftyCoversHeld)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    cameraJpeg();   // made before the timing starts
    return BenchTable::run(argc, argv,
                           {{"Cover decode: 12 MP JPEG to a 300x180 card", {"CoverDecodeToCard"},
                             BenchTable::Figure{"FullDecodeThenSmoothScalePeer"}, "full decode + smooth scale", "ms",
                             BenchTable::ratioAtMost(0.1)},
                            {"Cover decode: 50 card covers held", {"FiftyCoversHeld", "heldMB"}, std::nullopt, "",
                             "MB", BenchTable::atMost(100)}});
}
