// Reading the account's sticker sets as the content store reads the list
// answer: 300 sets of 40 stickers each (about 1.5 MB of JSON) from the
// answer's bytes to the list of sets, against Qt's JSON parser alone reading
// the same bytes in the same run (the floor under any decoder).
// Target: within 2 times the parser's time.

#include "BenchTable.h"
#include "Model/StickerSet.h"
#include "Service/APIClient.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <benchmark/benchmark.h>

namespace {

constexpr int setCount = 300;
constexpr int stickersPerSet = 40;

// An answer shaped as the service writes it: ids and hosted addresses of
// the lengths it uses, a few library sets among the account's own.
QByteArray stickerSetsAnswer() {
    QJsonArray sets;
    for (int s = 0; s < setCount; ++s) {
        QJsonArray stickers;
        for (int i = 0; i < stickersPerSet; ++i) {
            const QString id = QStringLiteral("stk_%1_%2").arg(s, 4, 10, QLatin1Char('0')).arg(i, 3, 10, QLatin1Char('0'));
            stickers.append(QJsonObject{
                {QStringLiteral("id"), id},
                {QStringLiteral("url"), QStringLiteral("https://127.0.0.1:38211/media/med_%1_4f8941d39a0c0305e82c3301c9e2b7a4f0d13e8.png").arg(id)}});
        }
        sets.append(QJsonObject{{QStringLiteral("id"), QStringLiteral("set_%1").arg(s)},
                                {QStringLiteral("name"), QStringLiteral("Sticker set %1").arg(s)},
                                {QStringLiteral("stickers"), stickers},
                                {QStringLiteral("isLibrary"), s % 10 == 0}});
    }
    return QJsonDocument(QJsonObject{{QStringLiteral("stickerSets"), sets}}).toJson(QJsonDocument::Compact);
}

const QByteArray& answerBytes() {
    static const QByteArray bytes = stickerSetsAnswer();
    return bytes;
}

void BM_DecodeStickerSets(benchmark::State& state) {
    const QByteArray& bytes = answerBytes();
    for (auto _ : state) {
        StickerSetsEnvelope answer = ApiDecoding::decode<StickerSetsEnvelope>(bytes);
        benchmark::DoNotOptimize(answer);
        if (answer.stickerSets.size() != setCount || answer.stickerSets.back().stickers.size() != stickersPerSet)
            state.SkipWithError("the answer did not decode whole");
    }
    state.counters["answerMB"] = double(bytes.size()) / 1e6;
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_DecodeStickerSets)->Unit(benchmark::kMillisecond);

void BM_ParseStickerSetsJson(benchmark::State& state) {
    const QByteArray& bytes = answerBytes();
    for (auto _ : state) {
        QJsonDocument document = QJsonDocument::fromJson(bytes);
        benchmark::DoNotOptimize(document);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_ParseStickerSetsJson)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    return BenchTable::run(argc, argv,
                           {{"Sticker sets answer, 300 x 40 stickers, decode", {"BM_DecodeStickerSets"},
                             BenchTable::Figure{"BM_ParseStickerSetsJson"}, "Qt JSON parse, same bytes", "ms",
                             BenchTable::ratioAtMost(2.0)},
                            {"Sticker sets answer size", {"BM_DecodeStickerSets", "answerMB"}, std::nullopt, "", "MB",
                             BenchTable::reportedOnly()}});
}
