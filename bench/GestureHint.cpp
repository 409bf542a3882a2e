// The gesture hint over the live camera stage, offscreen in a 1200 × 800
// window: the stage's idle start screen (its corner marker pulsing) with the
// hint over it against the same stage without the hint, in the same run.
// Figure: the process's CPU time as a share of one core in each; target: the
// hint adds at most 5 % of one core. The window redraws on every frame the
// offscreen platform offers while something animates; the rate is printed.
//
// Ends with one "bench-row" line per figure for scripts/bench's table.

#include "BenchTable.h"
#include "EventLoopTiming.h"

#include "Booth/BoothViewModel.h"
#include "Booth/CameraController.h"
#include "Model/BoothSettings.h"
#include "Platform/CameraDeviceMonitor.h"

#include <benchmark/benchmark.h>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <cstdio>
#include <memory>

namespace {

constexpr int stageWidth = 1200;
constexpr int stageHeight = 800;
constexpr int measuredSeconds = 6;

struct Figures {
    double withHint = -1;
    double withoutHint = -1;
    double framesWith = 0;
    double framesWithout = 0;
} figures;

// The stage view of a webcam booth on its start screen, the hint shown or not.
struct StageUnderTest {
    BoothSettings settings;
    std::unique_ptr<CameraController> camera;
    std::unique_ptr<BoothViewModel> viewModel;
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
    std::unique_ptr<QObject> view;
    QString error;
    int frames = 0;

    explicit StageUnderTest(bool hint) {
        camera = std::make_unique<CameraController>(std::make_shared<FixedCameraDeviceMonitor>());
        viewModel = std::make_unique<BoothViewModel>(&settings, camera.get());
        viewModel->setHasShownGestureHint(!hint);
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
        QObject::connect(window.get(), &QQuickWindow::frameSwapped, [this] { ++frames; });
        window->show();
        const bool shows = view->findChild<QQuickItem*>(QStringLiteral("gestureHintOverlay")) != nullptr;
        if (shows != hint) error = QStringLiteral("the hint is not as asked");
    }
    ~StageUnderTest() {
        view.reset();
        window.reset();
    }
};

void measure(benchmark::State& state, bool hint, double& corePercent, double& framesPerSecond) {
    StageUnderTest stage(hint);
    if (!stage.error.isEmpty()) {
        state.SkipWithError(stage.error.toUtf8().constData());
        return;
    }
    EventLoopTiming::spin(1500);  // warm up: textures, the material's blur, the first page faults
    const int framesBefore = stage.frames;
    const EventLoopTiming::Window window =
        EventLoopTiming::measure(state, measuredSeconds, [] { return EventLoopTiming::cpuSecondsOf(RUSAGE_SELF); });
    corePercent = 100.0 * window.cpu / window.wall;
    framesPerSecond = (stage.frames - framesBefore) / window.wall;
    state.counters["core_percent"] = corePercent;
    state.counters["frames_per_second"] = framesPerSecond;
}

void StageWithGestureHint(benchmark::State& state) { measure(state, true, figures.withHint, figures.framesWith); }
void StageWithoutGestureHint(benchmark::State& state) {
    measure(state, false, figures.withoutHint, figures.framesWithout);
}

}  // namespace

BENCHMARK(StageWithoutGestureHint)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(StageWithGestureHint)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const int status = BenchTable::run(argc, argv,
                                       {{"gesture hint over the idle stage, added share of one core",
                                         {"StageWithGestureHint", "core_percent"},
                                         BenchTable::Figure("StageWithoutGestureHint", "core_percent"),
                                         "the same stage without the hint",
                                         "% of a core",
                                         BenchTable::differenceAtMost(5)}});
    std::printf("\ngesture hint, %d x %d offscreen:\n", stageWidth, stageHeight);
    std::printf("  stage with the hint: %.2f %% of one core at %.0f frames a second\n", figures.withHint,
                figures.framesWith);
    std::printf("  stage without it:    %.2f %% of one core at %.0f frames a second\n", figures.withoutHint,
                figures.framesWithout);
    if (figures.withHint >= 0 && figures.withoutHint >= 0)
        std::printf("  added: %.2f %% of one core (target <= 5)\n\n", figures.withHint - figures.withoutHint);
    return status;
}
