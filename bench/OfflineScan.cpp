// The offline copy's scan of one saved answer: a 1 MB event document (text,
// numbers, nested sections and about two thousand addresses, a third of them
// media on the service) checked as UTF-8 and cut at its quotes, target at
// most 5 ms. The peer is what a JSON reading of the same bytes would cost at
// the least: Qt's parser plus a walk over every value; the scan must take at
// most half of that.

#include "BenchTable.h"
#include "Service/EventOfflineCopy.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <benchmark/benchmark.h>

namespace {

QByteArray megabyteDocument() {
    QJsonArray elements;
    int i = 0;
    QByteArray size;
    while (QJsonDocument(QJsonObject{{"event", QJsonObject{{"elements", elements}}}}).toJson(QJsonDocument::Compact).size() <
           1000000) {
        for (int k = 0; k < 50; ++k, ++i) {
            QJsonObject element{
                {"id", QStringLiteral("el-%1").arg(i)},
                {"kind", i % 3 == 0 ? "image" : "text"},
                {"text", QStringLiteral("Welcome to the party, table %1 — smile!").arg(i)},
                {"x", i * 0.37},
                {"y", i * 1.5},
                {"visible", i % 2 == 0},
                {"image", i % 3 == 0 ? QStringLiteral("https://app.vorquillane.com/media/%1.png").arg(i)
                                     : QStringLiteral("https://elsewhere.example/page/%1").arg(i)},
                {"share", QStringLiteral("https://app.vorquillane.com/s/%1").arg(i)},
                {"font", QJsonObject{{"family", "Lexend"}, {"size", 24 + i % 9}}},
            };
            elements.append(element);
        }
    }
    return QJsonDocument(QJsonObject{{"event", QJsonObject{{"elements", elements}}}}).toJson(QJsonDocument::Compact);
}

const QByteArray& document() {
    static const QByteArray bytes = megabyteDocument();
    return bytes;
}

qint64 walk(const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::Object: {
        qint64 n = 1;
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) n += it.key().size() + walk(it.value());
        return n;
    }
    case QJsonValue::Array: {
        qint64 n = 1;
        for (const QJsonValue& element : value.toArray()) n += walk(element);
        return n;
    }
    case QJsonValue::String: return value.toString().size();
    default: return 1;
    }
}

void BM_OfflineScan(benchmark::State& state) {
    const QByteArray& bytes = document();
    const EventOfflineCopy::Scanner scanner(QStringLiteral("app.vorquillane.com"), QStringLiteral(".vorquillane.com"));
    qsizetype found = 0;
    for (auto _ : state) {
        EventOfflineCopy::AddressSet addresses;
        if (EventOfflineCopy::isValidUtf8(bytes)) scanner.scan(bytes, addresses);
        found = addresses.size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["bytes"] = double(bytes.size());
    state.counters["media"] = double(found);
    state.SetLabel("target <= 5 ms per 1 MB document");
}
BENCHMARK(BM_OfflineScan)->Unit(benchmark::kMillisecond);

void BM_JsonParseAndWalk(benchmark::State& state) {
    const QByteArray& bytes = document();
    for (auto _ : state) {
        const QJsonDocument parsed = QJsonDocument::fromJson(bytes);
        benchmark::DoNotOptimize(walk(parsed.object()));
    }
}
BENCHMARK(BM_JsonParseAndWalk)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const BenchTable::Figure parse{"BM_JsonParseAndWalk"};
    return BenchTable::run(argc, argv,
                           {{"Offline scan of a 1 MB document", {"BM_OfflineScan"}, std::nullopt, "", "ms",
                             BenchTable::atMost(5)},
                            {"Offline scan against a JSON parse and walk", {"BM_OfflineScan"}, parse,
                             "Qt JSON parse + walk", "ms", BenchTable::ratioAtMost(0.5)}});
}
