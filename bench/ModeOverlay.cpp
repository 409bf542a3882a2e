// Mode overlays over GIF frames and movies, each beside its peer measured in
// the same run:
// - a still over 10 GIF frames at 2560 x 1440 against a plain copy of the
//   same frames, one by one (target: at most 1.5 x);
// - a 1.5 s 1080p overlay movie over 10 GIF frames (download from loopback,
//   one decode in order, drawing) against one full decode of that movie with
//   MovieReader (target: at most 1.2 x); each after one untimed run, so
//   neither pays the process's first-use costs (fresh pooled memory, the
//   first converter), which would otherwise fall on whichever runs first,
//   and each the mean of sixteen runs made in turns with the other's, as
//   one ~80 ms run swings by a fifth with the machine's other work, in
//   spells that would otherwise fall on one side's runs alone;
// - a still over a 6 s 1080p30 recording against the clip's own length
//   (target: at most 1 x, 6 s).

#include "Media/ModeOverlayCompositor.h"
#include "Platform/MovieReader.h"

#include "BenchMovies.h"
#include "BenchTable.h"

#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QThreadPool>
#include <benchmark/benchmark.h>

#include <cstring>

namespace {

constexpr int gifFrameCount = 10;
constexpr int recordingSeconds = 6;

struct ModeOverlayBench {
    QTemporaryDir folder;
    QString overlayMovie;     // 1.5 s of 1080p30
    QString recording;        // 6 s of 1080p30 with sound
    bool ready = false;
    QList<QImage> frames;     // the GIF frames, reused by every run
    QImage still;

    ModeOverlayBench() {
        overlayMovie = folder.filePath(QStringLiteral("overlay.mp4"));
        recording = folder.filePath(QStringLiteral("recording.mp4"));
        ready = BenchMovies::runPipeline(
                    QStringLiteral("videotestsrc num-buffers=45 pattern=ball ! "
                                   "video/x-raw,width=1920,height=1080,framerate=30/1 ! videoconvert ! "
                                   "video/x-raw,format=I420 ! x264enc speed-preset=ultrafast bframes=0 ! mp4mux ! "
                                   "filesink location=\"%1\"")
                        .arg(overlayMovie)) &&
                BenchMovies::makeRecording(recording, recordingSeconds);
        for (int i = 0; i < gifFrameCount; ++i) {
            QImage frame(2560, 1440, QImage::Format_RGB32);
            frame.fill(QColor(30 + i, 60, 90));
            frames << frame;
        }
        still = QImage(2560, 1440, QImage::Format_ARGB32_Premultiplied);
        still.fill(Qt::transparent);
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 2560; ++x) still.setPixel(x, y, qRgb(200, 160, 40));
    }
};

ModeOverlayBench& bench() {
    static ModeOverlayBench instance;
    return instance;
}

void StillOverTenGifFrames(benchmark::State& state) {
    ModeOverlayBench& b = bench();
    for (auto _ : state) {
        QList<QImage> drawn = ModeOverlayCompositor::apply(b.still, std::move(b.frames));
        benchmark::DoNotOptimize(drawn.first().constBits());
        b.frames = std::move(drawn);
    }
}

void PlainCopyOfTenGifFrames(benchmark::State& state) {
    ModeOverlayBench& b = bench();
    QList<QImage> copies = b.frames;
    for (auto& copy : copies) copy = copy.copy();   // the targets, touched once
    for (auto _ : state) {
        for (qsizetype i = 0; i < b.frames.size(); ++i)
            std::memcpy(copies[i].bits(), b.frames[i].constBits(), size_t(b.frames[i].sizeInBytes()));
        benchmark::DoNotOptimize(copies.first().constBits());
    }
}

// The peer: the whole decode of the overlay movie, timed up to the reader's
// teardown (left out); the frames read.
int decodeWhole(const QString& movie, double* seconds) {
    QElapsedTimer timer;
    timer.start();
    MovieReader reader(movie, MovieReader::Options{});
    int frames = 0;
    if (reader.startReading())
        while (reader.nextFrame()) ++frames;
    *seconds = double(timer.nsecsElapsed()) / 1e9;
    return frames;
}

// The peer's decodes made in turns with the overlay's runs, with the frames
// each read, for MovieReaderDecodeOfTheOverlay to report.
struct PeerTurn {
    double seconds;
    int frames;
};
QList<PeerTurn>& peerTurns() {
    static QList<PeerTurn> turns;
    return turns;
}

// Neither side's turn starts while work of the turn before (the overlay
// hands its reader's teardown to the pool) is still running.
void settlePool() { QThreadPool::globalInstance()->waitForDone(); }

void MovieOverTenGifFrames(benchmark::State& state) {
    ModeOverlayBench& b = bench();
    if (!b.ready) {
        state.SkipWithError("the movies cannot be made");
        return;
    }
    BenchMovies::FileServer server;
    const QString url = server.serve("/overlay.mp4", b.overlayMovie);
    double seconds = 0;
    decodeWhole(b.overlayMovie, &seconds);   // both untimed
    b.frames = QCoro::waitFor(ModeOverlayCompositor::applyAnimated(url, std::move(b.frames)));
    peerTurns().clear();
    for (auto _ : state) {
        settlePool();
        const int frames = decodeWhole(b.overlayMovie, &seconds);
        peerTurns().append({seconds, frames});
        settlePool();
        QElapsedTimer timer;
        timer.start();
        QList<QImage> drawn = QCoro::waitFor(ModeOverlayCompositor::applyAnimated(url, std::move(b.frames)));
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        b.frames = std::move(drawn);
    }
}

// Reports the decodes made in turns with the overlay's runs; by itself (the
// overlay's benchmark filtered out) it makes its own.
void MovieReaderDecodeOfTheOverlay(benchmark::State& state) {
    ModeOverlayBench& b = bench();
    if (!b.ready) {
        state.SkipWithError("the movies cannot be made");
        return;
    }
    if (peerTurns().isEmpty()) {
        double seconds = 0;
        decodeWhole(b.overlayMovie, &seconds);   // untimed
    }
    qsizetype turn = 0;
    for (auto _ : state) {
        PeerTurn made{};
        if (turn < peerTurns().size()) made = peerTurns().at(turn++);
        else made.frames = decodeWhole(b.overlayMovie, &made.seconds);
        state.SetIterationTime(made.seconds);
        if (made.frames != 45) state.SkipWithError("the overlay did not decode whole");
    }
}

void StillOverSixSecondRecording(benchmark::State& state) {
    ModeOverlayBench& b = bench();
    if (!b.ready) {
        state.SkipWithError("the movies cannot be made");
        return;
    }
    for (auto _ : state) {
        const BenchMovies::TimedRun run = BenchMovies::timeMovieRun(state, [&](auto completion) {
            ModeOverlayCompositor::apply(b.still, QUrl::fromLocalFile(b.recording), completion);
        });
        if (!run.url) {
            state.SkipWithError("the overlay movie failed");
            return;
        }
        QFile::remove(run.url->toLocalFile());
    }
}

}  // namespace

BENCHMARK(StillOverTenGifFrames)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainCopyOfTenGifFrames)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(MovieOverTenGifFrames)->Iterations(16)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(MovieReaderDecodeOfTheOverlay)->Iterations(16)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(StillOverSixSecondRecording)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    using BenchTable::Figure;
    return BenchTable::run(
        argc, argv,
        {{"Still over 10 GIF frames at 2560x1440", {"StillOverTenGifFrames"}, Figure{"PlainCopyOfTenGifFrames"},
          "per-frame copy", "ms", BenchTable::ratioAtMost(1.5)},
         {"1.5 s 1080p overlay movie over 10 GIF frames", {"MovieOverTenGifFrames"},
          Figure{"MovieReaderDecodeOfTheOverlay"}, "MovieReader decode", "ms", BenchTable::ratioAtMost(1.2)},
         {"Still over a 6 s 1080p30 recording", {"StillOverSixSecondRecording"}, std::nullopt, "", "s",
          BenchTable::atMost(recordingSeconds)}});
}
