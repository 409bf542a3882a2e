// The booth's cue sounds on a null sink: what playSoundCue costs the GUI
// thread, and how soon its sound reaches the sink's monitor beside paplay of
// the same WAV.

#include "BenchTable.h"

#include "Media/ToneGenerator.h"
#include "NullSinkServer.h"
#include "TestEnvironment.h"
#include "WaitUntil.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

// Made in main once the application exists and released there explicitly. As a global it would
// otherwise outlive the application object.
std::unique_ptr<NullSinkServer> toneBenchServer;

// Milliseconds from `start()` until the first sound on the monitor, measured
// on the monitor's own clock: the samples recorded from the start on.
std::optional<double> toneBenchOnset(const std::function<void()>& start) {
    NullSinkRecorder recorder;
    if (!recorder.start()) return std::nullopt;
    runEventLoopFor(100);   // a steady stream of silence first
    recorder.collect();
    // Everything recorded up to here is the silence before the cue. This index is the zero point
    // of the measurement.
    const qsizetype atStart = recorder.sampleCount();
    start();
    // Waits for 0.6 s of audio counted in samples, not by the wall clock. The 3 s limit ends the
    // wait if the recorder stops delivering.
    waitUntil(
        [&] {
            recorder.collect();
            return recorder.sampleCount() > atStart + NullSinkRecorder::sampleRate * 0.6;
        },
        3000);
    const QList<qint16> samples = recorder.stop();
    // The earlier samples are cut off, so the index counts from the start call. At 48000 samples a
    // second, index 2400 would be 50 ms. A negative index means no onset was found.
    const qsizetype onset = NullSinkRecorder::onset(samples.mid(atStart), 500);
    if (onset < 0) return std::nullopt;
    return onset * 1000.0 / NullSinkRecorder::sampleRate;
}

// Sorts its own copy. Seven values give the one at index 3; an even count gives the upper of the
// two middle values, and an empty list gives 0.
double toneBenchMedian(QList<double> values) {
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values[values.size() / 2];
}

void PlaySoundCueChime(benchmark::State& state) {
    playSoundCue(SoundCue::chime);   // the first sink opens the stream
    runEventLoopFor(300);
    for (auto _ : state) {
        playSoundCue(SoundCue::chime);
        // The event loop runs between calls with the timing paused, so only the call itself is
        // charged to the result.
        state.PauseTiming();
        runEventLoopFor(20);
        state.ResumeTiming();
    }
    ToneGenerator::shared().stopLooping();
    runEventLoopFor(300);
}

void CueOnset(benchmark::State& state) {
    QList<double> onsets;
    for (auto _ : state) {
        const auto onset = toneBenchOnset([] { playSoundCue(SoundCue::chime); });
        if (!onset) {
            state.SkipWithError("no sound reached the monitor");
            return;
        }
        onsets << *onset;
        // The pause lets the chime fade before the next recording starts, since a leftover tail
        // would be taken for an early onset.
        runEventLoopFor(300);
    }
    state.counters["onset_ms"] = toneBenchMedian(onsets);
}

void PaplayOnset(benchmark::State& state) {
    QTemporaryDir dir;
    const QString wav = dir.filePath(QStringLiteral("chime.wav"));
    {
        QFile file(wav);
        if (!file.open(QIODevice::WriteOnly)) {
            state.SkipWithError("no WAV file");
            return;
        }
        file.write(*ToneGenerator::wavData(ToneGenerator::cueTones(SoundCue::chime), 0.6f));
    }
    QList<double> onsets;
    for (auto _ : state) {
        QProcess paplay;
        // The onset includes starting the paplay process, because the zero point is taken just
        // before start() is called.
        const auto onset = toneBenchOnset([&] { paplay.start(QStringLiteral("paplay"), {wav}); });
        // Waiting here keeps the playback out of the next measurement, and a QProcess destroyed
        // while still running would kill its program.
        paplay.waitForFinished(3000);
        if (!onset) {
            state.SkipWithError("paplay's sound never reached the monitor");
            return;
        }
        onsets << *onset;
    }
    state.counters["onset_ms"] = toneBenchMedian(onsets);
}

}  // namespace

BENCHMARK(PlaySoundCueChime)->Unit(benchmark::kMillisecond)->Iterations(50);
// An odd number of runs makes the median one of the measured values.
BENCHMARK(CueOnset)->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK(PaplayOnset)->Unit(benchmark::kMillisecond)->Iterations(7);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    TestEnvironment::makePrivateHome();
    QGuiApplication application(argc, argv);
    toneBenchServer = std::make_unique<NullSinkServer>();
    // Qt learns of audio devices asynchronously, so the cues wait until a default output is known.
    waitUntil([] { return !QMediaDevices::defaultAudioOutput().isNull(); }, 10000);
    using namespace BenchTable;
    // The result is kept instead of returned at once, so that the environment and the sound server
    // are taken down while the application still exists.
    const int result = run(
        argc, argv,
        {
            {"playSoundCue(chime), GUI-thread CPU time per call", Figure::cpuTime("PlaySoundCueChime"), std::nullopt,
             "", "ms", atMost(2)},
            {"chime onset on the null sink's monitor (median of 7)", Figure("CueOnset", "onset_ms"),
             Figure("PaplayOnset", "onset_ms"), "paplay of the same WAV", "ms", atMost(80)},
            {"chime onset against paplay of the same WAV, same run", Figure("CueOnset", "onset_ms"),
             Figure("PaplayOnset", "onset_ms"), "paplay of the same WAV", "ms", differenceAtMost(0)},
        });
    TestEnvironment::tearDown();
    toneBenchServer.reset();
    return result;
}
