// The live camera stage, offscreen, in a 1600 × 900 window:
//
// - DSLR live view: 1920 × 1280 frames published at 15 frames a second by a
//   scripted DSLR into the whole stage during a photo countdown (picture,
//   overlay with its running ring, shot strip and the rest of the layers),
//   against the webcam preview layer fed 1920 × 1280 frames at 15 frames a
//   second by the demo camera in the same run. Figure: the main thread's CPU
//   time each frame adds (publishing, bindings, texture upload and the
//   redraw of the stage over it): the same countdown is measured in turns
//   with the picture held still and with new frames, and the difference is
//   shared out over the frames. The countdown's own animation redraws the
//   stage about a hundred times a second offscreen whether frames come or
//   not; that whole cost per frame is reported beside it. Targets: at most
//   3 ms, and at most 1.5 × the webcam preview layer's.
// - The idle start screen of a DSLR booth without a picture, with the
//   operator corner's marker pulsing: the process's CPU time as a share of
//   one core. Target: at most 5 %.
//
// Ends with one "bench-row" line per figure for scripts/bench's table.

#include "../tests/support/ScriptedDSLRCamera.h"
#include "BenchTable.h"
#include "EventLoopTiming.h"

#include "Booth/BoothViewModel.h"
#include "Booth/CameraController.h"
#include "Model/BoothSettings.h"
#include "Platform/CameraDeviceMonitor.h"
#include "Platform/CameraPreviewLayer.h"
#include "Platform/StillImageLayer.h"

#include <benchmark/benchmark.h>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>


#include <cstdio>
#include <functional>
#include <memory>

namespace {

constexpr int stageWidth = 1600;
constexpr int stageHeight = 900;
constexpr QSize liveFrameSize(1920, 1280);
constexpr int liveFramesPerSecond = 15;
constexpr int measuredSeconds = 6;
// Each window is measured in turns of this length, a short settling before each.
constexpr int turnMs = 500;
constexpr int settleMs = 100;
// Long enough for the warm-up and both measuring windows to fall inside the
// first countdown.
constexpr int countdownSeconds = 30;

// A frame like a camera's live view: smooth colour with detail, different
// for each `seed`.
QImage stageLiveFrame(int seed) {
    QImage frame(liveFrameSize, QImage::Format_RGB32);
    for (int y = 0; y < frame.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(frame.scanLine(y));
        for (int x = 0; x < frame.width(); ++x)
            row[x] = qRgb((x / 4 + seed * 40) & 0xFF, (y / 3 + seed * 25) & 0xFF, ((x ^ y) / 8) & 0xFF);
    }
    return frame;
}

// The stage view on a DSLR booth whose session is in `stage`, in its own
// offscreen window.
struct StageUnderTest {
    BoothSettings settings;
    std::unique_ptr<CameraController> camera;
    ScriptedDSLRCamera dslr;
    std::unique_ptr<BoothViewModel> viewModel;
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
    std::unique_ptr<QObject> view;
    QString error;

    explicit StageUnderTest(bool countdown) {
        settings.setBoothType(QStringLiteral("DSLR"));
        settings.setPrintingEnabled(true);
        settings.setCountdownSeconds(countdownSeconds);
        camera = std::make_unique<CameraController>(std::make_shared<FixedCameraDeviceMonitor>());
        viewModel = std::make_unique<BoothViewModel>(
            &settings, camera.get(), BoothViewModel::Options{.dslr = &dslr, .clock = {}, .client = nullptr});
        viewModel->setHasShownGestureHint(true);
        dslr.setReady(true);
        if (countdown) {
            viewModel->start(CaptureMode::photo, true);
            viewModel->confirmReadyToStart();
        }
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/Vorquillane/LiveCameraStageView.qml")));
        view.reset(component.createWithInitialProperties(
            {{QStringLiteral("viewModel"), QVariant::fromValue(viewModel.get())}}));
        if (!view) {
            error = component.errorString();
            return;
        }
        window = std::make_unique<QQuickWindow>();
        window->resize(stageWidth, stageHeight);
        auto* item = qobject_cast<QQuickItem*>(view.get());
        item->setParentItem(window->contentItem());
        item->setSize(QSizeF(stageWidth, stageHeight));
        window->show();
    }
    ~StageUnderTest() {
        view.reset();
        window.reset();
    }
};

struct StageFigures {
    double dslrMsPerFrame = -1;
    double stageMsPerFrame = -1;
    double stillStageMsPerSecond = -1;
    double rendersPerSecond = 0;
    double dslrFramesPerSecond = 0;
    double webcamMsPerFrame = -1;
    double webcamFramesPerSecond = 0;
    double idleCorePercent = -1;
} figures;

void DSLRFramesIntoStage(benchmark::State& state) {
    StageUnderTest stage(true);
    if (!stage.error.isEmpty()) {
        state.SkipWithError(stage.error.toUtf8().constData());
        return;
    }
    auto* frameItem = stage.view->findChild<StillImageLayer*>(QStringLiteral("dslrFrame"));
    const QImage frames[] = {stageLiveFrame(0), stageLiveFrame(1), stageLiveFrame(2)};
    int next = 0;
    // The controller publishes each frame on the main thread as it arrives.
    QTimer publisher;
    publisher.setTimerType(Qt::PreciseTimer);
    publisher.setInterval(1000 / liveFramesPerSecond);
    QObject::connect(&publisher, &QTimer::timeout, [&] { stage.dslr.publishFrame(frames[next++ % 3]); });
    int renders = 0;
    QObject::connect(stage.window.get(), &QQuickWindow::afterRendering, [&] { ++renders; });
    publisher.start();
    EventLoopTiming::spin(1500);  // warm up: textures, caches, the first page faults

    // The same countdown in turns, half a second with the last picture held
    // still and half a second with new frames, so that a slower or faster
    // spell of the host, which lasts seconds, falls on both alike.
    struct Side {
        EventLoopTiming::Window window;
        int renders = 0;
    } held, moving;
    const auto measureTurn = [&](Side& side, bool frames) {
        if (frames)
            publisher.start();
        else
            publisher.stop();
        EventLoopTiming::spin(settleMs);
        const int rendersBefore = renders;
        const int uploadsBefore = frameItem->uploads();
        const double cpuBefore = EventLoopTiming::threadCpuSeconds();
        QElapsedTimer timer;
        timer.start();
        EventLoopTiming::spin(turnMs);
        side.window.wall += timer.nsecsElapsed() / 1e9;
        side.window.cpu += EventLoopTiming::threadCpuSeconds() - cpuBefore;
        side.window.count += frameItem->uploads() - uploadsBefore;
        side.renders += renders - rendersBefore;
    };
    for (auto _ : state) {
        for (int turn = 0; turn < measuredSeconds * 1000 / turnMs; ++turn) {
            measureTurn(held, false);
            measureTurn(moving, true);
        }
        state.SetIterationTime(moving.window.wall);
    }
    publisher.stop();
    const EventLoopTiming::Window& still = held.window;
    const EventLoopTiming::Window& window = moving.window;
    figures.rendersPerSecond = held.renders / still.wall;
    if (stage.viewModel->stage() != BoothStage::countdown || still.count != 0) {
        state.SkipWithError("the countdown ended or the picture moved while it was held still");
        return;
    }
    figures.stillStageMsPerSecond = still.cpu * 1000.0 / still.wall;
    figures.dslrFramesPerSecond = window.count / window.wall;
    figures.stageMsPerFrame = window.count ? window.cpu * 1000.0 / window.count : -1;
    figures.dslrMsPerFrame =
        window.count ? (window.cpu - still.cpu * window.wall / still.wall) * 1000.0 / window.count : -1;
    state.counters["frames_per_second"] = figures.dslrFramesPerSecond;
    state.counters["main_ms_per_frame"] = figures.dslrMsPerFrame;
    state.counters["stage_ms_per_frame"] = figures.stageMsPerFrame;
    state.counters["renders_per_second"] = figures.rendersPerSecond;
}

void WebcamPreviewLayerPeer(benchmark::State& state) {
    auto monitor = std::make_shared<FixedCameraDeviceMonitor>(QList<CameraDevice>{
        CameraDeviceMonitor::demoVideoDevice(liveFrameSize, liveFramesPerSecond, QStringLiteral("smpte"), 2)});
    CameraController camera(monitor);
    camera.requestAccessAndConfigure();
    EventLoopTiming::spin(10000, [&] { return camera.isRunning(); });

    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(QByteArray("import QtQuick\nimport Vorquillane\n"
                                 "Window { width: ") +
                          QByteArray::number(stageWidth) + "; height: " + QByteArray::number(stageHeight) +
                          "; visible: true\n"
                          "  CameraPreviewLayer { objectName: \"preview\"; anchors.fill: parent } }",
                      QUrl());
    std::unique_ptr<QObject> root(component.create());
    if (!root) {
        state.SkipWithError(component.errorString().toUtf8().constData());
        return;
    }
    auto* preview = root->findChild<CameraPreviewLayer*>(QStringLiteral("preview"));
    preview->setProperty("session", QVariant::fromValue(camera.session()));
    EventLoopTiming::spin(1500);

    const EventLoopTiming::Window window = EventLoopTiming::measure(
        state, measuredSeconds, EventLoopTiming::threadCpuSeconds, [&] { return preview->framesShown(); });
    figures.webcamFramesPerSecond = window.count / window.wall;
    figures.webcamMsPerFrame = window.count ? window.cpu * 1000.0 / window.count : -1;
    state.counters["frames_per_second"] = figures.webcamFramesPerSecond;
    state.counters["main_ms_per_frame"] = figures.webcamMsPerFrame;
    preview->setProperty("session", QVariant::fromValue<CameraSession*>(nullptr));
    camera.stop();
    EventLoopTiming::spin(2000, [&] { return !camera.isRunning(); });
}

void IdleWelcomeWithMarker(benchmark::State& state) {
    StageUnderTest stage(false);
    if (!stage.error.isEmpty()) {
        state.SkipWithError(stage.error.toUtf8().constData());
        return;
    }
    EventLoopTiming::spin(1500);
    const EventLoopTiming::Window window =
        EventLoopTiming::measure(state, measuredSeconds, [] { return EventLoopTiming::cpuSecondsOf(RUSAGE_SELF); });
    figures.idleCorePercent = 100.0 * window.cpu / window.wall;
    state.counters["core_percent"] = figures.idleCorePercent;
}

}  // namespace

BENCHMARK(DSLRFramesIntoStage)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(WebcamPreviewLayerPeer)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(IdleWelcomeWithMarker)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const int status = BenchTable::run(argc, argv,
                                       {{"live stage: DSLR frame, main thread per frame",
                                         {"DSLRFramesIntoStage", "main_ms_per_frame"},
                                         std::nullopt,
                                         "",
                                         "ms",
                                         BenchTable::atMost(3)},
                                        {"live stage: countdown with DSLR frames, all main-thread work per frame",
                                         {"DSLRFramesIntoStage", "stage_ms_per_frame"},
                                         std::nullopt,
                                         "",
                                         "ms",
                                         BenchTable::reportedOnly()},
                                        {"live stage: DSLR frame vs webcam preview layer",
                                         {"DSLRFramesIntoStage", "main_ms_per_frame"},
                                         BenchTable::Figure("WebcamPreviewLayerPeer", "main_ms_per_frame"),
                                         "webcam preview layer",
                                         "ms",
                                         BenchTable::ratioAtMost(1.5)},
                                        {"live stage: idle start screen with marker",
                                         {"IdleWelcomeWithMarker", "core_percent"},
                                         std::nullopt,
                                         "",
                                         "% of a core",
                                         BenchTable::atMost(5)}});

    std::printf("\nlive stage, 1920 x 1280 frames at 15 fps into a 1600 x 900 stage:\n");
    std::printf("  DSLR into the stage: %.2f ms of main thread added per frame at %.1f fps (target <= 3 ms)\n",
                figures.dslrMsPerFrame, figures.dslrFramesPerSecond);
    std::printf("  the countdown's own drawing: %.0f ms of main thread per second at %.0f redraws a second; "
                "with the frames %.2f ms per frame in all\n",
                figures.stillStageMsPerSecond, figures.rendersPerSecond, figures.stageMsPerFrame);
    std::printf("  webcam preview layer: %.2f ms of main thread per frame at %.1f fps\n", figures.webcamMsPerFrame,
                figures.webcamFramesPerSecond);
    if (figures.dslrMsPerFrame > 0 && figures.webcamMsPerFrame > 0)
        std::printf("  ratio %.2f (target <= 1.5)\n", figures.dslrMsPerFrame / figures.webcamMsPerFrame);
    std::printf("  idle start screen with the marker: %.2f %% of one core (target <= 5 %%)\n\n",
                figures.idleCorePercent);
    return status;
}
