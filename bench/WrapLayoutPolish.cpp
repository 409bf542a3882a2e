// The settings forms' wrap layout: one polish (measure and place) of 500
// chips of assorted widths after the container's width changed (1200 and
// 1000 points in turn, so every row breaks anew and the chips move), the
// work the container does in a frame after a change (target: 2 ms). The same
// chips in an open width (one row, nothing moves) are reported beside it.
#include "BenchTable.h"
#include "UI/WrapLayout.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QQuickItem>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int chipCount = 500;

// A container holding 500 chips 60 to 152 points wide and 28 or 36 high, in
// a window (not shown) so that changes only ask for a polish.
std::unique_ptr<WrapLayout> makeChips(QQuickWindow& window, double width) {
    auto layout = std::make_unique<WrapLayout>();
    layout->setParentItem(window.contentItem());
    layout->setSpacing(8);
    layout->setLineSpacing(8);
    if (width > 0) layout->setWidth(width);
    for (int i = 0; i < chipCount; ++i) {
        auto* chip = new QQuickItem(layout.get());
        chip->setParentItem(layout.get());
        chip->setImplicitWidth(60 + (i * 37) % 93);
        chip->setImplicitHeight(i % 5 == 0 ? 36 : 28);
    }
    layout->layoutNow();
    return layout;
}

void PolishFiveHundredChips(benchmark::State& state) {
    QQuickWindow window;
    const std::unique_ptr<WrapLayout> layout = makeChips(window, 1200);
    bool wide = false;
    for (auto _ : state) {
        layout->setWidth(wide ? 1200 : 1000);
        wide = !wide;
        layout->layoutNow();
        benchmark::DoNotOptimize(layout->implicitHeight());
    }
    state.counters["rows_height"] = layout->implicitHeight();
}

void PolishFiveHundredChipsOpenWidth(benchmark::State& state) {
    QQuickWindow window;
    const std::unique_ptr<WrapLayout> layout = makeChips(window, -1);
    for (auto _ : state) {
        layout->layoutNow();
        benchmark::DoNotOptimize(layout->implicitWidth());
    }
}

}  // namespace

BENCHMARK(PolishFiveHundredChips)->Unit(benchmark::kMicrosecond);
BENCHMARK(PolishFiveHundredChipsOpenWidth)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    return BenchTable::run(argc, argv,
                           {{"WrapLayout: polish 500 chips", {"PolishFiveHundredChips"}, std::nullopt, {}, "ms",
                             BenchTable::atMost(2)},
                            {"WrapLayout: polish 500 chips, open width", {"PolishFiveHundredChipsOpenWidth"},
                             std::nullopt, {}, "ms", BenchTable::reportedOnly()}});
}
