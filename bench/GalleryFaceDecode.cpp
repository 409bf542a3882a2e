// The start screen's gallery button: finding the newest capture in a queue of
// 5,000 items (target <= 100 us), and decoding a 24-megapixel JPEG capture at
// the face's size against a full decode and scale of the same file in the
// same run (target: at least 8 times faster).

#include "BenchTable.h"
#include "EffectBench.h"
#include "Guest/GalleryFace.h"

#include <QDir>
#include <QTemporaryDir>

namespace {

// Times two steps behind the gallery button's face: the search through a queue held in memory, and
// the decode of a JPEG file on disk. The queue and the file are built once and reused. The
// benchmarks record their times under short names, and main's callback takes the medians by those
// names, converts them, and prints each result as a sentence and as a table row.
const QList<BoothMedia>& galleryQueue() {
    static const QList<BoothMedia> queue = [] {
        QList<BoothMedia> items;
        const QDateTime start(QDate(2026, 6, 13), QTime(12, 0), Qt::UTC);
        for (int i = 0; i < 5000; ++i) {
            BoothMedia item;
            item.id = QUuid::createUuid();
            // Every third item belongs to another event, which leaves 3,333 of the 5,000 for the
            // event searched.
            item.eventServerID = i % 3 == 0 ? QStringLiteral("other") : QStringLiteral("evt");
            item.mediaType = i % 7 == 0 ? QStringLiteral("video") : QStringLiteral("photo");
            item.fileExtension = QStringLiteral("jpg");
            item.isOriginal = i % 11 == 0;
            // The times are all different and shuffled. The newest, 4999 seconds after the start,
            // belongs to item 2321, so it sits at neither end of the queue.
            item.capturedAt = start.addSecs((i * 7919) % 5000);
            items.append(item);
        }
        return items;
    }();
    return queue;
}

const QString& bigCapture() {
    // Declared before the path, because the path's initializer writes into this folder.
    static QTemporaryDir folder;
    static const QString path = [] {
        const QString file = folder.path() + QStringLiteral("/capture.jpg");
        EffectBench::photo24MP(1).save(file, "JPEG", 90);
        return file;
    }();
    return path;
}

void LatestCaptureOf5000(benchmark::State& state) {
    const std::optional<QString> event = QStringLiteral("evt");
    EffectBench::timed(state, QStringLiteral("latest"), [&] {
        // One search is too short to time well, so a pass makes 100, and main divides by the same
        // 100. The first call also builds the queue within the timed work; taking the median of 50
        // passes keeps that one from setting the figure.
        for (int i = 0; i < 100; ++i) benchmark::DoNotOptimize(GalleryFace::latestLocalCapture(galleryQueue(), event));
    });
}

void FullDecodeAndScale(benchmark::State& state) {
    const QString& path = bigCapture();
    EffectBench::timed(state, QStringLiteral("full"), [&] {
        // Expanding makes the shorter side 68, so 6000 x 4000 becomes 102 x 68.
        const QImage face = QImage(path).scaled(68, 68, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        benchmark::DoNotOptimize(face.constBits());
    });
}

void FaceSizeDecode(benchmark::State& state) {
    const QString& path = bigCapture();
    EffectBench::timed(state, QStringLiteral("face"), [&] {
        const QImage face = GalleryFace::decodeFace(path, 68);
        benchmark::DoNotOptimize(face.constBits());
    });
}

}  // namespace

BENCHMARK(LatestCaptureOf5000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(FullDecodeAndScale)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(FaceSizeDecode)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv) {
    return EffectBench::run(argc, argv, [] {
        // Milliseconds per 100 searches become microseconds per search: a median of 4 ms gives 40
        // us.
        const double us = EffectBench::medianMs(QStringLiteral("latest")) * 1000.0 / 100.0;
        std::printf("latest capture of 5000 items: %.1f us (target <= 100 us) %s\n", us, us <= 100 ? "ok" : "MISSED");
        const double full = EffectBench::medianMs(QStringLiteral("full"));
        const double face = EffectBench::medianMs(QStringLiteral("face"));
        // Without a time for the face decode the speedup is 0, which avoids dividing by zero and
        // prints as MISSED.
        const double speedup = face > 0 ? full / face : 0;
        std::printf("face decode of 6000x4000 JPEG: %.1f ms, full decode + scale %.1f ms, %.1fx (target >= 8x) %s\n",
                    face, full, speedup, speedup >= 8 ? "ok" : "MISSED");
        // At least 8 times faster: the face takes at most an eighth of the full decode's time.
        BenchTable::printRow("gallery face: newest capture of 5000 items", us, std::nullopt, "", "us",
                             BenchTable::atMost(100));
        // A side without a positive time goes in as no value, not as 0, which would look like a
        // perfect ratio. The limit of 1/8 allows 50 ms against a full decode of 400 ms.
        BenchTable::printRow("gallery face: 6000x4000 JPEG at face size vs full decode + scale",
                             face > 0 ? std::optional<double>(face) : std::nullopt,
                             full > 0 ? std::optional<double>(full) : std::nullopt, "full decode + scale", "ms",
                             BenchTable::ratioAtMost(1.0 / 8.0));
    });
}
