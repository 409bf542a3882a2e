// A boomerang of a 3 s 1080p30 recording: 90 frames read, 178 written at
// 8 Mb/s. The peer, measured in the same run: ffmpeg's libx264 encoding the
// same 178 raw frames (piped in) at the same preset and bit rate, without
// B-frames and in High profile as the boomerang is written.
// Targets: the boomerang takes at most 1.3 × ffmpeg's time and no longer than
// the loop plays (178 / 30 s); the process's peak memory stays within
// frames · W · H · 4 + 150 MB.

#include "Media/BoomerangEncoder.h"
#include "Platform/MovieReader.h"
#include "Platform/MovieWriter.h"

#include "BenchMovies.h"
#include "BenchTable.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// 90 frames forward, then 88 back without repeating either end: 90 + 88 = 178, or about 5.93 s at
// 30 frames a second.
constexpr int loopFrames = 178;
constexpr double loopSeconds = loopFrames / 30.0;

// State shared by the two benchmarks: the first leaves its mean time here for the second to
// compare against. The temporary folder holds the recording and ffmpeg's output, and goes away
// with this object.
struct BoomerangBench {
    QTemporaryDir folder;
    QString recording;
    bool ready = false;
    // Stays 0 until every boomerang run has succeeded, which the ffmpeg benchmark takes as its
    // sign to skip.
    double boomerangSeconds = 0;   // mean of the runs
    double peakMegabytes = 0;

    BoomerangBench() {
        recording = folder.filePath(QStringLiteral("recording.mp4"));
        ready = BenchMovies::makeRecording(recording, 3);
    }
};

// Built on first use, so the clip is made inside a benchmark, after main() has created the
// application.
BoomerangBench& bench() {
    static BoomerangBench instance;
    return instance;
}

void BoomerangOf3sAt1080p(benchmark::State& state) {
    BoomerangBench& b = bench();
    if (!b.ready) {
        state.SkipWithError("the recording cannot be made");
        return;
    }
    // Must follow bench(), whose first call encodes the recording; otherwise that encoder's memory
    // would count in the peak.
    BenchMovies::resetPeakResident();
    double total = 0;
    int runs = 0;
    for (auto _ : state) {
        // timeMovieRun() spins the event loop until the completion is called and sets the
        // iteration time itself.
        const BenchMovies::TimedRun run = BenchMovies::timeMovieRun(state, [&](auto completion) {
            BoomerangEncoder::encode(QUrl::fromLocalFile(b.recording), 1.0, 8, completion);
        });
        if (!run.url) {
            state.SkipWithError("the boomerang failed");
            return;
        }
        // Done after the clock has stopped, so deleting the movie costs the figure nothing.
        QFile::remove(run.url->toLocalFile());
        total += run.seconds;
        ++runs;
    }
    b.boomerangSeconds = total / runs;
    b.peakMegabytes = BenchMovies::peakResidentMegabytes();
    state.counters["peak_rss_MB"] = b.peakMegabytes;
}

void FfmpegLibx264OnTheSameFrames(benchmark::State& state) {
    BoomerangBench& b = bench();
    if (!b.ready || b.boomerangSeconds <= 0) {
        state.SkipWithError("the boomerang did not run");
        return;
    }
    // The loop's raw frames, as the boomerang writes them.
    QList<PixelBuffer> frames;
    {
        // The inner scope destroys the reader before ffmpeg is timed. Decoding stays outside
        // ffmpeg's time, while the boomerang's own time starts from the recording file.
        MovieReader reader(b.recording, {});
        reader.startReading();
        while (std::optional<MovieReader::Frame> frame = reader.nextFrame()) frames.append(frame->buffer);
    }
    // Walks from the last frame but one down to the second: with 90 frames, indices 88 to 1. The
    // signed index keeps this a no-op for fewer than three frames.
    for (qsizetype i = frames.size() - 2; i >= 1; --i) frames.append(frames[i]);
    const QString output = b.folder.filePath(QStringLiteral("ffmpeg.mp4"));
    // Raw video has no frame headers, so ffmpeg cuts the stream by size: each buffer must be
    // exactly 1920 × 1080 × 4 = 8,294,400 bytes, without row padding. -y lets later runs overwrite
    // the output.
    const QByteArray command = QStringLiteral(
                                   "ffmpeg -hide_banner -loglevel error -y -f rawvideo -pix_fmt bgra -s 1920x1080 "
                                   "-framerate 30 -i pipe:0 -c:v libx264 -preset %1 -b:v 8M -bf 0 -profile:v high "
                                   "-pix_fmt yuv420p \"%2\"")
                                   .arg(MovieWriter::defaultSpeedPreset, output)
                                   .toUtf8();
    double total = 0;
    int runs = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        FILE* ffmpeg = popen(command.constData(), "w");
        if (!ffmpeg) {
            state.SkipWithError("ffmpeg cannot be started");
            return;
        }
        for (const PixelBuffer& frame : frames) fwrite(frame.bits(), 1, size_t(frame.byteCount()), ffmpeg);
        // Closing the pipe tells ffmpeg the input has ended, and pclose() waits for it to exit, so
        // the time read next includes finishing the file.
        const int status = pclose(ffmpeg);
        const double seconds = timer.nsecsElapsed() / 1e9;
        state.SetIterationTime(seconds);
        if (status != 0) {
            state.SkipWithError("ffmpeg failed");
            return;
        }
        total += seconds;
        ++runs;
    }
    const double ffmpegSeconds = total / runs;
    state.counters["boomerang_over_ffmpeg"] = b.boomerangSeconds / ffmpegSeconds;
}

}  // namespace

// Registration order matters: the ffmpeg benchmark skips itself unless the boomerang ran before it
// in the same process.
BENCHMARK(BoomerangOf3sAt1080p)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(FfmpegLibx264OnTheSameFrames)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // Has to be set before QGuiApplication is constructed, which picks its platform then. A value
    // already in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    using BenchTable::Figure;
    // About 7.91 MB per frame, so the memory limit below is 178 · 7.91 + 150, roughly 1558 MB.
    const double frameMegabytes = 1920.0 * 1080 * 4 / (1024 * 1024);
    // A figure with only a benchmark name is its time per iteration, converted from milliseconds
    // to the row's seconds; one with a second string reads that counter, so peak_rss_MB must match
    // the name set above.
    return BenchTable::run(
        argc, argv,
        {{"Boomerang, 3 s 1080p30 to 178 frames at 8 Mb/s", {"BoomerangOf3sAt1080p"},
          Figure{"FfmpegLibx264OnTheSameFrames"}, "ffmpeg libx264", "s", BenchTable::ratioAtMost(1.3)},
         {"Boomerang time against its playing time", {"BoomerangOf3sAt1080p"}, std::nullopt, "", "s",
          BenchTable::atMost(loopSeconds)},
         {"Boomerang peak memory", {"BoomerangOf3sAt1080p", "peak_rss_MB"}, std::nullopt, "", "MB",
          BenchTable::atMost(loopFrames * frameMegabytes + 150)}});
}
