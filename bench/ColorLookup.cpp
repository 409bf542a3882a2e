// Colour looks on a 24-megapixel photo (6000 × 4000, 96 MB of pixels): a
// 33³ ".cube" table (parsed on every application, as the booth does) and the
// built-in "gotham" look, each on two threads, against a plain copy of the
// same 96 MB in the same run. Target: at most 12 times the copy.

#include "EffectBench.h"
#include "Media/ColorFilterProcessor.h"
#include "Media/ImageBufferPool.h"

#include <cmath>
#include <cstring>

namespace {

const QImage& lookupPhoto() {
    static const QImage photo = EffectBench::photo24MP(1);
    return photo;
}

// A 33³ table with a gentle curve and a warm cast.
const QByteArray& lookupCube() {
    static const QByteArray text = [] {
        QByteArray out = "LUT_3D_SIZE 33\n";
        for (int b = 0; b < 33; ++b)
            for (int g = 0; g < 33; ++g)
                for (int r = 0; r < 33; ++r)
                    out += QByteArray::number(std::pow(r / 32.0, 0.9) * 1.04, 'f', 6) + ' ' +
                           QByteArray::number(std::pow(g / 32.0, 0.95), 'f', 6) + ' ' +
                           QByteArray::number(std::pow(b / 32.0, 1.05) * 0.92, 'f', 6) + '\n';
        return out;
    }();
    return text;
}

void CopyOf96MB(benchmark::State& state) {
    const QImage& photo = lookupPhoto();
    static QImage target = ImageBufferPool::image(photo.size(), photo.format());
    std::memset(target.bits(), 0, std::size_t(target.sizeInBytes()));   // paged in before timing
    EffectBench::timed(state, QStringLiteral("copy"), [&] {
        std::memcpy(target.bits(), photo.constBits(), std::size_t(photo.sizeInBytes()));
        benchmark::DoNotOptimize(target.bits());
    });
}

void Cube33On24MP(benchmark::State& state) {
    benchmark::DoNotOptimize(ColorFilterProcessor::applyCube(lookupCube(), lookupPhoto()));   // warm
    EffectBench::timed(state, QStringLiteral("cube33"), [] {
        const std::optional<QImage> result = ColorFilterProcessor::applyCube(lookupCube(), lookupPhoto());
        benchmark::DoNotOptimize(result->constBits());
    });
}

void GothamOn24MP(benchmark::State& state) {
    benchmark::DoNotOptimize(ColorFilterProcessor::applyBuiltin(QStringLiteral("gotham"), lookupPhoto()));   // warm
    EffectBench::timed(state, QStringLiteral("gotham"), [] {
        const QImage result = ColorFilterProcessor::applyBuiltin(QStringLiteral("gotham"), lookupPhoto());
        benchmark::DoNotOptimize(result.constBits());
    });
}

}  // namespace

BENCHMARK(CopyOf96MB)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);
BENCHMARK(Cube33On24MP)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);
BENCHMARK(GothamOn24MP)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);

int main(int argc, char** argv) {
    return EffectBench::run(argc, argv, [] {
        EffectBench::printRelative("33^3 cube on 24 MP", QStringLiteral("cube33"), QStringLiteral("copy"), 12.0);
        EffectBench::printRelative("gotham on 24 MP", QStringLiteral("gotham"), QStringLiteral("copy"), 12.0);
    });
}
