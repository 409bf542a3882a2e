// The events list's recompute (key dates once per store change, split at the
// start of today, stable sorts of both sections) at 300 and 2,000 events. The
// peer, in the same run: the same split and stable sorts comparing each
// event's optional date (undated = far future) inside the comparator.
// Targets: at most 1 ms at 2,000 events, and at least 20 times faster than
// the peer there.

#include "BenchTable.h"
#include "Model/BoothEvent.h"
#include "Operator/EventsListModel.h"

#include <QCoreApplication>
#include <QDate>
#include <QRandomGenerator>
#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

// Events as a sync stores them: dates parsed from the service's ISO text,
// spread a year each side of today, one in ten undated.
const QList<BoothEvent>& storeEvents(int count) {
    static std::map<int, QList<BoothEvent>> made;
    QList<BoothEvent>& events = made[count];
    if (!events.isEmpty()) return events;
    QRandomGenerator random(7);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (int i = 0; i < count; ++i) {
        BoothEvent event = BoothEvent::make(QStringLiteral("Event %1").arg(i));
        if (i % 10 != 0) {
            const QDateTime date = now.addSecs(qint64(random.bounded(-365 * 24, 365 * 24)) * 3600);
            event.eventDate = BoothEvent::parseISODate(date.toString(Qt::ISODateWithMs));
        }
        events.append(event);
    }
    return events;
}

void keyedRecompute(benchmark::State& state, int count) {
    const QList<BoothEvent>& events = storeEvents(count);
    for (auto _ : state) {
        const QList<qint64> keys = EventsListModel::keyDates(events);
        const EventsListModel::Sections sections =
            EventsListModel::sections(events, keys, EventsListModel::startOfToday(), QString());
        benchmark::DoNotOptimize(sections.upcoming.data());
        benchmark::DoNotOptimize(sections.past.data());
    }
}

void optionalDateComparator(benchmark::State& state, int count) {
    const QList<BoothEvent>& events = storeEvents(count);
    const QDateTime farFuture = QDateTime(QDate(9999, 12, 31), QTime(0, 0), Qt::UTC);
    const QDateTime farPast = QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);
    for (auto _ : state) {
        const QDateTime boundary = QDate::currentDate().startOfDay();
        QList<BoothEvent> upcoming, past;
        for (const BoothEvent& event : events)
            (event.eventDate.value_or(farFuture) >= boundary ? upcoming : past).append(event);
        std::stable_sort(upcoming.begin(), upcoming.end(), [&](const BoothEvent& a, const BoothEvent& b) {
            return a.eventDate.value_or(farFuture) < b.eventDate.value_or(farFuture);
        });
        std::stable_sort(past.begin(), past.end(), [&](const BoothEvent& a, const BoothEvent& b) {
            return a.eventDate.value_or(farPast) > b.eventDate.value_or(farPast);
        });
        benchmark::DoNotOptimize(upcoming.data());
        benchmark::DoNotOptimize(past.data());
    }
}

void KeyedRecompute300(benchmark::State& state) { keyedRecompute(state, 300); }
void KeyedRecompute2000(benchmark::State& state) { keyedRecompute(state, 2000); }
void OptionalDatePeer300(benchmark::State& state) { optionalDateComparator(state, 300); }
void OptionalDatePeer2000(benchmark::State& state) { optionalDateComparator(state, 2000); }

}  // namespace

BENCHMARK(KeyedRecompute300)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(KeyedRecompute2000)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(OptionalDatePeer300)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(OptionalDatePeer2000)->Unit(benchmark::kMillisecond)->MinTime(1.0);

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    storeEvents(300);
    storeEvents(2000);
    return BenchTable::run(
        argc, argv,
        {{"Events list recompute: 2,000 events", {"KeyedRecompute2000"}, std::nullopt, "", "ms",
          BenchTable::atMost(1)},
         {"Events list recompute: 2,000 events against optional dates", {"KeyedRecompute2000"},
          BenchTable::Figure{"OptionalDatePeer2000"}, "optional dates in the comparator", "ms",
          BenchTable::ratioAtMost(0.05)},
         {"Events list recompute: 300 events against optional dates", {"KeyedRecompute300"},
          BenchTable::Figure{"OptionalDatePeer300"}, "optional dates in the comparator", "ms",
          BenchTable::reportedOnly()}});
}
