// Live frames from the demo camera (moving colour bars, as the app shows it) at 1280 x 720 and 30 frames a second into
// the QML preview layer, offscreen: frames put on screen per second and the
// process's CPU time per frame shown (camera, conversion, fan-out, texture
// upload and rendering together). Targets: 30 fps sustained (at least 29.5
// counted over the run), under 5 ms of CPU per frame, and at most 0.8 times
// the CPU of the peer. The peer is ffmpeg making the same bars at the same
// size and rate in real time and converting them to BGRA, with no window: the
// cost of the frames alone. The two take three 5 s turns each.

#include "BenchTable.h"
#include "EventLoopTiming.h"
#include "Booth/CameraController.h"
#include "Platform/CameraDeviceMonitor.h"
#include "Platform/CameraPreviewLayer.h"
#include "Platform/CameraSession.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {

using EventLoopTiming::cpuSecondsOf;
using EventLoopTiming::spin;

constexpr int rounds = 3;
constexpr int secondsPerRound = 5;

// What one side counted in one round.
struct Round {
    int frames = 0;
    double cpu = 0;      // seconds
    double seconds = 0;  // the frames' own time: the wall clock for ours, ffmpeg's account for it
    bool ok = false;
    std::string error;
    double cpuMsPerFrame() const { return frames ? cpu * 1000.0 / frames : 0; }
};

// One round of ours: the demo camera started afresh into the preview layer,
// warmed up, then measured for a round's time, and stopped again, so that
// nothing of ours runs while the peer has its round.
Round ourRound() {
    Round round;
    auto monitor = std::make_shared<FixedCameraDeviceMonitor>(
        QList<CameraDevice>{CameraDeviceMonitor::demoVideoDevice(QSize(1280, 720), 30, QStringLiteral("smpte"), 2)});
    CameraController camera(monitor);
    camera.requestAccessAndConfigure();
    spin(10000, [&] { return camera.isRunning(); });

    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Vorquillane\n"
                      "Window { width: 1280; height: 720; visible: true\n"
                      "  CameraPreviewLayer { objectName: \"preview\"; anchors.fill: parent } }",
                      QUrl());
    std::unique_ptr<QObject> root(component.create());
    if (!root) {
        round.error = component.errorString().toStdString();
        return round;
    }
    auto* preview = root->findChild<CameraPreviewLayer*>(QStringLiteral("preview"));
    preview->setProperty("session", QVariant::fromValue(camera.session()));
    spin(1000);  // warm up

    const int framesBefore = preview->framesShown();
    const double cpuBefore = cpuSecondsOf(RUSAGE_SELF);
    QElapsedTimer timer;
    timer.start();
    spin(secondsPerRound * 1000);
    round.seconds = timer.nsecsElapsed() / 1e9;
    round.cpu = cpuSecondsOf(RUSAGE_SELF) - cpuBefore;
    round.frames = preview->framesShown() - framesBefore;
    round.ok = true;
    root.reset();
    camera.stop();
    spin(2000, [&] { return !camera.isRunning(); });
    return round;
}

// One round of the peer: ffmpeg's own test bars, paced in real time,
// converted to BGRA and dropped.
Round ffmpegRound(const QString& ffmpeg) {
    Round round;
    const double cpuBefore = cpuSecondsOf(RUSAGE_CHILDREN);
    QElapsedTimer timer;
    timer.start();
    QProcess process;
    process.start(ffmpeg, {QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                           QStringLiteral("-nostdin"), QStringLiteral("-re"), QStringLiteral("-f"),
                           QStringLiteral("lavfi"), QStringLiteral("-i"),
                           QStringLiteral("smptebars=size=1280x720:rate=30"), QStringLiteral("-t"),
                           QString::number(secondsPerRound), QStringLiteral("-vf"), QStringLiteral("format=bgra"),
                           QStringLiteral("-f"), QStringLiteral("null"), QStringLiteral("-progress"),
                           QStringLiteral("pipe:1"), QStringLiteral("-")});
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        round.error = "ffmpeg failed";
        return round;
    }
    const double wall = timer.nsecsElapsed() / 1e9;
    round.cpu = cpuSecondsOf(RUSAGE_CHILDREN) - cpuBefore;
    // Its own account, without the process start: frames made, their
    // running time, and how fast against the clock it made them.
    double outSeconds = 0;
    double speed = 0;
    for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
        if (line.startsWith("frame=")) round.frames = line.mid(6).trimmed().toInt();
        if (line.startsWith("out_time_us=")) outSeconds = line.mid(12).trimmed().toDouble() / 1e6;
        if (line.startsWith("speed=")) speed = line.mid(6).trimmed().chopped(1).toDouble();
    }
    round.seconds = outSeconds > 0 && speed > 0 ? outSeconds / speed : wall;
    round.ok = true;
    return round;
}

// The two sides take turns, a round each, so that a slow spell of the
// machine falls on both. Frames per second count every round; the CPU per
// frame is each side's least disturbed round, since other work on the
// machine only ever adds CPU time.
void LiveFramesAgainstFfmpeg(benchmark::State& state) {
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    if (ffmpeg.isEmpty()) {
        state.SkipWithError("ffmpeg is not installed (scripts/bench installs it)");
        return;
    }
    struct Side {
        int frames = 0;
        double seconds = 0;
        double leastCpuMsPerFrame = 0;
        void add(const Round& round) {
            frames += round.frames;
            seconds += round.seconds;
            if (round.frames && (leastCpuMsPerFrame == 0 || round.cpuMsPerFrame() < leastCpuMsPerFrame))
                leastCpuMsPerFrame = round.cpuMsPerFrame();
        }
        double framesPerSecond() const { return seconds > 0 ? frames / seconds : 0; }
    };
    Side ours;
    Side peer;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < rounds; ++i) {
            const Round peerRound = ffmpegRound(ffmpeg);
            const Round ourTurn = ourRound();
            for (const Round* round : {&peerRound, &ourTurn}) {
                if (!round->ok) {
                    state.SkipWithError(round->error.c_str());
                    return;
                }
            }
            peer.add(peerRound);
            ours.add(ourTurn);
        }
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
    }
    state.counters["frames_per_second"] = ours.framesPerSecond();
    state.counters["cpu_ms_per_frame"] = ours.leastCpuMsPerFrame;
    state.counters["ffmpeg_frames_per_second"] = peer.framesPerSecond();
    state.counters["ffmpeg_cpu_ms_per_frame"] = peer.leastCpuMsPerFrame;
}

}  // namespace

BENCHMARK(LiveFramesAgainstFfmpeg)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const char* peer = "ffmpeg, same bars";
    return BenchTable::run(
        argc, argv,
        {{"Live frames 1280x720 at 30 fps into the preview", {"LiveFramesAgainstFfmpeg", "frames_per_second"},
          BenchTable::Figure{"LiveFramesAgainstFfmpeg", "ffmpeg_frames_per_second"}, peer, "fps", BenchTable::atLeast(29.5)},
         {"Live frames: CPU per frame", {"LiveFramesAgainstFfmpeg", "cpu_ms_per_frame"},
          BenchTable::Figure{"LiveFramesAgainstFfmpeg", "ffmpeg_cpu_ms_per_frame"}, peer, "ms", BenchTable::atMost(5)},
         {"Live frames: CPU per frame against ffmpeg", {"LiveFramesAgainstFfmpeg", "cpu_ms_per_frame"},
          BenchTable::Figure{"LiveFramesAgainstFfmpeg", "ffmpeg_cpu_ms_per_frame"}, peer, "ms", BenchTable::ratioAtMost(0.8)}});
}
