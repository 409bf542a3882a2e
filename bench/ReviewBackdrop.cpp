// The review screen's blurred backdrop from a 24-megapixel photo (6000 ×
// 4000) for a 1920 × 1080 window: made small and blurred there, against the
// plain way (the photo scaled to the whole window, then a Gaussian of σ 20)
// in the same run. Targets: at most 40 ms, and at least 10 times faster than
// the plain way.

#include "EffectBench.h"
#include "Media/ReviewBackdrop.h"

namespace {

const QImage& backdropPhoto() {
    static const QImage photo = EffectBench::photo24MP(1);
    return photo;
}

const QSize backdropWindow(1920, 1080);

void SmallBlurredBackdrop(benchmark::State& state) {
    benchmark::DoNotOptimize(ReviewBackdrop::make(backdropPhoto(), backdropWindow).constBits());  // warm
    EffectBench::timed(state, QStringLiteral("backdrop"), [] {
        const QImage result = ReviewBackdrop::make(backdropPhoto(), backdropWindow);
        benchmark::DoNotOptimize(result.constBits());
    });
}

void FullWindowGaussian(benchmark::State& state) {
    benchmark::DoNotOptimize(ReviewBackdrop::makeFullSize(backdropPhoto(), backdropWindow).constBits());  // warm
    EffectBench::timed(state, QStringLiteral("full"), [] {
        const QImage result = ReviewBackdrop::makeFullSize(backdropPhoto(), backdropWindow);
        benchmark::DoNotOptimize(result.constBits());
    });
}

}  // namespace

BENCHMARK(SmallBlurredBackdrop)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);
BENCHMARK(FullWindowGaussian)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv) {
    return EffectBench::run(argc, argv, [] {
        EffectBench::printAbsolute("review backdrop, 24 MP to 1920x1080", QStringLiteral("backdrop"), 40.0);
        // At least ten times faster: at most a tenth of the plain way's time.
        EffectBench::printRelative("review backdrop against a full-window Gaussian", QStringLiteral("backdrop"),
                                   QStringLiteral("full"), 0.1);
    });
}
