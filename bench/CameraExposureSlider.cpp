// Steps of the exposure slider on the camera tab, offscreen: 200 moves of a
// drag across the "Exposure compensation" slider of a loaded tab (each: the
// value under the pointer, its write into the editor's camera body, the
// bindings of the rows redrawn from the body and the events that queues),
// against the same 200 moves on a bare WebSlider bound to a plain property.
// Targets: a median step of at most 2 ms, and at most 3 times the bare
// slider's. The offscreen window draws its frames on its own pace, not once
// per step; "frames" counts those drawn during the drag.

#include "BenchTable.h"
#include "ItemTree.h"
#include "QmlViewLoader.h"
#include "TestEnvironment.h"

#include "Model/BoothEvent.h"
#include "Settings/EventSettingsViewModel.h"
#include "UI/Font.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>
#include <memory>
#include <vector>

namespace camera_exposure_slider_bench {

constexpr int steps = 200;

// Drags across `slider` and back, one step per move, each timed until the
// events it queued (the redraw among them) are handled.
void dragSteps(benchmark::State& state, QQuickItem* slider) {
    int frames = 0;
    if (slider && slider->window())
        QObject::connect(slider->window(), &QQuickWindow::frameSwapped, slider, [&frames] { ++frames; });
    std::vector<double> times;
    times.reserve(steps);
    for (auto _ : state) {
        times.clear();
        for (int i = 0; i < steps; ++i) {
            const int lap = i % 100;
            const double x = (i / 100) % 2 == 0 ? lap * 4.0 : 400 - lap * 4.0;
            QElapsedTimer timer;
            timer.start();
            QMetaObject::invokeMethod(slider, "request", Q_ARG(QVariant, QVariant(x)));
            QCoreApplication::processEvents();
            times.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
    }
    std::sort(times.begin(), times.end());
    state.counters["median_ms"] = times.empty() ? 0 : times[times.size() / 2];
    state.counters["frames"] = frames;
}

void CameraTabExposureSteps(benchmark::State& state) {
    EventSettingsViewModel editor;
    BoothEvent event = BoothEvent::make(QStringLiteral("Bench Gala"));
    event.boothType = QStringLiteral("iPad");
    editor.open(nullptr, event, {});
    editor.selectTab(SettingsTab::camera);
    editor.setCameraSub(CameraSubSection::settings);
    editor.controller(SettingsTabKind::camera)->show();
    QmlViewLoader loader;
    QString error;
    if (!loader.load(QStringLiteral("EventCameraSettingsTab"),
                     {{QStringLiteral("editorModel"), QVariant::fromValue<QObject*>(&editor)}}, 1100, 800, &error)) {
        state.SkipWithError(("the tab did not load: " + error).toStdString().c_str());
        return;
    }
    QCoreApplication::processEvents();
    QQuickItem* slider = itemNamed(loader.item(QStringLiteral("exposureRow")), QStringLiteral("settingsSlider"));
    if (!slider || slider->width() < 100) {
        state.SkipWithError("no exposure slider");
        return;
    }
    // 400 points of track, so the sweep's x runs over the whole range.
    slider->setWidth(400);
    dragSteps(state, slider);
    const double written = editor.controller(SettingsTabKind::camera)->field(QStringLiteral("exposureCompensation")).toDouble();
    // The sweep ends 4 points from the left: −1.96 snaps to −2.0.
    if (written != -2.0) state.SkipWithError("the body was not written");
}

void BareSliderSteps(benchmark::State& state) {
    QmlViewLoader loader;  // an engine with the module
    QQmlComponent component(&loader.engine());
    component.setData("import QtQuick\nimport Vorquillane\n"
                      "Window { id: root; width: 1100; height: 800; visible: true; color: \"white\"\n"
                      "  property real exposure: 0\n"
                      "  WebSlider { objectName: \"bare\"; x: 318; y: 200; width: 400; from: -2; to: 2; step: 0.1\n"
                      "    value: root.exposure; onValueRequested: value => root.exposure = value } }",
                      QUrl());
    std::unique_ptr<QObject> window(component.create());
    auto* quickWindow = qobject_cast<QQuickWindow*>(window.get());
    if (!quickWindow) {
        state.SkipWithError(component.errorString().toStdString().c_str());
        return;
    }
    QCoreApplication::processEvents();
    dragSteps(state, itemNamed(quickWindow->contentItem(), QStringLiteral("bare")));
}

}  // namespace camera_exposure_slider_bench

using namespace camera_exposure_slider_bench;

BENCHMARK(CameraTabExposureSteps)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BareSliderSteps)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    TestEnvironment::makePrivateHome();
    QGuiApplication application(argc, argv);
    Font::registerApplicationFaces();
    using namespace BenchTable;
    const int result = run(
        argc, argv,
        {
            {"camera tab exposure slider, one step (median of 200)", Figure("CameraTabExposureSteps", "median_ms"),
             std::nullopt, "", "ms", atMost(2)},
            {"camera tab exposure slider against a bare WebSlider, one step (median of 200)",
             Figure("CameraTabExposureSteps", "median_ms"), Figure("BareSliderSteps", "median_ms"),
             "a bare WebSlider on a plain property", "ms", ratioAtMost(3)},
        });
    TestEnvironment::tearDown();
    return result;
}
