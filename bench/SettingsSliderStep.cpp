// One step of a settings slider as a tab runs it on every move of a drag:
// the value under the pointer (WebSliderModel::valueAt), its write into the
// tab's body and the compare of that body with the saved one that decides
// whether a save is due (the interface settings body). Target: 5 µs.

#include "BenchTable.h"
#include "Model/InterfaceSettingsUpdate.h"
#include "UI/WebSliderModel.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

void SliderStepWithBodyCompare(benchmark::State& state) {
    InterfaceSettingsUpdate saved;
    saved.startTitle = QStringLiteral("Summer Gala");
    saved.startSubtitle = QStringLiteral("Tap to begin");
    saved.disclaimerBody = QStringLiteral("By taking part you agree that photos may be shared.");
    saved.virtualHeroTitleSize = 48;
    // Every optional member set, so the body carries all 63 keys.
    const QString image = QStringLiteral("https://media.example.com/event/start.jpg");
    saved.startScreenImageUrl = image;
    saved.eventAutoStartBackgroundUrl = image;
    saved.attractScreenId = QStringLiteral("attract-7");
    saved.vaStartScreenUrl = image;
    saved.standbyScreenMessage = QStringLiteral("Back in five minutes");
    saved.standbyScreenMediaUrl = image;
    saved.eventDate = QStringLiteral("2026-06-20T18:00:00Z");
    saved.virtualStartButtonImageUrl = image;
    saved.virtualHeaderLogoUrl = image;
    saved.virtualFullScreenUrl = image;
    InterfaceSettingsUpdate draft = saved;
    const double width = 420;
    double x = 0;
    qint64 due = 0;
    for (auto _ : state) {
        // Across the track and back, so some steps land on the saved value
        // (the compare then walks the whole body) and some do not.
        x = x + 13 > width ? 0 : x + 13;
        const auto value = WebSliderModel::valueAt(x, width, 0, 120, 1);
        if (value) draft.virtualHeroTitleSize = std::llround(*value);
        const bool changed = !(draft == saved);
        due += changed;
        benchmark::DoNotOptimize(changed);
    }
    benchmark::DoNotOptimize(due);
    state.counters["body_keys"] = double(saved.toJson().size());
    state.SetLabel("target: <= 5 us");
}

}  // namespace

BENCHMARK(SliderStepWithBodyCompare)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    return BenchTable::run(argc, argv,
                           {{"Settings slider: one step (value, write, body compare)", {"SliderStepWithBodyCompare"},
                             std::nullopt, {}, "us", BenchTable::atMost(5)}});
}
