// The latest-captures strip of the event overview with 12 captures whose only
// picture is a 12-megapixel camera JPEG (no thumbnail), served by the stand-in
// service over loopback HTTP: each tile decodes its picture at tile size off
// the GUI thread, then the strip turns. Measured in the same run:
// - the process's memory growth once every tile shows its picture, against
//   the growth of decoding the same 12 files at full size with QImageReader
//   (target: at most a tenth of it);
// - the longest gap of the GUI thread's 1 ms probe while the strip loads and
//   turns (target: at most 16 ms).

#include "BenchTable.h"
#include "DemoBoothService.h"
#include "EventLoopTiming.h"
#include "SyntheticPhoto.h"
#include "Model/EventMedia.h"
#include "Operator/LatestCaptureStripModel.h"
#include "UI/DownsampledRemoteImageModel.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImageReader>
#include <QImageWriter>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <memory>
#include <vector>

namespace {

constexpr int overviewCaptures = 12;
constexpr double overviewTilePixels = 150;

DemoBoothService* overviewService = nullptr;
QList<QUrl> overviewPictures;   // the 12 hosted JPEGs

double residentMegabytes() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

QByteArray overviewCameraJpeg() {
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(90);
    writer.write(BenchPhotos::syntheticPhoto(4000, 3000));
    return out;
}

// Uploads the same camera JPEG 12 times (12 addresses, so nothing is shared
// through the picture cache).
std::string hostPictures() {
    const QByteArray jpeg = overviewCameraJpeg();
    for (int i = 0; i < overviewCaptures; ++i) {
        const QUrl url = overviewService->uploadAsset(QStringLiteral("demo-mirror"), jpeg, "image/jpeg",
                                                QByteArray("capture-") + QByteArray::number(i) + ".jpg");
        if (url.isEmpty()) return "the upload of a picture failed";
        overviewPictures.append(url);
    }
    return {};
}

void StripTiles(benchmark::State& state) {
    if (overviewPictures.size() != overviewCaptures) {
        state.SkipWithError("no pictures hosted");
        return;
    }
    double growth = 0;
    double gap = 0;
    for (auto _ : state) {
        DownsampledRemoteImageModel::cache().clear();
        const double before = residentMegabytes();
        EventLoopTiming::GapProbe probe;
        probe.start();

        // The strip and one picture model per tile, as its delegates make them.
        LatestCaptureStripModel strip;
        QList<EventMedia> items;
        for (int i = 0; i < overviewCaptures; ++i) {
            EventMedia media;
            media.id = QStringLiteral("capture-%1").arg(i);
            media.mediaType = QStringLiteral("photo");
            media.url = overviewPictures.at(i).toString();
            media.createdAt = QStringLiteral("2026-06-13T10:%1:00Z").arg(i, 2, 10, QLatin1Char('0'));
            items.append(media);
        }
        strip.setItems(items);
        std::vector<std::unique_ptr<DownsampledRemoteImageModel>> tiles;
        for (int row = 0; row < strip.rowCount(); ++row) {
            auto tile = std::make_unique<DownsampledRemoteImageModel>();
            tile->classBegin();
            tile->setMaxPixel(overviewTilePixels);
            tile->setOfferedSize(QSizeF(overviewTilePixels, overviewTilePixels));
            tile->setUrl(strip.data(strip.index(row), LatestCaptureStripModel::PictureUrlRole).toUrl());
            tile->componentComplete();
            tiles.push_back(std::move(tile));
        }
        EventLoopTiming::spin(120000, [&] {
            return std::all_of(tiles.begin(), tiles.end(), [](const auto& tile) { return tile->hasImage(); });
        });
        const bool allShown =
            std::all_of(tiles.begin(), tiles.end(), [](const auto& tile) { return tile->hasImage(); });
        growth = residentMegabytes() - before;

        // The strip turns (a quicker tick than the 3.5 s, same work per turn).
        strip.setTickInterval(std::chrono::milliseconds(100));
        strip.setActive(true);
        EventLoopTiming::spin(1500);
        strip.setActive(false);
        gap = probe.stop();
        if (!allShown) {
            state.SkipWithError("not every tile got its picture");
            return;
        }
        benchmark::DoNotOptimize(tiles.front()->image().constBits());
    }
    state.counters["growth_mb"] = growth;
    state.counters["gap_ms"] = gap;
}

void FullDecodePeer(benchmark::State& state) {
    if (overviewPictures.size() != overviewCaptures) {
        state.SkipWithError("no pictures hosted");
        return;
    }
    double growth = 0;
    for (auto _ : state) {
        QNetworkAccessManager manager;
        QList<QByteArray> files;
        for (const QUrl& url : overviewPictures) {
            std::unique_ptr<QNetworkReply> reply(manager.get(QNetworkRequest(url)));
            QEventLoop loop;
            QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
            loop.exec();
            files.append(reply->readAll());
        }
        const double before = residentMegabytes();
        std::vector<QImage> images;
        for (const QByteArray& bytes : files) {
            QBuffer buffer;
            buffer.setData(bytes);
            buffer.open(QIODevice::ReadOnly);
            QImageReader reader(&buffer, "jpeg");
            images.push_back(reader.read());
        }
        growth = residentMegabytes() - before;
        if (images.back().size() != QSize(4000, 3000)) {
            state.SkipWithError("a picture did not decode");
            return;
        }
        benchmark::DoNotOptimize(images.back().constBits());
    }
    state.counters["growth_mb"] = growth;
}

}  // namespace

BENCHMARK(StripTiles)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(FullDecodePeer)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    DemoBoothService service(QStringLiteral("BENCH-OVERVIEW"));
    overviewService = &service;
    if (!service.failure.empty()) {
        std::fprintf(stderr, "%s\n", service.failure.c_str());
        return 1;
    }
    if (const std::string failure = hostPictures(); !failure.empty()) {
        std::fprintf(stderr, "%s\n", failure.c_str());
        return 1;
    }
    return BenchTable::run(
        argc, argv,
        {{"Overview strip: memory growth, 12 tiles of 12 MP JPEGs", BenchTable::Figure{"StripTiles", "growth_mb"},
          BenchTable::Figure{"FullDecodePeer", "growth_mb"}, "QImageReader full decode", "MB",
          BenchTable::ratioAtMost(0.1)},
         {"Overview strip: longest GUI-thread gap while loading and turning",
          BenchTable::Figure{"StripTiles", "gap_ms"}, std::nullopt, "", "ms", BenchTable::atMost(16)}});
}
