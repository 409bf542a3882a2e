// The guest template chooser with 12 templates of 4 photo slots each (48 live
// slots), offscreen at 1366 x 1024, fed 640 x 360 camera frames at 15 frames
// a second: texture uploads per frame (counted by LiveFrameView; target: one,
// however many slots show the frame) and GUI-thread CPU time per frame
// (bindings, layout and the software renderer together; target: at most
// 4 ms). The peer, in the same run: one LiveFrameView filling a window of the
// same size, fed the same frames (the cost of one picture on screen).

#include "BenchTable.h"
#include "EventLoopTiming.h"
#include "QmlViewLoader.h"
#include "TestEnvironment.h"
#include "Booth/BoothViewModel.h"
#include "Guest/ChooseTemplateOverlayModel.h"
#include "Media/LiveFrameStore.h"
#include "UI/Font.h"
#include "UI/LiveFrameView.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <benchmark/benchmark.h>

namespace {

constexpr int chooserFramesPerSecond = 15;
constexpr int chooserSeconds = 4;

QVariantMap chooserProperties() {
    QJsonArray templates;
    for (int index = 0; index < 12; ++index) {
        QJsonArray elements;
        for (int slot = 0; slot < 4; ++slot)
            elements.append(QJsonObject{{"kind", "photoSlot"}, {"x", 60 + 560 * (slot % 2)}, {"y", 60 + 820 * (slot / 2)},
                                        {"w", 520}, {"h", 760}, {"slotIndex", slot}});
        templates.append(QJsonObject{{"id", QStringLiteral("t%1").arg(index)}, {"width", 1200}, {"height", 1800},
                                     {"backgroundColor", "#F4E9D8"}, {"elements", elements}});
    }
    const QJsonObject properties{{"viewModel", QJsonObject{{"$boothSession", QJsonObject{{"templates", templates}}}}}};
    return properties.toVariantMap();
}

// Two frames taken in turn, made once: every frame set is a new picture.
struct CameraFrames {
    QImage frames[2];
    int next = 0;
    CameraFrames() {
        for (int i = 0; i < 2; ++i) {
            frames[i] = QImage(640, 360, QImage::Format_RGB32);
            frames[i].fill(i ? QColor(30, 140, 220) : QColor(220, 120, 40));
        }
    }
    const QImage& take() { return frames[next++ % 2]; }
};

struct FrameFigures {
    int frames = 0;
    qint64 uploads = 0;
    double guiCpu = 0;
};

// Feeds `store` at 15 frames a second for the measuring window and counts.
FrameFigures feed(benchmark::State& state, LiveFrameStore& store, QQuickWindow* window) {
    CameraFrames camera;
    int swapped = 0;
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [&swapped] { ++swapped; });
    QTimer ticker;
    ticker.setInterval(1000 / chooserFramesPerSecond);
    QObject::connect(&ticker, &QTimer::timeout, [&] { store.setImage(camera.take()); });
    ticker.start();
    EventLoopTiming::spin(1000);   // first textures and glyphs
    FrameFigures figures;
    for (auto _ : state) {
        const qint64 uploadsBefore = LiveFrameView::textureUploads();
        const int swappedBefore = swapped;
        const double cpuBefore = EventLoopTiming::threadCpuSeconds();
        QElapsedTimer timer;
        timer.start();
        EventLoopTiming::spin(chooserSeconds * 1000);
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        figures.guiCpu += EventLoopTiming::threadCpuSeconds() - cpuBefore;
        figures.frames += swapped - swappedBefore;
        figures.uploads += LiveFrameView::textureUploads() - uploadsBefore;
    }
    ticker.stop();
    state.counters["frames"] = figures.frames;
    state.counters["uploads_per_frame"] = figures.frames ? double(figures.uploads) / figures.frames : 0;
    state.counters["gui_ms_per_frame"] = figures.frames ? figures.guiCpu * 1000 / figures.frames : 0;
    return figures;
}

void ChooserLiveFrames(benchmark::State& state) {
    QmlViewLoader loader;
    QString error;
    if (!loader.load(QStringLiteral("ChooseTemplateOverlay"), chooserProperties(), 1366, 1024, &error)) {
        state.SkipWithError(error.toUtf8().constData());
        return;
    }
    auto* chooser = loader.object()->findChild<ChooseTemplateOverlayModel*>();
    if (!chooser || chooser->cards().size() != 12) {
        state.SkipWithError("the chooser has not 12 cards");
        return;
    }
    feed(state, *chooser->liveFrames(), loader.window());
}

void OneLiveFrameViewPeer(benchmark::State& state) {
    LiveFrameStore store;
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Vorquillane\n"
                      "Window { width: 1366; height: 1024; visible: true\n"
                      "  LiveFrameView { objectName: \"view\"; anchors.fill: parent } }",
                      QUrl());
    std::unique_ptr<QObject> root(component.create());
    auto* window = qobject_cast<QQuickWindow*>(root.get());
    if (!window) {
        state.SkipWithError(component.errorString().toUtf8().constData());
        return;
    }
    window->findChild<LiveFrameView*>(QStringLiteral("view"))->setStore(&store);
    feed(state, store, window);
}

}  // namespace

BENCHMARK(ChooserLiveFrames)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(OneLiveFrameViewPeer)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The session fixture keeps its settings in a home of its own.
    TestEnvironment::makePrivateHome();
    QGuiApplication application(argc, argv);
    Font::registerApplicationFaces();
    const char* peer = "one LiveFrameView";
    const int result = BenchTable::run(
        argc, argv,
        {{"Template chooser 12x4 slots at 15 fps: uploads per frame", {"ChooserLiveFrames", "uploads_per_frame"},
          BenchTable::Figure{"OneLiveFrameViewPeer", "uploads_per_frame"}, peer, "count", BenchTable::atMost(1)},
         {"Template chooser 12x4 slots at 15 fps: GUI thread per frame", {"ChooserLiveFrames", "gui_ms_per_frame"},
          BenchTable::Figure{"OneLiveFrameViewPeer", "gui_ms_per_frame"}, peer, "ms", BenchTable::atMost(4)}});
    TestEnvironment::tearDown();
    return result;
}
