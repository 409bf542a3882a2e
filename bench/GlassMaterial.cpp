// The frosted glass of the guest overlays under a real window (run under
// Xvfb: QT_QPA_PLATFORM=xcb xvfb-run -s "-screen 0 1280x720x24" ...): a
// 1280 × 720 window whose backdrop moves every frame, with four glass shapes
// over it (two capsules, two discs). The process's CPU time per frame with
// the materials blurred against the same scene with the blur off (the
// translucent fill), in the same run. Target: the blur costs at most 3 ms a
// frame more. Offscreen (the software renderer) there is no blur to measure.
//
// bench-needs: display (scripts/bench runs it under Xvfb)

#include "BenchTable.h"
#include "EventLoopTiming.h"
#include "Platform/SoftwareRasteriser.h"
#include "UI/UltraThinMaterialModel.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <memory>

namespace {

const char* glassScene = R"(
import QtQuick
import Vorquillane
Window {
    width: 1280; height: 720; visible: true
    property int frames: 0
    onFrameSwapped: frames++
    Item {
        id: stage
        anchors.fill: parent
        Rectangle {
            width: parent.width * 2; height: parent.height
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0.0; color: "#3050C0" }
                GradientStop { position: 0.33; color: "#E08030" }
                GradientStop { position: 0.66; color: "#30B080" }
                GradientStop { position: 1.0; color: "#3050C0" }
            }
            NumberAnimation on x { from: 0; to: -1280; duration: 4000; loops: Animation.Infinite }
        }
        Repeater {
            model: 24
            Rectangle {
                required property int index
                width: 60; height: 60; radius: 12
                color: index % 2 ? "white" : "#202020"
                x: (index * 97) % 1220; y: (index * 53) % 660
                RotationAnimation on rotation { from: 0; to: 360; duration: 3000 + index * 50; loops: Animation.Infinite }
            }
        }
    }
    Item {
        anchors.fill: parent
        BoothGlassCapsule { x: 40; y: 40; width: 320; height: 56 }
        BoothGlassCapsule { x: 920; y: 624; width: 320; height: 56 }
        BoothGlassCircle { icon: "back"; x: 40; y: 624 }
        BoothGlassCircle { icon: "x"; x: 1184; y: 40 }
    }
}
)";

struct GlassFrameCost {
    double cpuMsPerFrame = 0;
    double framesPerSecond = 0;
};

// Glass shapes drawing their blur now.
int blurringGlassShapes(QObject* window) {
    int count = 0;
    for (QQuickItem* blur : window->findChildren<QQuickItem*>(QStringLiteral("materialBlur")))
        count += blur->isVisible() ? 1 : 0;
    return count;
}

GlassFrameCost measureGlassFrames(QObject* window, int seconds) {
    EventLoopTiming::spin(1000);   // settle
    const int framesBefore = window->property("frames").toInt();
    const double cpuBefore = EventLoopTiming::cpuSecondsOf(RUSAGE_SELF);
    QElapsedTimer timer;
    timer.start();
    EventLoopTiming::spin(seconds * 1000);
    const int frames = window->property("frames").toInt() - framesBefore;
    const double cpu = EventLoopTiming::cpuSecondsOf(RUSAGE_SELF) - cpuBefore;
    return {frames ? cpu * 1000 / frames : 0, frames / (timer.nsecsElapsed() / 1e9)};
}

void GlassShapesBlurredAgainstFilled(benchmark::State& state) {
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine);
    component.setData(glassScene, QUrl(QStringLiteral("qrc:/bench/GlassScene.qml")));
    std::unique_ptr<QObject> window(component.create());
    if (!window) {
        state.SkipWithError(component.errorString().toUtf8().constData());
        return;
    }
    if (QQuickWindow::graphicsApi() == QSGRendererInterface::Software) {
        state.SkipWithError("the software renderer draws no blur: run under Xvfb with QT_QPA_PLATFORM=xcb");
        return;
    }
    GlassFrameCost blurred;
    GlassFrameCost filled;
    // Alternating rounds; each mode keeps its least disturbed round, since
    // other work on the machine only ever adds CPU time.
    const int rounds = 4;
    const int seconds = 3;
    blurred.cpuMsPerFrame = filled.cpuMsPerFrame = 1e9;
    for (auto _ : state) {
        for (int round = 0; round < rounds; ++round) {
            UltraThinMaterialModel::setBlurEnabled(true);
            const GlassFrameCost withBlur = measureGlassFrames(window.get(), seconds);
            state.counters["blurring_shapes"] = blurringGlassShapes(window.get());
            UltraThinMaterialModel::setBlurEnabled(false);
            const GlassFrameCost withFill = measureGlassFrames(window.get(), seconds);
            if (withBlur.cpuMsPerFrame < blurred.cpuMsPerFrame) blurred = withBlur;
            if (withFill.cpuMsPerFrame < filled.cpuMsPerFrame) filled = withFill;
        }
        UltraThinMaterialModel::setBlurEnabled(true);
        state.SetIterationTime(2.0 * rounds * (seconds + 1));
    }
    state.counters["blurred_cpu_ms_per_frame"] = blurred.cpuMsPerFrame;
    state.counters["filled_cpu_ms_per_frame"] = filled.cpuMsPerFrame;
    state.counters["blur_extra_ms"] = blurred.cpuMsPerFrame - filled.cpuMsPerFrame;
    state.counters["blurred_fps"] = blurred.framesPerSecond;
    state.counters["filled_fps"] = filled.framesPerSecond;
    state.SetLabel("target: blur_extra_ms <= 3");
}

}  // namespace

BENCHMARK(GlassShapesBlurredAgainstFilled)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // As the app starts.
    SoftwareRasteriser::configure();
    QGuiApplication application(argc, argv);
    const std::string glass = "GlassShapesBlurredAgainstFilled";
    return BenchTable::run(argc, argv,
                           {{"Glass materials: CPU per frame, blurred", {glass, "blurred_cpu_ms_per_frame"},
                             BenchTable::Figure{glass, "filled_cpu_ms_per_frame"}, "same scene, blur off", "ms",
                             BenchTable::differenceAtMost(3)}});
}
