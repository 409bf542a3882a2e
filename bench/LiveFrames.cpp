// Live frames from the demo camera (moving colour bars, as the app shows it) at 1280 x 720 and 30 frames a second into
// the QML preview layer, offscreen: frames put on screen per second and the
// process's CPU time per frame shown (camera, conversion, fan-out, texture
// upload and rendering together).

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
#include <QThread>
#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {

double processCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Runs the event loop (sleeping while idle) for `ms`, or until `until` holds.
void spin(int ms, const std::function<bool()>& until = {}) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    QTimer check;
    if (until) {
        QObject::connect(&check, &QTimer::timeout, &loop, [&] {
            if (until()) loop.quit();
        });
        check.start(10);
    }
    loop.exec();
}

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
    int frames = 0;
    double cpu = 0;
    double wall = 0;
    for (auto _ : state) {
        const int shownBefore = preview->framesShown();
        const double cpuBefore = processCpuSeconds();
        QElapsedTimer timer;
        timer.start();
        spin(seconds * 1000);
        wall += timer.nsecsElapsed() / 1e9;
        cpu += processCpuSeconds() - cpuBefore;
        frames += preview->framesShown() - shownBefore;
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
    }
    state.counters["frames_per_second"] = frames / wall;
    state.counters["cpu_ms_per_frame"] = frames ? cpu * 1000.0 / frames : 0;
    camera.stop();
    spin(2000, [&] { return !camera.isRunning(); });
}

}  // namespace

BENCHMARK(LiveFramesIntoPreviewLayer)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
