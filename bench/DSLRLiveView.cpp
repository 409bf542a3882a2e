// Live view of a tethered DSLR: the PTP camera simulator's 960×640 frames
// through the libgphoto2 stand-in into the controller's `liveViewFrame`
// (decoded, enhanced, published), as the application runs it. Figures:
// frames published per second and the main thread's CPU time per frame.
// Targets: at least 14 fps, at most 5 ms. The peer is a bare loop of
// gp_camera_capture_preview on the same simulator, on one thread.

#include "BenchTable.h"
#include "DSLRSimBench.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

namespace {

constexpr int liveViewSeconds = 5;

void DSLRLiveViewIntoController(benchmark::State& state) {
    PtpCameraSimProcess sim;
    if (!DSLRSimBench::simulatorReady(state, sim)) return;
    DSLRSimBench::ControllerOnSim on(sim);
    if (!on.isReady()) {
        state.SkipWithError("no session on the simulator");
        return;
    }
    EDSDKCameraController& controller = *on.controller;
    int published = 0;
    // The rate comes from the spacing of the frames (frames − 1 over the time
    // from the first to the last one): a count over a fixed window is off by
    // up to one frame.
    QElapsedTimer clock;
    clock.start();
    qint64 firstAt = -1, lastAt = -1;
    int spaced = 0;
    bool measuring = false;
    QObject::connect(&controller, &DSLRCameraControlling::liveViewFrameChanged, [&] {
        ++published;
        if (!measuring) return;
        lastAt = clock.nsecsElapsed();
        if (firstAt < 0) firstAt = lastAt;
        ++spaced;
    });
    controller.startLiveView();
    DSLRSimBench::spin(15000, [&] { return controller.liveViewFrame().has_value(); });
    DSLRSimBench::spin(1000);  // warm up
    int frames = 0;
    double mainMs = 0;
    double wall = 0;
    measuring = true;
    for (auto _ : state) {
        const int before = published;
        const double cpuBefore = DSLRSimBench::threadCpuMs();
        QElapsedTimer timer;
        timer.start();
        DSLRSimBench::spin(liveViewSeconds * 1000);
        wall += timer.nsecsElapsed() / 1e9;
        mainMs += DSLRSimBench::threadCpuMs() - cpuBefore;
        frames += published - before;
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
    }
    measuring = false;
    controller.stopLiveView(false);
    state.counters["frames_per_second"] = spaced > 1 ? (spaced - 1) / (double(lastAt - firstAt) / 1e9) : 0.0;
    state.counters["window_frames_per_second"] = frames / wall;
    state.counters["main_ms_per_frame"] = frames ? mainMs / frames : 0;
}

void BareCapturePreviewLoop(benchmark::State& state) {
    PtpCameraSimProcess sim;
    if (!DSLRSimBench::simulatorReady(state, sim)) return;
    GPhotoSimCamera camera(sim.gphotoPortPath());
    if (!DSLRSimBench::simulatorReady(state, sim, &camera)) return;
    QByteArray bytes;
    camera.preview(bytes);  // warm up
    int frames = 0;
    double mainMs = 0;
    double wall = 0;
    for (auto _ : state) {
        const double cpuBefore = DSLRSimBench::threadCpuMs();
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < liveViewSeconds * 1000) {
            if (camera.preview(bytes) != GP_OK) {
                state.SkipWithError("a preview failed");
                return;
            }
            ++frames;
        }
        wall += timer.nsecsElapsed() / 1e9;
        mainMs += DSLRSimBench::threadCpuMs() - cpuBefore;
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
    }
    state.counters["frames_per_second"] = frames / wall;
    state.counters["main_ms_per_frame"] = frames ? mainMs / frames : 0;
}

}  // namespace

BENCHMARK(BareCapturePreviewLoop)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(DSLRLiveViewIntoController)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const char* peer = "gp_camera_capture_preview loop, same simulator";
    return BenchTable::run(
        argc, argv,
        {{"DSLR live view: simulator to liveViewFrame", {"DSLRLiveViewIntoController", "frames_per_second"},
          BenchTable::Figure{"BareCapturePreviewLoop", "frames_per_second"}, peer, "fps", BenchTable::atLeast(14)},
         {"DSLR live view: main thread per frame", {"DSLRLiveViewIntoController", "main_ms_per_frame"},
          BenchTable::Figure{"BareCapturePreviewLoop", "main_ms_per_frame"}, peer, "ms", BenchTable::atMost(5)}});
}
