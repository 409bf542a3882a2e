// The whole slow-motion 360 pipeline on a 6 s 1080p30 recording: timeline
// [{5 s, 1.0}, {5 s, 0.25}], a 2 s intro and a 2 s outro (1080p with sound)
// and a 4 s soundtrack downloaded from loopback, 1080 × 1920 at 4 Mb/s.
// Targets: the run takes no longer than the finished clip plays; the
// process's peak memory stays within 2.1 MB per recorded frame + 200 MB.

#include "Core/ProcessHeap.h"
#include "Media/SlowMo360Processor.h"
#include "Platform/MovieReader.h"

#include "BenchMovies.h"
#include "BenchTable.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int recordedFrames = 6 * 30;
double slowMoSeconds = 0;     // mean of the runs
double finishedSeconds = 0;   // how long the finished clip plays

void SlowMo360Of6sAt1080p(benchmark::State& state) {
    QTemporaryDir folder;
    const QString recording = folder.filePath(QStringLiteral("recording.mp4"));
    const QString intro = folder.filePath(QStringLiteral("intro.mp4"));
    const QString outro = folder.filePath(QStringLiteral("outro.mp4"));
    const QString soundtrack = folder.filePath(QStringLiteral("soundtrack.m4a"));
    if (!BenchMovies::makeRecording(recording, 6) || !BenchMovies::makeRecording(intro, 2) ||
        !BenchMovies::makeRecording(outro, 2) || !BenchMovies::makeSoundtrack(soundtrack, 4)) {
        state.SkipWithError("the clips cannot be made");
        return;
    }
    BenchMovies::FileServer server;
    BenchMovies::resetPeakResident();
    SlowMo360Processor::Options options;
    options.timelineClips = {{5, 1.0}, {5, 0.25}};
    options.introVideoURL = server.serve("/intro.mp4", intro);
    options.outroVideoURL = server.serve("/outro.mp4", outro);
    options.soundtrackURL = server.serve("/soundtrack.m4a", soundtrack);
    options.outputWidth = 1080;
    options.outputHeight = 1920;
    options.qualityMbps = 4;

    double total = 0;
    int runs = 0;
    // What the process holds as each run starts: a run that leaves memory
    // behind shows as a higher start for the next one.
    std::vector<double> startMegabytes;
    for (auto _ : state) {
        startMegabytes.push_back(BenchMovies::residentMegabytes());
        const BenchMovies::TimedRun run = BenchMovies::timeMovieRun(state, [&](auto completion) {
            SlowMo360Processor::process(QUrl::fromLocalFile(recording), options, completion);
        });
        if (!run.url) {
            state.SkipWithError("the pipeline failed");
            return;
        }
        if (const std::optional<MovieInfo> info = MovieReader::inspect(run.url->toLocalFile()))
            finishedSeconds = double(info->durationNs) / 1e9;
        QFile::remove(run.url->toLocalFile());
        total += run.seconds;
        ++runs;
    }
    slowMoSeconds = total / runs;
    state.counters["finished_clip_s"] = finishedSeconds;
    state.counters["peak_rss_MB"] = BenchMovies::peakResidentMegabytes();
    state.counters["first_start_MB"] = startMegabytes.front();
    state.counters["last_start_MB"] = startMegabytes.back();
    state.counters["end_MB"] = BenchMovies::residentMegabytes();
}

}  // namespace

BENCHMARK(SlowMo360Of6sAt1080p)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    ProcessHeap::limitHeaps();   // as the application does
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const int result = BenchTable::run(
        argc, argv,
        {{"Slow-motion 360 peak memory, 6 s 1080p30 recording", {"SlowMo360Of6sAt1080p", "peak_rss_MB"}, std::nullopt,
          "", "MB", BenchTable::atMost(2.1 * recordedFrames + 200)}});
    // The time target is the finished clip's own length, known after the run.
    BenchTable::printRow("Slow-motion 360, 6 s 1080p30 to 1080x1920 at 4 Mb/s, time",
                         slowMoSeconds > 0 ? std::optional<double>(slowMoSeconds) : std::nullopt, std::nullopt, "", "s",
                         BenchTable::atMost(finishedSeconds));
    std::printf("  the finished clip plays %.2f s\n", finishedSeconds);
    return result;
}
