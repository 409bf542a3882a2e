// Reading ".cube" text: a 33³ table (target at most 15 ms) and a 65³ one
// (target at most 100 ms), six decimals per value as colour tools write them.

#include "EffectBench.h"
#include "Media/CubeLUTParser.h"

namespace {

// Gives an identity table: red runs fastest, then green, then blue, the order `.cube` data lines
// have. Dividing by size − 1 puts the ends at exactly 0.000000 and 1.000000; with 33, r = 1 gives
// 1/32 = 0.031250. `size` must be at least 2, or the division is 0/0. A size of 33 makes 35,937
// lines and 65 makes 274,625.
QByteArray parseCubeText(int size) {
    QByteArray out = "TITLE \"bench\"\nLUT_3D_SIZE " + QByteArray::number(size) + "\n";
    for (int b = 0; b < size; ++b)
        for (int g = 0; g < size; ++g)
            for (int r = 0; r < size; ++r)
                out += QByteArray::number(r / double(size - 1), 'f', 6) + ' ' +
                       QByteArray::number(g / double(size - 1), 'f', 6) + ' ' +
                       QByteArray::number(b / double(size - 1), 'f', 6) + '\n';
    return out;
}

void ParseCube33(benchmark::State& state) {
    // Built outside the timed lambda, so making the text is no part of the parse. The label
    // "parse33" must match the one `main` prints.
    const QByteArray text = parseCubeText(33);
    EffectBench::timed(state, QStringLiteral("parse33"), [&] { benchmark::DoNotOptimize(CubeLUTParser::parse(text)); });
}

void ParseCube65(benchmark::State& state) {
    const QByteArray text = parseCubeText(65);
    EffectBench::timed(state, QStringLiteral("parse65"), [&] { benchmark::DoNotOptimize(CubeLUTParser::parse(text)); });
}

}  // namespace

BENCHMARK(ParseCube33)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(ParseCube65)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);

int main(int argc, char** argv) {
    return EffectBench::run(argc, argv, [] {
        EffectBench::printAbsolute("parse 33^3", QStringLiteral("parse33"), 15);
        EffectBench::printAbsolute("parse 65^3", QStringLiteral("parse65"), 100);
    });
}
