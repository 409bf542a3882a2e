// The work after a boomerang's recording, as a booth session runs it for a
// still overlay: a 3 s 1280×720 recording decoded once, looped, scaled to
// the boomerang's output size (1280×720), the still laid over every frame and
// written once at 4 Mb/s. The peer, measured in the same run: one ffmpeg
// command doing reverse + concat + scale + overlay on the same clip and
// picture, with libx264 at the booth's speed preset and bit rate, without
// B-frames and in High profile as the boomerang is written.
// Targets: the tail takes at most the clip's 3 s of real time (meant for two
// cores: run under `taskset -c 0,1`) and at most 1.5 × ffmpeg's time.

#include "Media/BoomerangTail.h"
#include "Platform/MovieWriter.h"

#include "BenchMovies.h"
#include "BenchTable.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

constexpr int tailClipSeconds = 3;

struct BoomerangTailBench {
    QTemporaryDir folder;
    QString recording;
    QString overlay;
    bool ready = false;
    double tailSeconds = 0;

    BoomerangTailBench() {
        recording = folder.filePath(QStringLiteral("recording.mp4"));
        overlay = folder.filePath(QStringLiteral("overlay.png"));
        ready = BenchMovies::runPipeline(
            QStringLiteral("videotestsrc num-buffers=%1 pattern=smpte horizontal-speed=6 ! "
                           "video/x-raw,width=1280,height=720,framerate=30/1 ! videoconvert ! "
                           "video/x-raw,format=I420 ! x264enc speed-preset=ultrafast bitrate=12000 bframes=0 ! "
                           "mp4mux ! filesink location=\"%2\"")
                .arg(tailClipSeconds * 30)
                .arg(recording));
        QImage picture(1280, 720, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.fillRect(0, 620, 1280, 100, QColor(200, 30, 90, 200));
        painter.end();
        ready = ready && picture.save(overlay, "PNG");
    }
};

BoomerangTailBench& tailBench() {
    static BoomerangTailBench instance;
    return instance;
}

// The tail as the session runs it for a still overlay: one decode of the
// recording, the loop scaled to the boomerang's output size with the still
// laid over every frame, one encode.
void runTail(const QString& recording, const QString& overlay, std::function<void(std::optional<QUrl>)> done) {
    BoomerangTail::Options options;
    options.speedMultiplier = 1.0;
    options.outputSize = QSize(1280, 720);
    options.qualityMbps = 4;
    options.still = QImage(overlay);
    BoomerangTail::run(QUrl::fromLocalFile(recording), options, std::move(done));
}

void BoomerangTailOf3sAt720p(benchmark::State& state) {
    BoomerangTailBench& b = tailBench();
    if (!b.ready) {
        state.SkipWithError("the recording cannot be made");
        return;
    }
    double total = 0;
    int runs = 0;
    for (auto _ : state) {
        const BenchMovies::TimedRun run = BenchMovies::timeMovieRun(
            state, [&](auto completion) { runTail(b.recording, b.overlay, completion); });
        if (!run.url) {
            state.SkipWithError("the boomerang tail failed");
            return;
        }
        QFile::remove(run.url->toLocalFile());
        total += run.seconds;
        ++runs;
    }
    b.tailSeconds = total / runs;
}

void FfmpegReverseConcatScaleOverlay(benchmark::State& state) {
    BoomerangTailBench& b = tailBench();
    if (!b.ready || b.tailSeconds <= 0) {
        state.SkipWithError("the tail did not run");
        return;
    }
    const QString output = b.folder.filePath(QStringLiteral("ffmpeg.mp4"));
    const QByteArray command =
        QStringLiteral("ffmpeg -hide_banner -loglevel error -y -i \"%1\" -i \"%2\" -filter_complex "
                       "\"[0:v]split[f][s];[s]reverse[r];[f][r]concat=n=2:v=1:a=0[c];[c]scale=1280:720[z];"
                       "[z][1:v]overlay=0:0\" -an -c:v libx264 -preset %3 -b:v 4M -bf 0 -profile:v high "
                       "-pix_fmt yuv420p \"%4\"")
            .arg(b.recording, b.overlay, MovieWriter::defaultSpeedPreset, output)
            .toUtf8();
    double total = 0;
    int runs = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const int status = std::system(command.constData());
        const double seconds = timer.nsecsElapsed() / 1e9;
        state.SetIterationTime(seconds);
        if (status != 0) {
            state.SkipWithError("ffmpeg failed");
            return;
        }
        total += seconds;
        ++runs;
    }
    state.counters["tail_over_ffmpeg"] = b.tailSeconds / (total / runs);
}

}  // namespace

BENCHMARK(BoomerangTailOf3sAt720p)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(FfmpegReverseConcatScaleOverlay)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    return BenchTable::run(
        argc, argv,
        {{"Boomerang tail, 3 s 720p: encode, re-encode, overlay", {"BoomerangTailOf3sAt720p"},
          BenchTable::Figure{"FfmpegReverseConcatScaleOverlay"}, "ffmpeg reverse+concat+scale+overlay", "s",
          BenchTable::ratioAtMost(1.5)},
         {"Boomerang tail against the clip's real time", {"BoomerangTailOf3sAt720p"}, std::nullopt, "", "s",
          BenchTable::atMost(tailClipSeconds)}});
}
