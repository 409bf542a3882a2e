// The Captures tab's filtered list at 5,000 captures: after a change of the
// captures (every date read once, then a stable sort on the read dates) and
// after a change of sort or types (dates already read). Peers in the same
// run: a stable sort of the captures on precomputed keys, and a stable sort
// whose comparator reads both dates at every comparison.
// Targets: at most 8 ms after a change of the captures; after a sort or type
// change at most 1.5 times the precomputed-key sort.

#include "BenchTable.h"
#include "Model/EventMedia.h"
#include "Operator/EventCapturesTabModel.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

using Sort = EventCapturesTabModel::Sort;

// Captures as the service lists them: ISO dates with milliseconds over a
// day, a few equal, some types mixed in.
const QList<EventMedia>& captures() {
    static QList<EventMedia> media;
    if (!media.isEmpty()) return media;
    QRandomGenerator random(11);
    const QDateTime start(QDate(2026, 5, 2), QTime(18, 0), Qt::UTC);
    static const char* types[] = {"photo", "photo_collage", "video", "gif"};
    for (int i = 0; i < 5000; ++i) {
        EventMedia item;
        item.id = QStringLiteral("capture-%1").arg(i);
        item.mediaType = QString::fromLatin1(types[random.bounded(4)]);
        item.url = QStringLiteral("https://media.example/") + item.id + QStringLiteral(".jpg");
        item.thumbnailUrl = item.url + QStringLiteral("?thumb");
        item.createdAt = start.addMSecs(qint64(random.bounded(86400)) * 1000 + random.bounded(3) * 250)
                             .toString(Qt::ISODateWithMs);
        media.append(item);
    }
    return media;
}

void FilteredAfterMediaChange(benchmark::State& state) {
    for (auto _ : state) {
        const QList<EventMedia> shown = EventCapturesTabModel::filter(captures(), Sort::newest, {});
        benchmark::DoNotOptimize(shown.data());
    }
}

void FilteredAfterSortChange(benchmark::State& state) {
    const std::vector<qint64> keys = EventCapturesTabModel::dateKeys(captures());
    for (auto _ : state) {
        const QList<EventMedia> shown = EventCapturesTabModel::filter(captures(), keys, Sort::oldest, {});
        benchmark::DoNotOptimize(shown.data());
    }
}

void PrecomputedKeySortPeer(benchmark::State& state) {
    std::vector<std::pair<qint64, EventMedia>> keyed;
    for (const EventMedia& item : captures()) keyed.emplace_back(item.createdAtDate().toMSecsSinceEpoch(), item);
    for (auto _ : state) {
        std::vector<std::pair<qint64, EventMedia>> sorted = keyed;
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        QList<EventMedia> shown;
        shown.reserve(qsizetype(sorted.size()));
        for (auto& [key, item] : sorted) shown.append(std::move(item));
        benchmark::DoNotOptimize(shown.data());
    }
}

void ParsingComparatorPeer(benchmark::State& state) {
    for (auto _ : state) {
        QList<EventMedia> shown = captures();
        std::stable_sort(shown.begin(), shown.end(), [](const EventMedia& a, const EventMedia& b) {
            return a.createdAtDate() > b.createdAtDate();
        });
        benchmark::DoNotOptimize(shown.data());
    }
}

}  // namespace

BENCHMARK(FilteredAfterMediaChange)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(FilteredAfterSortChange)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(PrecomputedKeySortPeer)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(ParsingComparatorPeer)->Unit(benchmark::kMillisecond)->MinTime(0.5);

int main(int argc, char** argv) {
    return BenchTable::run(
        argc, argv,
        {{"captures filtered, 5,000 after a list change", BenchTable::Figure("FilteredAfterMediaChange"),
          BenchTable::Figure("ParsingComparatorPeer"), "comparator parsing dates", "ms", BenchTable::atMost(8)},
         {"captures filtered, 5,000 after a sort change", BenchTable::Figure("FilteredAfterSortChange"),
          BenchTable::Figure("PrecomputedKeySortPeer"), "stable sort on precomputed keys", "ms",
          BenchTable::ratioAtMost(1.5)}});
}
