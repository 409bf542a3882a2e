// The settings forms' wrap layout: one polish (measure and place) of 500
// chips of assorted widths in a 1200-point-wide container, the work the
// container does per frame after a change (target: 2 ms). The same chips in
// an open width (one row) are reported beside it.
#include "BenchTable.h"
#include "UI/WrapLayout.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int chipCount = 500;

// A container holding 500 chips 60 to 152 points wide and 28 or 36 high.
std::unique_ptr<WrapLayout> makeChips(double width) {
    auto layout = std::make_unique<WrapLayout>();
    layout->setSpacing(8);
    layout->setLineSpacing(8);
    if (width > 0) layout->setWidth(width);
    for (int i = 0; i < chipCount; ++i) {
        auto* chip = new QQuickItem(layout.get());
        chip->setParentItem(layout.get());
        chip->setImplicitWidth(60 + (i * 37) % 93);
        chip->setImplicitHeight(i % 5 == 0 ? 36 : 28);
    }
    QCoreApplication::processEvents();   // the queued first layout
    return layout;
}

void PolishFiveHundredChips(benchmark::State& state) {
    const std::unique_ptr<WrapLayout> layout = makeChips(1200);
    for (auto _ : state) {
        layout->layoutNow();
        benchmark::DoNotOptimize(layout->implicitHeight());
    }
    state.counters["rows_height"] = layout->implicitHeight();
}

void PolishFiveHundredChipsOpenWidth(benchmark::State& state) {
    const std::unique_ptr<WrapLayout> layout = makeChips(-1);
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
