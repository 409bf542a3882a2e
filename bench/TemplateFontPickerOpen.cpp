// Opening the template font picker: the editor offscreen at 1400 × 900 with
// a text selected; each step opens the picker's list (about 55 families,
// built lazily as the list scrolls) and waits for the window's next frame,
// then closes it. Target: open to first frame <= 30 ms and <= 0.5 x the
// peer, in the same run: an eager Column of the same rows (every family in
// its own face) made and shown in a 260 × 380 box of the same window.
//
// A step's figure is the GUI thread's CPU time from the change to the
// frame: the window's own render loop draws there (the software renderer,
// only where the window changed), and the time the loop sleeps before it
// draws is no work of either side. Web fonts come from a closed loopback
// port, so every face falls back at once; each step starts once the font
// loads of the step before have ended.

#include "BenchTable.h"
#include "EventLoopTiming.h"
#include "QmlViewLoader.h"
#include "TemplateEditorViewFixtures.h"
#include "TestEnvironment.h"
#include "ViewFixtures.h"

#include "Content/TemplateFontPickerModel.h"
#include "Core/UserDefaults.h"
#include "Media/FontLibrary.h"
#include "UI/Font.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <numeric>
#include <vector>

namespace font_picker_open_bench {

constexpr int openSteps = 30;

struct PickerBench {
    std::unique_ptr<ViewFixture> fixture;
    QmlViewLoader loader;
    QString error;
    QQuickItem* picker = nullptr;

    PickerBench() {
        fixture = ViewFixtures::make(QStringLiteral("template-inspector-text"));
        if (!fixture || !loader.load(fixture->view, fixture->properties, 1400, 900, &error)) {
            if (error.isEmpty()) error = QStringLiteral("no fixture");
            return;
        }
        picker = loader.item(QStringLiteral("fontPicker"));
        if (!picker) error = QStringLiteral("no font picker");
        loader.grab();
    }
};

std::unique_ptr<PickerBench> pickerBench;

// The GUI thread's CPU time in ms from `change` to the window's next frame;
// negative when no frame came.
double msToNextFrame(QQuickWindow* window, const std::function<void()>& change) {
    EventLoopTiming::spin(5000, [] { return FontLibrary::shared().loadingKeys().isEmpty(); });
    QSignalSpy swapped(window, &QQuickWindow::frameSwapped);
    const double before = EventLoopTiming::threadCpuSeconds();
    change();
    window->update();
    if (!swapped.wait(5000)) return -1;
    return (EventLoopTiming::threadCpuSeconds() - before) * 1e3;
}

PickerBench& bench() {
    if (!pickerBench) pickerBench = std::make_unique<PickerBench>();
    return *pickerBench;
}

void report(benchmark::State& state, const std::vector<double>& times, int rows) {
    state.counters["mean_ms"] = std::accumulate(times.begin(), times.end(), 0.0) / double(times.size());
    state.counters["rows"] = rows;
}

void BM_PickerOpenToFrame(benchmark::State& state) {
    PickerBench& b = bench();
    if (!b.error.isEmpty()) return state.SkipWithError(b.error.toStdString().c_str());
    std::vector<double> times;
    for (auto _ : state) {
        for (int i = 0; i < openSteps; ++i) {
            const double ms = msToNextFrame(b.loader.window(), [&b] { b.picker->setProperty("isOpen", true); });
            if (ms < 0) return state.SkipWithError("the open list showed no frame");
            times.push_back(ms);
            msToNextFrame(b.loader.window(), [&b] { b.picker->setProperty("isOpen", false); });
        }
    }
    TemplateFontPickerModel rows;
    report(state, times, rows.rowCount());
}
BENCHMARK(BM_PickerOpenToFrame)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The peer: the same rows made all at once in a Column and rendered.
void BM_EagerColumnToFrame(benchmark::State& state) {
    PickerBench& b = bench();
    if (!b.error.isEmpty()) return state.SkipWithError(b.error.toStdString().c_str());
    QQmlComponent component(&b.loader.engine());
    component.setData("import QtQuick\nimport Vorquillane\n"
                      "Rectangle { width: 260; height: 380; clip: true; color: \"white\"\n"
                      "  TemplateFontPickerModel { id: entries }\n"
                      "  Column { width: parent.width\n"
                      "    Repeater { model: entries\n"
                      "      delegate: Item { required property string title; required property string entry\n"
                      "        width: 260; height: rowText.implicitHeight + 14\n"
                      "        TemplateFontText { id: rowText; x: 14; anchors.verticalCenter: parent.verticalCenter\n"
                      "          text: parent.title; family: parent.entry; size: 16 } } } } }",
                      QUrl());
    std::vector<double> times;
    for (auto _ : state) {
        for (int i = 0; i < openSteps; ++i) {
            std::unique_ptr<QObject> made;
            const double ms = msToNextFrame(b.loader.window(), [&] {
                made.reset(component.create());
                if (auto* item = qobject_cast<QQuickItem*>(made.get()))
                    item->setParentItem(b.loader.window()->contentItem());
            });
            auto* item = qobject_cast<QQuickItem*>(made.get());
            if (!item) return state.SkipWithError(component.errorString().toStdString().c_str());
            if (ms < 0) return state.SkipWithError("the column showed no frame");
            times.push_back(ms);
            msToNextFrame(b.loader.window(), [item] { item->setParentItem(nullptr); });
        }
    }
    TemplateFontPickerModel rows;
    report(state, times, rows.rowCount());
}
BENCHMARK(BM_EagerColumnToFrame)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace font_picker_open_bench

int main(int argc, char** argv) {
    using namespace font_picker_open_bench;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    TestEnvironment::makePrivateHome();
    QGuiApplication application(argc, argv);
    Font::registerApplicationFaces();
    UserDefaults::standard().setValue(QStringLiteral("webFontHost"), QStringLiteral("127.0.0.1:1"));
    using namespace BenchTable;
    const int result = run(
        argc, argv,
        {
            {"font picker open to first frame", Figure("BM_PickerOpenToFrame", "mean_ms"), std::nullopt, "", "ms",
             atMost(30)},
            {"font picker open vs eager column", Figure("BM_PickerOpenToFrame", "mean_ms"),
             Figure("BM_EagerColumnToFrame", "mean_ms"), "eager column", "ms", ratioAtMost(0.5)},
            {"font picker rows", Figure("BM_PickerOpenToFrame", "rows"), std::nullopt, "", "rows", reportedOnly()},
        });
    pickerBench.reset();
    return result;
}
