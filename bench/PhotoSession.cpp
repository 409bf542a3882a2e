// A photo or GIF session of the booth's session model on a scripted tethered
// camera that hands out 1920 x 1080 shots at once:
//
// - shot to review: the last of 4 shots into a 600 x 1800 4-slot template,
//   without and with beauty (target < 250 ms; run it on 2 cores:
//   taskset -c 0,1 build/bench/bench_photosession);
// - the longest pause of the GUI thread from the end of capture to the share
//   screen, with original uploads and the GIF variant (target < 33 ms);
// - a 4-frame 1280 x 720 GIF session's finish against ffmpeg's
//   palettegen + paletteuse on the same frames (target: not slower);
// - a 3 s countdown's shot (target 3000 ms +- 20 ms);
// - the peak resident memory a 4-shot 1080p session adds (target < 150 MB).

#include "BenchTable.h"
#include "InertDSLRCamera.h"
#include "SyntheticPhoto.h"

#include "Booth/BoothViewModel.h"
#include "Booth/CameraController.h"
#include "Booth/DSLRCameraControlling.h"
#include "Model/BoothSettings.h"
#include "Model/SoundCue.h"
#include "Platform/CameraDeviceMonitor.h"
#include "Service/APIClient.h"
#include "Service/UploadQueue.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cmath>

// The model's countdown timer, reached as the session tests reach it.
struct BoothViewModelTestAccess {
    // Hands out the model's own timer rather than a copy, so what the caller does to it changes
    // the running countdown. The GIF run checks the result for null before using it.
    static QTimer* countdownTimer(BoothViewModel& model) { return model.m_countdownTimer; }
};

namespace {

// A tethered camera that is always ready and answers with the next shot on
// the next turn of the event loop.
class BenchDSLRCamera : public InertDSLRCamera {
public:
    BenchDSLRCamera() : InertDSLRCamera(true) {}

    QList<QImage> shots;
    // Counts requests and is never reset. The remainder picks the shot, so with four shots the
    // fifth request gets the first one again.
    qsizetype next = 0;
    // Restarted by every request, so after a session it measures from the last shot asked for.
    // shotToReview reads it and need not catch that moment itself.
    QElapsedTimer askedAt;
    // Stays true after the first request. The countdown run polls it to learn that the countdown
    // has led to a shot.
    bool asked = false;

    void capturePhoto(PhotoCompletion completion) override {
        asked = true;
        askedAt.start();
        // The divisor is at least 1, so an empty list does not divide by zero; value() then yields
        // a null image.
        const QImage shot = shots.value(next++ % std::max<qsizetype>(shots.size(), 1));
        // The answer waits for the event loop, so capturePhoto returns before the completion runs.
        // Both captures are copies because the parameter and the local are gone by then.
        QTimer::singleShot(0, [completion, shot] { completion(shot); });
    }
};

RemoteTemplate benchStripTemplate() {
    RemoteTemplate t;
    t.id = QStringLiteral("bench-strip");
    t.width = 600;
    t.height = 1800;
    // The slots start at y = 30, 470, 910 and 1350. Each is 400 high, which leaves gaps of 40, and
    // the last ends at 1750 inside the 1800 of the strip.
    for (int i = 0; i < 4; ++i) t.elements.append(RemoteTemplateElement::newPhotoSlot(30, 30 + 440.0 * i, 540, 400, i));
    return t;
}

// Runs the GUI thread's event loop until the condition holds, and returns false if the time runs
// out first. The condition is tested before any event is handled, so one that already holds
// returns at once.
bool benchWaitUntil(const std::function<bool()>& condition, int timeoutMs = 60000) {
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // A short sleep between rounds keeps the polling from occupying a whole core that worker
        // threads could use. It also limits how finely a wait can be timed, to a fraction of a
        // millisecond.
        QThread::usleep(200);
    }
    return true;
}

// One session model with its settings, camera and queue.
struct BenchSession {
    BoothSettings settings;
    CameraController camera{std::make_shared<FixedCameraDeviceMonitor>(QList<CameraDevice>{})};
    BenchDSLRCamera dslr;
    // A loopback endpoint, so requests made through this client stay on the machine.
    APIClient nowhere{QUrl(QStringLiteral("http://127.0.0.1:9/api/v1"))};
    UploadQueue queue{&nowhere};
    // Declared last so that it is destroyed first: the model is given pointers to the settings,
    // camera, dslr and queue above. In the same way the queue goes before the client it points to.
    std::unique_ptr<BoothViewModel> model;

    explicit BenchSession(QSize shotSize) {
        settings.setBoothType(QStringLiteral("DSLR"));
        // The filter, the review times and the sounds are switched off so that they do not add to
        // the measured times. A run that needs one of these settings changes it after
        // construction, before it starts the model.
        settings.setGlamFilterEnabled(false);
        settings.setDisplayEachPhotoSeconds(0);
        settings.setGifPhotoReviewSeconds(0);
        settings.setAppSoundsEnabled(false);
        settings.setRoamingPhotographerMode(true);   // no countdowns
        // The 40 extra pixels each way leave room for four crops, each shifted by 10. At 1920 wide
        // the last crop spans 30 to 1950 of 1960, so the shots differ although only one picture is
        // generated.
        const QImage photo = BenchPhotos::syntheticPhoto(shotSize.width() + 40, shotSize.height() + 40);
        for (int i = 0; i < 4; ++i) dslr.shots << photo.copy(10 * i, 10 * i, shotSize.width(), shotSize.height());
        model = std::make_unique<BoothViewModel>(&settings, &camera,
                                                 BoothViewModel::Options{.dslr = &dslr, .uploadQueue = &queue,
                                                                         .playCue = [](SoundCue) {}});
    }

    // Takes `shots` shots; stops when the last one has been asked for.
    void takeAllButTheLastAnswer(CaptureMode mode, int shots) {
        model->start(mode, true);
        model->confirmReadyToStart();
        // Starts at 1 because the first shot follows from the confirmation: four shots need three
        // rounds of waiting for the preview and moving on. The last shot's preview is left to the
        // caller.
        for (int i = 1; i < shots; ++i) {
            benchWaitUntil([&] { return model->justCapturedPreview().has_value(); });
            model->continueAfterShotDisplay();
        }
    }
};

void shotToReview(benchmark::State& state, bool beauty) {
    for (auto _ : state) {
        // A fresh session for each iteration. Building it and taking the earlier shots is not
        // counted, since only the time set by hand below is reported.
        BenchSession session(QSize(1920, 1080));
        session.settings.setRemoteTemplate(benchStripTemplate());
        session.settings.setBeautyFilterEnabled(beauty);
        session.takeAllButTheLastAnswer(CaptureMode::photo, 4);
        // From the fourth shot's answer to the review screen.
        benchWaitUntil([&] { return session.model->stage() == BoothStage::review; });
        // Nanoseconds to the seconds that SetIterationTime expects.
        state.SetIterationTime(session.dslr.askedAt.nsecsElapsed() / 1e9);
    }
}

void BM_ShotToReview(benchmark::State& state) { shotToReview(state, false); }
void BM_ShotToReviewBeauty(benchmark::State& state) { shotToReview(state, true); }

void BM_GuiGapToShare(benchmark::State& state) {
    for (auto _ : state) {
        BenchSession session(QSize(1920, 1080));
        session.settings.setRemoteTemplate(benchStripTemplate());
        session.settings.setEventServerID(QStringLiteral("bench-event"));
        session.settings.setUploadOriginalPhotos(true);
        session.settings.setMakeGifFromPhotos(true);
        session.settings.setDisableLooksGoodScreen(true);
        session.takeAllButTheLastAnswer(CaptureMode::photo, 4);
        // A 1 ms heartbeat on the GUI thread: the longest time between its beats.
        QElapsedTimer sinceBeat;
        double longest = 0;
        QTimer beat;
        beat.setTimerType(Qt::PreciseTimer);
        beat.setInterval(1);
        // While the GUI thread is busy the timer cannot fire, so a pause shows up as a long gap
        // between two beats. If a handler holds the thread for 25 ms, the next beat records at
        // least about 25 ms.
        QObject::connect(&beat, &QTimer::timeout, [&] {
            longest = std::max(longest, sinceBeat.nsecsElapsed() / 1e6);
            sinceBeat.restart();
        });
        sinceBeat.start();
        beat.start();
        benchWaitUntil([&] { return session.model->stage() == BoothStage::share; });
        beat.stop();
        // Uploads still queued are dropped before the session is torn down, so they do not run on
        // into the next iteration.
        session.queue.cancelAll();
        // The reported time is the longest gap and not a duration of the run: milliseconds are
        // divided by 1000 here and shown as milliseconds again.
        state.SetIterationTime(longest / 1e3);
    }
}

// Carries the captured frames from BM_GifSessionFinish to BM_FFmpegGifFinish, so both work on the
// same pictures.
QList<QImage> gifBenchFrames;
QTemporaryDir gifBenchFolder;

void BM_GifSessionFinish(benchmark::State& state) {
    for (auto _ : state) {
        BenchSession session(QSize(1280, 720));
        session.settings.setGifFrameCount(4);
        session.settings.setGifCountdownFirstPhotoSeconds(0);
        session.settings.setGifCountdownSeconds(0);
        session.settings.setGifFrameDelayMs(0);
        // Undoes the constructor's setting, so this session has a countdown, which is then driven
        // by hand below.
        session.settings.setRoamingPhotographerMode(false);
        session.model->start(CaptureMode::gif, true);
        session.model->confirmReadyToStart();
        // The first frame's countdown, without its second of waiting.
        for (QTimer* timer = BoothViewModelTestAccess::countdownTimer(*session.model); timer && timer->isActive();)
            QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection);
        benchWaitUntil([&] { return session.model->capturedShots().size() == 4; });
        // The clock starts once all four frames are in, so capturing them is left out and only the
        // way to the review screen counts.
        QElapsedTimer finish;
        finish.start();
        benchWaitUntil([&] { return session.model->stage() == BoothStage::review; });
        state.SetIterationTime(finish.nsecsElapsed() / 1e9);
        gifBenchFrames = session.model->capturedShots();
    }
}

void BM_FFmpegGifFinish(benchmark::State& state) {
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    // There are no frames when the GIF run was filtered out on the command line; the peer is then
    // skipped.
    if (ffmpeg.isEmpty() || gifBenchFrames.size() != 4) {
        state.SkipWithError("ffmpeg not installed or no frames");
        return;
    }
    const QSize size = gifBenchFrames.first().size();
    const QString raw = gifBenchFolder.filePath(QStringLiteral("frames.bgra"));
    QFile file(raw);
    file.open(QIODevice::WriteOnly);
    for (const QImage& frame : std::as_const(gifBenchFrames)) {
        // On a little-endian machine this format lies in memory as B, G, R, A, which is the bgra
        // layout ffmpeg is told to read. Rows are written one by one at width times 4 bytes, 5120
        // for 1280 pixels, so no row padding gets in.
        const QImage bgra = frame.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < bgra.height(); ++y)
            file.write(reinterpret_cast<const char*>(bgra.constScanLine(y)), qint64(bgra.width()) * 4);
    }
    file.close();
    // The raw file is written once, before the loop. The timed part is ffmpeg's launch, its
    // reading of the frames and its encoding.
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QProcess process;
        // At 10/3 frames per second each frame lasts 0.3 s. The frames are split in two: one
        // branch yields the palette, the other is drawn with it.
        process.start(ffmpeg, {"-v", "error", "-y", "-f", "rawvideo", "-pix_fmt", "bgra", "-s",
                               QStringLiteral("%1x%2").arg(size.width()).arg(size.height()), "-framerate", "10/3",
                               "-i", raw, "-filter_threads", "2", "-filter_complex",
                               "scale=1280:720,split[a][b];[a]palettegen[p];[b][p]paletteuse", "-threads", "2",
                               "-f", "gif", gifBenchFolder.filePath(QStringLiteral("ffmpeg.gif"))});
        process.waitForFinished(600000);
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        if (process.exitCode() != 0) {
            state.SkipWithError(process.readAllStandardError().constData());
            return;
        }
    }
}

void BM_ThreeSecondCountdown(benchmark::State& state) {
    double worstError = 0;
    for (auto _ : state) {
        BenchSession session(QSize(640, 360));
        session.settings.setRoamingPhotographerMode(false);
        session.settings.setCountdownSeconds(3);
        QElapsedTimer started;
        session.model->start(CaptureMode::photo, true);
        // Started just before the confirmation, so the model's start is not part of the 3 seconds.
        started.start();
        session.model->confirmReadyToStart();
        benchWaitUntil([&] { return session.dslr.asked; }, 10000);
        const double ms = started.nsecsElapsed() / 1e6;
        // Early and late both count: 2988 ms and 3012 ms are each an error of 12. The maximum runs
        // over all iterations, so one bad countdown is not averaged away.
        worstError = std::max(worstError, std::abs(ms - 3000));
        state.SetIterationTime(ms / 1e3);
    }
    state.counters["worst_error_ms"] = worstError;
}

// The process's highest resident memory so far, from the VmHWM line, which the kernel gives in kB.
// It is 0 where that file or line does not exist.
double peakResidentMB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}

void BM_SessionPeakMemory(benchmark::State& state) {
    for (auto _ : state) {
        // Read before the session is built, so its test pictures count towards the growth. The
        // mark never falls, so only memory above the earlier peak shows.
        const double before = peakResidentMB();
        BenchSession session(QSize(1920, 1080));
        session.settings.setRemoteTemplate(benchStripTemplate());
        session.takeAllButTheLastAnswer(CaptureMode::photo, 4);
        benchWaitUntil([&] { return session.model->stage() == BoothStage::review; });
        state.counters["peak_growth_mb"] = peakResidentMB() - before;
        // The result is the counter; manual timing still needs a time for each iteration, so a
        // fixed one is given.
        state.SetIterationTime(0.001);
    }
}

}  // namespace

// Memory first, before any other run raises the peak.
BENCHMARK(BM_SessionPeakMemory)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShotToReview)->Iterations(4)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShotToReviewBeauty)->Iterations(4)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GuiGapToShare)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GifSessionFinish)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
// Has to stay after BM_GifSessionFinish, which supplies its frames; benchmarks run in the order
// they are registered.
BENCHMARK(BM_FFmpegGifFinish)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThreeSecondCountdown)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // The platform plugin is chosen when the application object is made, so this comes first. A
    // value already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The session's queued files and log go to a private home.
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_CACHE_HOME", (home.path() + QStringLiteral("/cache")).toUtf8());
    QGuiApplication application(argc, argv);
    using BenchTable::Figure;
    // The names in the rows repeat the registered functions and the counter keys, so a rename has
    // to be made in both places. The GIF row is judged against its peer: 300 ms against ffmpeg's
    // 400 ms is a ratio of 0.75, within 1.0.
    return BenchTable::run(
        argc, argv,
        {{"Shot to review, 4 x 1080p into 600x1800", {"BM_ShotToReview"}, std::nullopt, "",
          "ms", BenchTable::atMost(250)},
         {"Shot to review with beauty", {"BM_ShotToReviewBeauty"}, std::nullopt, "", "ms",
          BenchTable::atMost(250)},
         {"Longest GUI-thread pause, capture end to share", {"BM_GuiGapToShare"}, std::nullopt, "", "ms",
          BenchTable::atMost(33)},
         {"4-frame GIF session finish", {"BM_GifSessionFinish"}, Figure{"BM_FFmpegGifFinish"},
          "ffmpeg palettegen+paletteuse", "ms", BenchTable::ratioAtMost(1.0)},
         {"3 s countdown to the shot", {"BM_ThreeSecondCountdown"}, std::nullopt, "", "ms",
          BenchTable::reportedOnly()},
         {"3 s countdown, worst error", {"BM_ThreeSecondCountdown", "worst_error_ms"}, std::nullopt, "", "ms",
          BenchTable::atMost(20)},
         {"Peak memory growth, 4-shot 1080p session", {"BM_SessionPeakMemory", "peak_growth_mb"}, std::nullopt, "",
          "MB", BenchTable::atMost(150)}});
}
