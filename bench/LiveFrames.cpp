// Live frames from the demo camera (moving colour bars, as the app shows it) at 1280 x 720 and 30 frames a second into
// the QML preview layer, offscreen: frames put on screen per second and the
// process's CPU time per frame shown (camera, conversion, fan-out, texture
// upload and rendering together). Targets: 30 fps sustained (at least 29.5
// counted over the run), under 5 ms of CPU per frame, and at most 0.8 times
// the CPU of the peer. The peer is ffmpeg making the same bars at the same
// size and rate in real time and converting them to BGRA, with no window: the
// cost of the frames alone.

#include "BenchTable.h"
#include "EventLoopTiming.h"
#include "Booth/CameraController.h"
#include "Platform/CameraDeviceMonitor.h"
#include "Platform/CameraPreviewLayer.h"
#include "Platform/CameraSession.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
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

void LiveFramesIntoPreviewLayer(benchmark::State& state) {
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
        state.SkipWithError(component.errorString().toUtf8().constData());
        return;
    }
    auto* preview = root->findChild<CameraPreviewLayer*>(QStringLiteral("preview"));
    preview->setProperty("session", QVariant::fromValue(camera.session()));
    spin(1000);  // warm up

    const int seconds = 5;
    const EventLoopTiming::Window window = EventLoopTiming::measure(
        state, seconds, [] { return cpuSecondsOf(RUSAGE_SELF); }, [&] { return preview->framesShown(); });
    state.counters["frames_per_second"] = window.count / window.wall;
    state.counters["cpu_ms_per_frame"] = window.count ? window.cpu * 1000.0 / window.count : 0;
    camera.stop();
    spin(2000, [&] { return !camera.isRunning(); });
}

// ffmpeg's own test bars, paced in real time, converted to BGRA and dropped.
void FfmpegBarsPeer(benchmark::State& state) {
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    if (ffmpeg.isEmpty()) {
        state.SkipWithError("ffmpeg is not installed (scripts/bench installs it)");
        return;
    }
    const int seconds = 5;
    int frames = 0;
    double cpu = 0;
    double wall = 0;
    double ffmpegSeconds = 0;
    for (auto _ : state) {
        const double cpuBefore = cpuSecondsOf(RUSAGE_CHILDREN);
        QElapsedTimer timer;
        timer.start();
        QProcess process;
        process.start(ffmpeg, {QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                               QStringLiteral("-nostdin"), QStringLiteral("-re"), QStringLiteral("-f"),
                               QStringLiteral("lavfi"), QStringLiteral("-i"),
                               QStringLiteral("smptebars=size=1280x720:rate=30"), QStringLiteral("-t"),
                               QString::number(seconds), QStringLiteral("-vf"), QStringLiteral("format=bgra"),
                               QStringLiteral("-f"), QStringLiteral("null"), QStringLiteral("-progress"),
                               QStringLiteral("pipe:1"), QStringLiteral("-")});
        if (!process.waitForFinished(60000) || process.exitCode() != 0) {
            state.SkipWithError("ffmpeg failed");
            return;
        }
        wall += timer.nsecsElapsed() / 1e9;
        cpu += cpuSecondsOf(RUSAGE_CHILDREN) - cpuBefore;
        // Its own account, without the process start: frames made, their
        // running time, and how fast against the clock it made them.
        int counted = 0;
        double outSeconds = 0;
        double speed = 0;
        for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
            if (line.startsWith("frame=")) counted = line.mid(6).trimmed().toInt();
            if (line.startsWith("out_time_us=")) outSeconds = line.mid(12).trimmed().toDouble() / 1e6;
            if (line.startsWith("speed=")) speed = line.mid(6).trimmed().chopped(1).toDouble();
        }
        frames += counted;
        if (outSeconds > 0 && speed > 0) ffmpegSeconds += outSeconds / speed;
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
    }
    state.counters["frames_per_second"] = frames / (ffmpegSeconds > 0 ? ffmpegSeconds : wall);
    state.counters["cpu_ms_per_frame"] = frames ? cpu * 1000.0 / frames : 0;
}

}  // namespace

BENCHMARK(FfmpegBarsPeer)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(LiveFramesIntoPreviewLayer)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const char* peer = "ffmpeg, same bars";
    return BenchTable::run(
        argc, argv,
        {{"Live frames 1280x720 at 30 fps into the preview", {"LiveFramesIntoPreviewLayer", "frames_per_second"},
          BenchTable::Figure{"FfmpegBarsPeer", "frames_per_second"}, peer, "fps", BenchTable::atLeast(29.5)},
         {"Live frames: CPU per frame", {"LiveFramesIntoPreviewLayer", "cpu_ms_per_frame"},
          BenchTable::Figure{"FfmpegBarsPeer", "cpu_ms_per_frame"}, peer, "ms", BenchTable::atMost(5)},
         {"Live frames: CPU per frame against ffmpeg", {"LiveFramesIntoPreviewLayer", "cpu_ms_per_frame"},
          BenchTable::Figure{"FfmpegBarsPeer", "cpu_ms_per_frame"}, peer, "ms", BenchTable::ratioAtMost(0.8)}});
}
