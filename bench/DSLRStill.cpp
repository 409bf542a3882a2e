// A 24 MP still from a tethered DSLR: from the press (`capturePhoto`) to the
// decoded image in the completion, through the libgphoto2 stand-in and the
// PTP camera simulator making 6000×4000 JPEGs, live view running as in a
// booth. Figures: press to image, and the longest stall of the main thread
// during it. Targets: at most 400 ms and 16 ms. The peer takes the same
// picture with gp_camera_capture, fetches it with gp_camera_file_get and
// decodes it with TurboJPEG, all on one thread.

#include "BenchTable.h"
#include "DSLRSimBench.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include <turbojpeg.h>

#include <vector>

namespace {

// 6000×4000 is repeated in the image check of the press-to-image run and in the peer's pixel
// buffer, so the three change together.
const QByteArray stillScript = R"({"stillSize": [6000, 4000]})";

// Both benchmarks start their simulator from these options, so the application and the peer take a
// still of the same size.
PtpCameraSimProcess::Options stillSimOptions() {
    PtpCameraSimProcess::Options options;
    options.script = stillScript;
    return options;
}

void DSLRStillPressToImage(benchmark::State& state) {
    PtpCameraSimProcess sim(stillSimOptions());
    if (!DSLRSimBench::simulatorReady(state, sim)) return;
    DSLRSimBench::ControllerOnSim on(sim);
    if (!on.isReady()) {
        state.SkipWithError("no session on the simulator");
        return;
    }
    EDSDKCameraController& controller = *on.controller;
    controller.startLiveView();
    // Ends as soon as a live frame is there, or after 15 s, so the shots begin with live view
    // running and its start stays out of the times.
    DSLRSimBench::spin(15000, [&] { return controller.liveViewFrame().has_value(); });
    DSLRSimBench::MainThreadStallMeter meter;
    double longestStall = 0;
    for (auto _ : state) {
        // Kept apart from `image` because the completion can also bring an empty optional. `done`
        // then ends the wait at once, and the check below reports the failure without spending the
        // whole 20 s.
        bool done = false;
        std::optional<QImage> image;
        meter.start();
        QElapsedTimer timer;
        timer.start();
        controller.capturePhoto([&](std::optional<QImage> result) {
            image = std::move(result);
            done = true;
        });
        // The main thread runs its event loop here, which is also what lets the stall meter's 1 ms
        // timer fire. `done` is looked at every 2 ms, so the time can include about that much
        // polling.
        DSLRSimBench::spin(20000, [&] { return done; });
        // Read before the meter is stopped and the picture is checked, so neither counts as part
        // of the shot.
        const double elapsed = timer.nsecsElapsed() / 1e9;
        // Keeps the worst stall of all the shots, not a mean: stalls of 3, 9 and 5 ms give 9.
        longestStall = std::max(longestStall, meter.stop());
        if (!image || image->size() != QSize(6000, 4000)) {
            state.SkipWithError("the still did not come");
            return;
        }
        state.SetIterationTime(elapsed);
        // Falls after the iteration's time is set, so the pause is not measured.
        DSLRSimBench::spin(300);  // live view settles between shots
    }
    controller.stopLiveView(false);
    state.counters["main_thread_stall_ms"] = longestStall;
}

void GPhotoCaptureFetchDecode(benchmark::State& state) {
    PtpCameraSimProcess sim(stillSimOptions());
    if (!DSLRSimBench::simulatorReady(state, sim)) return;
    GPhotoSimCamera camera(sim.gphotoPortPath());
    if (!DSLRSimBench::simulatorReady(state, sim, &camera)) return;
    tjhandle decoder = tjInitDecompress();
    // One BGRX buffer of 6000 × 4000 × 4 = 96,000,000 bytes, allocated once so that no shot pays
    // for it.
    std::vector<unsigned char> pixels(size_t(6000) * 4000 * 4);
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        CameraFilePath taken;
        QByteArray bytes;
        // The capture fills `taken` with the folder and name that the download needs, so the
        // download is tried only when the capture gave GP_OK.
        if (gp_camera_capture(camera.camera(), GP_CAPTURE_IMAGE, &taken, camera.context()) != GP_OK ||
            camera.fileBytes(taken.folder, taken.name, bytes) != GP_OK) {
            // Leaves the loop instead of returning, so that `tjDestroy` below still frees the
            // decoder.
            state.SkipWithError("capture or download failed");
            break;
        }
        int width = 0, height = 0, subsampling = 0, colourspace = 0;
        // The header must be read first, since it gives the width and height for the size check,
        // and that check must come before the decoding, which writes width × height × 4 bytes into
        // `pixels`. A 6000×4000 still needs exactly 96,000,000 bytes and passes, as only a larger
        // one is refused. The pitch of 0 means rows packed without padding.
        if (tjDecompressHeader3(decoder, reinterpret_cast<const unsigned char*>(bytes.constData()),
                                static_cast<unsigned long>(bytes.size()), &width, &height, &subsampling,
                                &colourspace) != 0 ||
            size_t(width) * size_t(height) * 4 > pixels.size() ||
            tjDecompress2(decoder, reinterpret_cast<const unsigned char*>(bytes.constData()),
                          static_cast<unsigned long>(bytes.size()), pixels.data(), width, 0, height, TJPF_BGRX, 0) !=
                0) {
            state.SkipWithError("decoding failed");
            break;
        }
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
    }
    tjDestroy(decoder);
}

}  // namespace

// With manual time the figure is what `SetIterationTime` was given, so pauses and checks between
// shots are left out.
BENCHMARK(GPhotoCaptureFetchDecode)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(DSLRStillPressToImage)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // Has to be set before the application object is made, since Qt picks its platform plugin
    // there. A value already in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const char* peer = "gp_camera_capture + gp_camera_file_get + TurboJPEG";
    // The names in the table are those of the benchmark functions and of the counter set above, so
    // renaming one means changing it here too.
    return BenchTable::run(
        argc, argv,
        {{"DSLR 24 MP still: press to image", {"DSLRStillPressToImage"},
          BenchTable::Figure{"GPhotoCaptureFetchDecode"}, peer, "ms", BenchTable::atMost(400)},
         {"DSLR 24 MP still: longest main-thread stall", {"DSLRStillPressToImage", "main_thread_stall_ms"},
          std::nullopt, "", "ms", BenchTable::atMost(16)}});
}
