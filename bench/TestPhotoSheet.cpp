// A 24 MP test photo from the DSLR reaching the device preview's sheet: the
// GUI thread's own CPU time from the camera's completion until the sheet is
// open with the photo's screen-sized copy (the scaling runs on a worker).
// The peer is what a QML Image of the full file costs the GUI thread at
// least: decoding the 24 MP JPEG there. Targets: at most 150 ms of GUI time,
// and at most half the peer's.

#include "BenchTable.h"
#include "ScriptedDSLRCamera.h"
#include "TestEnvironment.h"

#include "Media/LiveFrameStore.h"
#include "Settings/DevicePreviewPanelModel.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>

#include <ctime>

namespace test_photo_sheet_bench {

double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// A 6000 × 4000 still, painted once and reused.
const QImage& still() {
    static const QImage image = [] {
        QImage made(6000, 4000, QImage::Format_RGB32);
        QPainter painter(&made);
        QLinearGradient gradient(0, 0, 6000, 4000);
        gradient.setColorAt(0, QColor(0x3A, 0x5F, 0x8F));
        gradient.setColorAt(1, QColor(0xE8, 0xC1, 0x9C));
        painter.fillRect(made.rect(), gradient);
        return made;
    }();
    return image;
}

void PanelTestPhoto(benchmark::State& state) {
    ScriptedDSLRCamera camera;
    camera.setReady(true);
    DevicePreviewPanelModel panel(&camera);
    DevicePreviewInputs in;
    in.event.boothType = QStringLiteral("DSLR");
    in.tab = SettingsTab::camera;
    panel.setInputs(in);
    double gui = 0;
    int photos = 0;
    for (auto _ : state) {
        panel.closeTestPhoto();
        camera.photosToDeliver = {still()};
        const double start = threadCpuMs();
        panel.captureTestPhoto();
        QElapsedTimer guard;
        guard.start();
        while (!panel.isShowingTestPhoto() && guard.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        gui += threadCpuMs() - start;
        if (!panel.isShowingTestPhoto()) state.SkipWithError("the sheet did not open");
        ++photos;
    }
    state.counters["gui_ms"] = photos ? gui / photos : 0;
}

void FullFileDecode(benchmark::State& state) {
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    still().save(&buffer, "JPEG", 90);
    double gui = 0;
    int photos = 0;
    QImage decoded;
    for (auto _ : state) {
        const double start = threadCpuMs();
        decoded.loadFromData(jpeg, "JPEG");
        gui += threadCpuMs() - start;
        ++photos;
    }
    if (decoded.width() != 6000) state.SkipWithError("the file did not decode");
    state.counters["gui_ms"] = photos ? gui / photos : 0;
}

}  // namespace test_photo_sheet_bench

using namespace test_photo_sheet_bench;

BENCHMARK(PanelTestPhoto)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(FullFileDecode)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    TestEnvironment::makePrivateHome();
    QGuiApplication application(argc, argv);
    still();
    using namespace BenchTable;
    const int result = run(argc, argv,
                           {
                               {"24 MP test photo to the open sheet, GUI thread CPU time (mean of 5)",
                                Figure("PanelTestPhoto", "gui_ms"), std::nullopt, "", "ms", atMost(150)},
                               {"24 MP test photo to the sheet against decoding the full file on the GUI thread",
                                Figure("PanelTestPhoto", "gui_ms"), Figure("FullFileDecode", "gui_ms"),
                                "decoding the full JPEG on the GUI thread", "ms", ratioAtMost(0.5)},
                           });
    TestEnvironment::tearDown();
    return result;
}
