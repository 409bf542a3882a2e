// The DSLR's live view in the settings editor's side card: frames published
// by the camera controller reaching the screen through the device preview
// panel, against a bare LiveFrameView fed the same frames in the same run.
// Measured per frame: the GUI thread's CPU time from the publish until the
// window has drawn it, and the textures made. Targets: at most 1.2 times
// the bare view's GUI time per frame, and one texture upload per frame.

#include "BenchTable.h"
#include "EventLoopTiming.h"
#include "ScriptedDSLRCamera.h"
#include "TestEnvironment.h"

#include "Media/LiveFrameStore.h"
#include "Settings/DevicePreviewPanelModel.h"
#include "UI/LiveFrameView.h"
#include "UI/SymbolImageProvider.h"

#include <QGuiApplication>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>

namespace preview_live_view_bench {

constexpr int framesPerRun = 120;

// Eight different 960 × 640 frames, as the simulator sends, made once.
const QList<QImage>& frames() {
    static const QList<QImage> made = [] {
        QList<QImage> list;
        for (int i = 0; i < 8; ++i) {
            QImage frame(960, 640, QImage::Format_RGB32);
            QPainter painter(&frame);
            QLinearGradient gradient(0, 0, 960, 640);
            gradient.setColorAt(0, QColor::fromHsv(i * 40 % 360, 180, 200));
            gradient.setColorAt(1, QColor::fromHsv((i * 40 + 120) % 360, 200, 90));
            painter.fillRect(frame.rect(), gradient);
            list << frame;
        }
        return list;
    }();
    return made;
}

// Publishes the frames one by one, each once the window has drawn the one
// before, and reports the GUI time and the textures made per frame.
void drive(benchmark::State& state, QQuickWindow* window, const std::function<void(const QImage&)>& publish) {
    int swaps = 0;
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [&swaps] { ++swaps; });
    EventLoopTiming::spin(500);
    double gui = 0;
    qint64 uploads = 0;
    int shown = 0;
    for (auto _ : state) {
        const qint64 uploadsBefore = LiveFrameView::textureUploads();
        const double start = EventLoopTiming::threadCpuSeconds();
        for (int i = 0; i < framesPerRun; ++i) {
            const int before = swaps;
            publish(frames().at(i % frames().size()));
            EventLoopTiming::spin(2000, [&] { return swaps > before; });
            if (swaps > before) ++shown;
        }
        gui += EventLoopTiming::threadCpuSeconds() - start;
        uploads += LiveFrameView::textureUploads() - uploadsBefore;
    }
    const double count = double(state.iterations()) * framesPerRun;
    state.counters["gui_ms_per_frame"] = gui * 1e3 / count;
    state.counters["uploads_per_frame"] = double(uploads) / count;
    if (shown < count) state.SkipWithError("a frame was not drawn");
}

// A 420 × 560 window holding `item` (QML text) with `given` handed in as
// the window's `given`; null (the benchmark skipped) when it cannot be made.
QQuickWindow* makeWindow(benchmark::State& state, QQmlEngine& engine, const char* item, QObject* given,
                         std::unique_ptr<QObject>& root) {
    engine.addImportPath(QStringLiteral("qrc:/"));
    SymbolImageProvider::installOn(engine);
    QQmlComponent component(&engine);
    component.setData(QByteArray("import QtQuick\nimport Vorquillane\n"
                                 "Window { required property QtObject given; width: 420; height: 560; visible: true\n  ") +
                          item + " }",
                      QUrl());
    if (component.isError()) {
        state.SkipWithError(component.errorString().toUtf8().constData());
        return nullptr;
    }
    root.reset(component.createWithInitialProperties({{QStringLiteral("given"), QVariant::fromValue(given)}}));
    auto* window = qobject_cast<QQuickWindow*>(root.get());
    if (!window) state.SkipWithError(component.errorString().toUtf8().constData());
    return window;
}

void SideCardLiveView(benchmark::State& state) {
    ScriptedDSLRCamera camera;
    camera.setReady(true);
    DevicePreviewPanelModel panel(&camera);
    DevicePreviewInputs in;
    in.event.boothType = QStringLiteral("DSLR");
    in.tab = SettingsTab::camera;
    panel.setMacCard(true);
    panel.setInputs(in);
    QQmlEngine engine;
    std::unique_ptr<QObject> root;
    QQuickWindow* window = makeWindow(state, engine, "DevicePreviewPanel { width: 400; macCard: true; givenModel: given }",
                                      &panel, root);
    if (!window) return;
    drive(state, window, [&camera](const QImage& frame) { camera.publishFrame(frame); });
}

void BareLiveFrameView(benchmark::State& state) {
    LiveFrameStore store;
    QQmlEngine engine;
    std::unique_ptr<QObject> root;
    QQuickWindow* window = makeWindow(state, engine,
                                      "LiveFrameView { x: 22; y: 62; width: 356; height: 292; store: given }", &store, root);
    if (!window) return;
    drive(state, window, [&store](const QImage& frame) { store.setImage(frame); });
}

}  // namespace preview_live_view_bench

using namespace preview_live_view_bench;

BENCHMARK(SideCardLiveView)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BareLiveFrameView)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    TestEnvironment::makePrivateHome();
    QGuiApplication application(argc, argv);
    frames();
    using namespace BenchTable;
    const int result =
        run(argc, argv,
            {
                {"DSLR live view in the side card, GUI time per frame against a bare LiveFrameView",
                 Figure("SideCardLiveView", "gui_ms_per_frame"), Figure("BareLiveFrameView", "gui_ms_per_frame"),
                 "a bare LiveFrameView, same frames", "ms", ratioAtMost(1.2)},
                {"DSLR live view in the side card, texture uploads per frame",
                 Figure("SideCardLiveView", "uploads_per_frame"), std::nullopt, "", "", atMost(1)},
            });
    TestEnvironment::tearDown();
    return result;
}
