// The glam retouch of a 24-megapixel photo (6000 × 4000) with one face about
// 700 pixels wide, warm (the face models loaded and one retouch done).
// Target: at most 700 ms.

#include "EffectBench.h"
#include "Media/GlamProcessor.h"

namespace {

void GlamOneFaceOn24MP(benchmark::State& state) {
    const QImage photo = EffectBench::photo24MP(1);
    if (GlamProcessor::apply(photo, 80, true).cacheKey() == photo.cacheKey()) {
        state.SkipWithError("no face was retouched");
        return;
    }
    EffectBench::timed(state, QStringLiteral("glam"), [&] {
        const QImage result = GlamProcessor::apply(photo, 80, true);
        benchmark::DoNotOptimize(result.constBits());
    });
}

}  // namespace

BENCHMARK(GlamOneFaceOn24MP)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv) {
    return EffectBench::run(argc, argv, [] { EffectBench::printAbsolute("glam, 24 MP, one face", QStringLiteral("glam"), 700); });
}
