// Dragging on the template editor canvas: the editor offscreen at 1400 × 900
// on a 1200 × 1800 template of 20 elements (8 texts of 2–3 lines in a
// registered face, 6 photo slots with rounded and circle shapes, 4 images,
// 2 QR codes). 200 move steps and 200 resize steps of the se handle go
// through the gesture items as mouse events, one rendered frame each; mean
// and 95th percentile per step. Targets: move mean <= 4 ms, p95 <= 8 ms;
// resize mean <= 6 ms, p95 <= 12 ms. The peer redraws the same steps by
// composing the whole canvas with the print's compositor at the canvas
// scale: move <= 0.5 x, resize <= 0.75 x the peer. The selected element's
// inspector follows the drag: a move with it shown costs <= 1.2 x the same
// move with the inspector column hidden.

#include "BenchTable.h"
#include "QmlViewLoader.h"
#include "TemplateEditorViewFixtures.h"
#include "TestEnvironment.h"
#include "ViewFixtures.h"

#include "Content/TemplateEditorViewModel.h"
#include "Media/TemplateCompositor.h"
#include "UI/AppTheme.h"
#include "UI/Font.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <numeric>

namespace {

constexpr int dragSteps = 200;

QList<RemoteTemplateElement> dragBenchElements() {
    QList<RemoteTemplateElement> elements;
    const auto named = [](RemoteTemplateElement e, const QString& id) {
        e.id = id;
        return e;
    };
    for (int i = 0; i < 6; ++i) {
        RemoteTemplateElement slot = RemoteTemplateElement::newPhotoSlot(60 + (i % 2) * 560, 120 + (i / 2) * 420,
                                                                         500, 380, i + 1);
        if (i % 3 == 1) slot.shape = QStringLiteral("circle");
        if (i % 3 == 2) slot.radius = 40;
        elements.append(named(slot, QStringLiteral("slot-%1").arg(i)));
    }
    for (int i = 0; i < 4; ++i)
        elements.append(named(RemoteTemplateElement::newImage(80 + i * 270, 1400, 240, 160,
                                                              QStringLiteral("https://127.0.0.1:1/none-%1.png").arg(i)),
                              QStringLiteral("image-%1").arg(i)));
    for (int i = 0; i < 2; ++i)
        elements.append(named(RemoteTemplateElement::newQR(900 + i * 150, 1600, 140, 140), QStringLiteral("qr-%1").arg(i)));
    for (int i = 0; i < 8; ++i) {
        RemoteTemplateElement text = RemoteTemplateElement::newText(40 + (i % 2) * 600, 40 + i * 200, 520, 150);
        text.text = i % 2 ? QStringLiteral("Summer gala on the terrace with friends and family")
                          : QStringLiteral("Thank you for coming to our celebration tonight, everyone");
        text.fontFamily = QStringLiteral("Manrope");
        text.fontSize = 40;
        elements.append(named(text, QStringLiteral("text-%1").arg(i)));
    }
    return elements;
}

struct DragBench {
    std::unique_ptr<ViewFixture> fixture;
    QmlViewLoader loader;
    QString error;

    DragBench() {
        fixture = ViewFixtures::make(QStringLiteral("template-editor-normal"));
        if (!fixture || !loader.load(fixture->view, fixture->properties, 1400, 900, &error)) {
            if (error.isEmpty()) error = QStringLiteral("no fixture");
            return;
        }
        TemplateEditorViewModel* model = TemplateEditorViewFixtures::model(*fixture);
        model->setElements(dragBenchElements());
        model->setSelectedElementID(QStringLiteral("slot-0"));
        loader.grab();
        warmUp();
    }
    // The process's first drag pays once what no later drag pays: the QML
    // engine compiling the drag's bindings on their first calls, the grab's
    // first frame buffers, the first undo step. Both timed runs follow this
    // untimed drag and start from the same elements with slot-0 selected.
    void warmUp() {
        drag(centreOf(loader.item(QStringLiteral("element-slot-3"))), QPoint(1, 1));
        model().setElements(dragBenchElements());
        model().setSelectedElementID(QStringLiteral("slot-0"));
        loader.grab();
    }
    TemplateEditorViewModel& model() const { return *TemplateEditorViewFixtures::model(*fixture); }
    QPoint centreOf(QQuickItem* item) const {
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    }
    QQuickItem* named(QQuickItem* root, const QString& name) const {
        if (root->objectName() == name) return root;
        for (QQuickItem* child : root->childItems())
            if (QQuickItem* found = named(child, name)) return found;
        return nullptr;
    }
    // Per-step times of a drag from `from`, one frame rendered per step.
    std::vector<double> drag(QPoint from, QPoint step) {
        std::vector<double> times;
        QQuickWindow* window = loader.window();
        QTest::mousePress(window, Qt::LeftButton, {}, from);
        QPoint at = from;
        for (int i = 0; i < dragSteps; ++i) {
            at += (i / 50) % 2 ? -step : step;
            QElapsedTimer timer;
            timer.start();
            QTest::mouseMove(window, at);
            window->grabWindow();
            times.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        QTest::mouseRelease(window, Qt::LeftButton, {}, at);
        return times;
    }
};

std::unique_ptr<DragBench> dragBench;

DragBench& bench() {
    if (!dragBench) dragBench = std::make_unique<DragBench>();
    return *dragBench;
}

void reportSteps(benchmark::State& state, std::vector<double> times) {
    std::sort(times.begin(), times.end());
    state.counters["mean_ms"] = std::accumulate(times.begin(), times.end(), 0.0) / double(times.size());
    state.counters["p95_ms"] = times[size_t(double(times.size()) * 0.95)];
}

void BM_EditorMoveSteps(benchmark::State& state) {
    DragBench& b = bench();
    if (!b.error.isEmpty()) return state.SkipWithError(b.error.toStdString().c_str());
    std::vector<double> times;
    for (auto _ : state) {
        QQuickItem* element = b.loader.item(QStringLiteral("element-slot-3"));
        times = b.drag(b.centreOf(element), QPoint(1, 1));
    }
    reportSteps(state, times);
}
BENCHMARK(BM_EditorMoveSteps)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same move with the inspector column's content hidden: what the
// drag costs without the element inspector following it.
void BM_EditorMoveStepsInspectorHidden(benchmark::State& state) {
    DragBench& b = bench();
    if (!b.error.isEmpty()) return state.SkipWithError(b.error.toStdString().c_str());
    QQuickItem* inspector = b.loader.item(QStringLiteral("inspectorColumn"));
    if (!inspector) return state.SkipWithError("no inspector column");
    std::vector<double> times;
    inspector->setVisible(false);
    // Both runs start from slot-0 selected, so this one's press changes the
    // selection to slot-3 as the shown run's did.
    b.model().setSelectedElementID(QStringLiteral("slot-0"));
    b.loader.grab();
    for (auto _ : state) {
        QQuickItem* element = b.loader.item(QStringLiteral("element-slot-3"));
        times = b.drag(b.centreOf(element), QPoint(1, 1));
    }
    inspector->setVisible(true);
    reportSteps(state, times);
}
BENCHMARK(BM_EditorMoveStepsInspectorHidden)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EditorResizeSteps(benchmark::State& state) {
    DragBench& b = bench();
    if (!b.error.isEmpty()) return state.SkipWithError(b.error.toStdString().c_str());
    std::vector<double> times;
    for (auto _ : state) {
        QQuickItem* se = b.named(b.loader.item(QStringLiteral("element-slot-0")), QStringLiteral("handle-se"));
        if (!se) return state.SkipWithError("no se handle");
        times = b.drag(b.centreOf(se), QPoint(1, 1));
    }
    reportSteps(state, times);
}
BENCHMARK(BM_EditorResizeSteps)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The peer: each step composes the whole canvas at the canvas scale.
void composeSteps(benchmark::State& state, bool resize) {
    DragBench& b = bench();
    if (!b.error.isEmpty()) return state.SkipWithError(b.error.toStdString().c_str());
    RemoteTemplate design;
    design.width = 1200;
    design.height = 1800;
    design.backgroundColor = QStringLiteral("#FFFFFF");
    design.elements = dragBenchElements();
    QImage shot(1, 1, QImage::Format_ARGB32_Premultiplied);
    shot.fill(AppTheme::muted());
    const QList<QImage> shots(6, shot);
    const double scale = 820.0 / 1800.0;   // the canvas column of a 1400 × 900 editor
    std::vector<double> times;
    for (auto _ : state) {
        for (int i = 0; i < dragSteps; ++i) {
            const double delta = ((i / 50) % 2 ? -1 : 1) / scale;
            QElapsedTimer timer;
            timer.start();
            RemoteTemplateElement& e = design.elements[resize ? 0 : 3];
            if (resize) {
                e.w += delta;
                e.h += delta;
            } else {
                e.x += delta;
                e.y += delta;
            }
            benchmark::DoNotOptimize(TemplateCompositor::compose(design, shots, {}, scale));
            times.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
    }
    reportSteps(state, times);
}
void BM_ComposeMoveSteps(benchmark::State& state) { composeSteps(state, false); }
void BM_ComposeResizeSteps(benchmark::State& state) { composeSteps(state, true); }
BENCHMARK(BM_ComposeMoveSteps)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ComposeResizeSteps)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    TestEnvironment::makePrivateHome();
    QGuiApplication application(argc, argv);
    Font::registerApplicationFaces();
    using namespace BenchTable;
    const int result = run(
        argc, argv,
        {
            {"editor move step, mean", Figure("BM_EditorMoveSteps", "mean_ms"), std::nullopt, "", "ms", atMost(4)},
            {"editor move step, p95", Figure("BM_EditorMoveSteps", "p95_ms"), std::nullopt, "", "ms", atMost(8)},
            {"editor resize step, mean", Figure("BM_EditorResizeSteps", "mean_ms"), std::nullopt, "", "ms", atMost(6)},
            {"editor resize step, p95", Figure("BM_EditorResizeSteps", "p95_ms"), std::nullopt, "", "ms", atMost(12)},
            {"editor move step vs whole-canvas compose", Figure("BM_EditorMoveSteps", "mean_ms"),
             Figure("BM_ComposeMoveSteps", "mean_ms"), "compose per step", "ms", ratioAtMost(0.5)},
            {"editor move step, element inspector shown vs hidden", Figure("BM_EditorMoveSteps", "mean_ms"),
             Figure("BM_EditorMoveStepsInspectorHidden", "mean_ms"), "inspector hidden", "ms", ratioAtMost(1.2)},
            {"editor resize step vs whole-canvas compose", Figure("BM_EditorResizeSteps", "mean_ms"),
             Figure("BM_ComposeResizeSteps", "mean_ms"), "compose per step", "ms", ratioAtMost(0.75)},
        });
    dragBench.reset();
    return result;
}
