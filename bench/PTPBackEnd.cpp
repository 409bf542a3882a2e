// The raw PTP back end against the camera simulator: a chunked download of
// a 24 MiB object beside libgphoto2's gp_camera_file_get of the same object
// (each from a simulator of its own, in the same run), a raw 720 × 480 YUYV
// viewfinder frame to RGB beside OpenCV's cvtColor, and live view frames
// per second from the simulator (frames sharpened as the booth shows them).

#include "AwaitTask.h"
#include "BenchTable.h"
#include "Booth/PTPCameraController.h"
#include "Booth/PTPLiveViewFrame.h"
#include "Core/UserDefaults.h"
#include "DSLRSimBench.h"
#include "GPhotoSimCamera.h"
#include "Platform/PtpDevice.h"
#include "Platform/PtpDeviceBrowser.h"
#include "PtpCameraSimProcess.h"
#include "WaitUntil.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <opencv2/imgproc.hpp>

#include <benchmark/benchmark.h>

namespace {

// Must equal the extraFileBytes number in the script below: 24 × 1024 × 1024 = 25165824. Both
// download benchmarks compare what they receive with this constant, so a new object size has to be
// entered in both places.
constexpr qint64 objectBytes = 24LL * 1024 * 1024;
const QByteArray bigObjectScript = QByteArrayLiteral(R"({"extraFileBytes":25165824})");

// Members are destroyed in reverse order, so the controller goes first, then the simulator, then
// the defaults, then the folder holding their file. The controller keeps only a raw pointer to the
// defaults, which is why they are declared before it.
struct ConnectedController {
    QTemporaryDir folder;
    std::unique_ptr<UserDefaults> defaults;
    std::unique_ptr<PtpCameraSimProcess> sim;
    std::unique_ptr<PTPCameraController> controller;

    // Returns even when the camera never became ready, so each benchmark has to test
    // isReadyForCapture() before using the controller.
    explicit ConnectedController(const QByteArray& script, bool sharpen = true) {
        defaults = std::make_unique<UserDefaults>(folder.filePath(QStringLiteral("defaults.ini")));
        PtpCameraSimProcess::Options options;
        options.script = script;
        sim = std::make_unique<PtpCameraSimProcess>(options);
        PTPCameraController::Options controllerOptions;
        controllerOptions.defaults = defaults.get();
        // Hands each frame back as it came. With sharpen true the option is left alone and the
        // controller's own default applies.
        if (!sharpen) controllerOptions.enhance = [](QImage frame) -> QCoro::Task<QImage> { co_return frame; };
        controllerOptions.makeBrowser = [] {
            auto browser = std::make_unique<PtpDeviceBrowser>();
            // Keeps the browser off the USB bus, so that a camera plugged into the machine cannot
            // take the simulator's place.
            browser->setLooksAtUsb(false);
            return browser;
        };
        controller = std::make_unique<PTPCameraController>(std::move(controllerOptions));
        controller->startBrowsing();
        // The port is the text after the last colon: an address ending in ":15740" gives 15740.
        controller->browser()->addNetworkCamera(QStringLiteral("127.0.0.1"),
                                                quint16(sim->hostAndPort().section(QLatin1Char(':'), -1).toUInt()));
        // Waits at most 60 seconds, and the outcome is not kept here.
        waitUntil([this] { return controller->isReadyForCapture(); }, 60000);
    }
};

void PTPChunkedDownload24MiB(benchmark::State& state) {
    ConnectedController setup(bigObjectScript);
    PTPCameraController& c = *setup.controller;
    if (!c.isReadyForCapture()) {
        state.SkipWithError("the simulator did not come up");
        return;
    }
    // Holds a copy of the listed item, because its handle and size are needed after the loop over
    // the card's files.
    std::optional<PtpCameraItem> big;
    for (const PtpCameraItem& item : c.camera()->mediaFiles())
        if (item.name == QStringLiteral("DATA0001.BIN")) big = item;
    if (!big || big->size != objectBytes) {
        state.SkipWithError("no 24 MiB object on the card");
        return;
    }
    // Sums the same spans that are given to SetIterationTime. Simulator start-up, the connection
    // and the search for the object all lie outside them.
    double seconds = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const QByteArray data = awaitTask(c.downloadObjectDataChunked(c.camera(), big->handle, big->size));
        const double elapsed = double(timer.nsecsElapsed()) / 1e9;
        state.SetIterationTime(elapsed);
        seconds += elapsed;
        if (data.size() != objectBytes) state.SkipWithError("short download");
    }
    // Decimal megabytes per second over all iterations: five downloads taking 0.5 s together give
    // 25165824 × 5 / 0.5 / 1e6, about 252. The 150 MB/s target therefore allows about 168 ms per
    // object.
    state.counters["MBps"] = double(objectBytes) * double(state.iterations()) / seconds / 1e6;
}

void GPhotoFileGet24MiB(benchmark::State& state) {
    PtpCameraSimProcess::Options options;
    options.script = bigObjectScript;
    // Declared before the gphoto camera that connects to it, so the simulator is still there when
    // that camera is destroyed.
    PtpCameraSimProcess sim(options);
    GPhotoSimCamera gphoto(sim.gphotoPortPath());
    if (gphoto.initResult() != GP_OK) {
        state.SkipWithError("libgphoto2 could not open the simulator");
        return;
    }
    const char* folder = "/store_00010001/DCIM/100CANON";
    double seconds = 0;
    for (auto _ : state) {
        // A new, empty array in each iteration, so the size check below cannot pass on bytes left
        // from the one before.
        QByteArray bytes;
        QElapsedTimer timer;
        timer.start();
        const int result = gphoto.fileBytes(folder, "DATA0001.BIN", bytes);
        const double elapsed = double(timer.nsecsElapsed()) / 1e9;
        state.SetIterationTime(elapsed);
        seconds += elapsed;
        if (result != GP_OK || bytes.size() != objectBytes) state.SkipWithError("gp_camera_file_get failed");
    }
    state.counters["MBps"] = double(objectBytes) * double(state.iterations()) / seconds / 1e6;
}

// Two bytes per pixel, 720 × 480 × 2 = 691200 in all. The content is the same on every call, so
// both converters get identical input. The i >> 9 term shifts the pattern every 512 bytes, where i
// * 7 alone would repeat every 256: byte 0 is 0, byte 512 is 1.
QByteArray yuyvFrame() {
    QByteArray frame(PTPLiveViewFrame::rawWidth * PTPLiveViewFrame::rawHeight * 2, '\0');
    for (qsizetype i = 0; i < frame.size(); ++i) frame[i] = char((i * 7 + (i >> 9)) & 0xFF);
    return frame;
}

void PTPRawYuyvToRgb(benchmark::State& state) {
    const QByteArray frame = yuyvFrame();
    for (auto _ : state) {
        std::optional<QImage> image = PTPLiveViewFrame::decodeRawFrame(frame, PTPLiveViewFrame::rawWidth,
                                                                       PTPLiveViewFrame::rawHeight,
                                                                       RawFramePixelFormat::yuyv);
        benchmark::DoNotOptimize(image->constBits());
    }
}

void OpenCVYuyvToRgb(benchmark::State& state) {
    QByteArray frame = yuyvFrame();
    // Wraps the frame's bytes without copying them, so the frame has to outlive this Mat. OpenCV
    // takes rows before columns, hence height first.
    const cv::Mat source(PTPLiveViewFrame::rawHeight, PTPLiveViewFrame::rawWidth, CV_8UC2, frame.data());
    // Already has the size and type cvtColor produces, so it writes into this buffer each time and
    // no iteration pays for an allocation.
    cv::Mat rgb(PTPLiveViewFrame::rawHeight, PTPLiveViewFrame::rawWidth, CV_8UC3);
    for (auto _ : state) {
        cv::cvtColor(source, rgb, cv::COLOR_YUV2RGB_YUYV);
        benchmark::DoNotOptimize(rgb.data);
    }
}

// Frames published per second while live view runs for six seconds in a
// real event loop, as the application's (the tests' runEventLoopFor naps
// 2 ms between turns, which makes every pause and every answer late), from
// the spacing of the frames
// (frames − 1 over the time from the first to the last one): a count over a
// fixed window is off by up to one frame.
void measureLiveView(benchmark::State& state, bool sharpen) {
    ConnectedController setup(QByteArray{}, sharpen);
    PTPCameraController& c = *setup.controller;
    if (!c.isReadyForCapture()) {
        state.SkipWithError("the simulator did not come up");
        return;
    }
    c.startLiveView();
    // Lets live view start before the clock does, so the delay to the first frame stays out of the
    // rate.
    waitUntil([&c] { return c.liveViewFrame().has_value(); }, 20000);
    QElapsedTimer clock;
    clock.start();
    QList<qint64> published;
    const QMetaObject::Connection counting = QObject::connect(
        &c, &DSLRCameraControlling::liveViewFrameChanged, [&] { published.append(clock.nsecsElapsed()); });
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        // The frame signal is handled while this loop runs, and each one adds a time to the list.
        DSLRSimBench::spin(6000);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
    // The handler refers to the local list and clock, which are destroyed before the controller.
    // Disconnecting first keeps a late frame from reaching them.
    QObject::disconnect(counting);
    c.stopLiveView(true);
    // For example, 91 frames with 6 s between the first and the last give 90 / 6 = 15 fps. Fewer
    // than two frames have no spacing, so the rate is then 0.
    state.counters["fps"] = published.size() > 1
                                ? double(published.size() - 1) / (double(published.last() - published.first()) / 1e9)
                                : 0.0;
    state.counters["frames"] = double(published.size());
}

void PTPLiveViewFromSimulator(benchmark::State& state) { measureLiveView(state, true); }

// The same loop with frames published as decoded: what the loop itself allows.
void PTPLiveViewFromSimulatorUnsharpened(benchmark::State& state) { measureLiveView(state, false); }

}  // namespace

// Manual time makes the reported figure the span passed to SetIterationTime, leaving the checks
// around each download out of it.
BENCHMARK(PTPChunkedDownload24MiB)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(GPhotoFileGet24MiB)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(PTPRawYuyvToRgb)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenCVYuyvToRgb)->Unit(benchmark::kMillisecond);
// One iteration is one six-second window. Its manual time is just the window's length; the result
// is in the fps counter.
BENCHMARK(PTPLiveViewFromSimulator)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(PTPLiveViewFromSimulatorUnsharpened)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // Has to come before the QGuiApplication, which picks its platform plugin when constructed. A
    // value already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    // Rows name a benchmark by its function and a counter by its key in state.counters, so
    // renaming either means changing the row too.
    return BenchTable::run(
        argc, argv,
        {{"PTP chunked download of 24 MiB: throughput", {"PTPChunkedDownload24MiB", "MBps"}, std::nullopt, "",
          "MB/s", BenchTable::atLeast(150)},
         {"PTP chunked download of 24 MiB: time", {"PTPChunkedDownload24MiB"},
          BenchTable::Figure{"GPhotoFileGet24MiB"}, "gp_camera_file_get", "ms", BenchTable::ratioAtMost(1.25)},
         {"PTP raw 720x480 YUYV to RGB", {"PTPRawYuyvToRgb"}, std::nullopt, "", "ms", BenchTable::atMost(1.5)},
         {"PTP raw 720x480 YUYV to RGB beside cvtColor", {"PTPRawYuyvToRgb"},
          BenchTable::Figure{"OpenCVYuyvToRgb"}, "cv::cvtColor", "ms", BenchTable::ratioAtMost(5)},
         {"PTP live view from the simulator", {"PTPLiveViewFromSimulator", "fps"}, std::nullopt, "", "fps",
          BenchTable::atLeast(14)},
         {"PTP live view from the simulator, frames not sharpened", {"PTPLiveViewFromSimulatorUnsharpened", "fps"},
          std::nullopt, "", "fps", BenchTable::reportedOnly()}});
}
