// The new-event sheet against the stand-in booth service over loopback HTTP,
// with 200 events on the account: one creation (the POST and the sync after
// it) until the event is in the store's list, against curl sending the same
// POST and GET `device/events` in one invocation. Target: within 1.5 times
// curl, the two taking turns. Each created event is deleted again outside
// the timing, so every creation meets 200 events. And the date field's month grid (at most
// 20 µs), with no peer.
//
// The store reads its token from the keyring: scripts/bench runs this inside
// a private D-Bus session with an unlocked keyring, as scripts/test does.

#include "BenchTable.h"
#include "CurlRun.h"
#include "DemoBoothService.h"
#include "Core/UserDefaults.h"
#include "Operator/CreateEventSheetModel.h"
#include "Service/APIClient.h"
#include "Service/EventStore.h"
#include "UI/WebDateFieldModel.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonArray>
#include <QProcess>
#include <QTemporaryDir>

#include <qcoro/qcorotask.h>

namespace {

constexpr int eventCount = 200;

class Fixture {
public:
    QTemporaryDir home;
    QTemporaryDir scratch;
    DemoBoothService service{QStringLiteral("3E0B5C1A-5D4E-4F7B-9A61-2C8D0E4B7F25")};
    std::unique_ptr<APIClient> client;
    std::unique_ptr<EventStore> store;
    QString curlConfig;
    QString curlListConfig;
    bool ready = false;
    std::string failure;

    Fixture() {
        failure = service.becomeTheDevice(home);
        if (!failure.empty()) return;
        UserDefaults::standard().setValue(QStringLiteral("serviceOrigin"), service.origin);
        if (!service.holdEvents(eventCount)) {
            failure = "could not make 200 events";
            return;
        }
        client = std::make_unique<APIClient>(QUrl(service.origin + QStringLiteral("/api/v1")));
        store = std::make_unique<EventStore>(
            EventStore::Options{.client = client.get(), .autoSyncInterval = std::chrono::hours(1)});
        QCoro::waitFor(store->syncFromServer());
        if (store->events().size() != eventCount) {
            failure = "the store does not list 200 events";
            return;
        }
        writeCurlConfig();
        ready = true;
    }

    // Deletes what the iterations created, so the next one meets 200 events.
    void deleteCreatedEvents() const {
        for (const QJsonValue& event : service.listedEvents()) {
            const QJsonObject object = event.toObject();
            if (object.value(QStringLiteral("name")).toString().startsWith(QLatin1String("Created ")))
                service.send("DELETE", QStringLiteral("device/events/") + object.value(QStringLiteral("id")).toString());
        }
    }

    void writeCurlConfig() {
        const QString auth = QStringLiteral("header = \"Authorization: Bearer %1\"\n").arg(service.token);
        curlConfig = scratch.filePath(QStringLiteral("create.config"));
        QFile config(curlConfig);
        config.open(QIODevice::WriteOnly);
        config.write(QStringLiteral("url = \"%1/api/v1/device/events\"\nrequest = \"POST\"\nsilent\nfail\n"
                                    "output = \"/dev/null\"\n"
                                    "data-raw = \"{\\\"name\\\":\\\"Created by curl\\\",\\\"boothType\\\":\\\"DSLR\\\"}\"\n"
                                    "header = \"Content-Type: application/json\"\n%2"
                                    "next\nurl = \"%1/api/v1/device/events\"\nsilent\nfail\noutput = \"/dev/null\"\n%2")
                         .arg(service.origin, auth)
                         .toUtf8());
        curlListConfig = scratch.filePath(QStringLiteral("list.config"));
        QFile list(curlListConfig);
        list.open(QIODevice::WriteOnly);
        list.write(QStringLiteral("url = \"%1/api/v1/device/events\"\nsilent\nfail\noutput = \"/dev/null\"\n%2")
                       .arg(service.origin, auth)
                       .toUtf8());
    }
};

Fixture& fixture() {
    static Fixture instance;
    return instance;
}

// One creation through the sheet, then one by curl, in turns, so that a
// slower spell of the machine or the service falls on both: each iteration
// times both, and the figures are each side's mean.
void BM_CreateAgainstCurl(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.ready) {
        state.SkipWithError(f.failure.c_str());
        return;
    }
    int n = 0;
    double sheetSeconds = 0;
    double curlSeconds = 0;
    for (auto _ : state) {
        const QString name = QStringLiteral("Created %1").arg(++n);
        QElapsedTimer timer;
        timer.start();
        CreateEventSheetModel sheet;
        sheet.setStore(f.store.get());
        sheet.setName(name);
        sheet.setBoothType(QStringLiteral("DSLR"));
        QCoro::waitFor(sheet.createNow());
        const QList<BoothEvent> events = f.store->events();
        const bool listed = std::any_of(events.cbegin(), events.cend(),
                                        [&](const BoothEvent& event) { return event.name == name; });
        const double sheetTook = timer.nsecsElapsed() / 1e9;
        if (!listed) {
            state.SkipWithError("the created event is not listed");
            return;
        }
        f.deleteCreatedEvents();
        QCoro::waitFor(f.store->syncFromServer());

        timer.restart();
        if (!runCurlConfig(f.curlConfig)) {
            state.SkipWithError("curl failed");
            return;
        }
        const double curlTook = timer.nsecsElapsed() / 1e9;
        f.deleteCreatedEvents();

        sheetSeconds += sheetTook;
        curlSeconds += curlTook;
        state.SetIterationTime(sheetTook + curlTook);
    }
    state.counters["sheet_ms"] = benchmark::Counter(sheetSeconds * 1000, benchmark::Counter::kAvgIterations);
    state.counters["curl_ms"] = benchmark::Counter(curlSeconds * 1000, benchmark::Counter::kAvgIterations);
}

// The sync alone, against curl's GET of the list, to tell the list's reading
// from the creation.
void BM_StoreSync(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.ready) {
        state.SkipWithError(f.failure.c_str());
        return;
    }
    for (auto _ : state) QCoro::waitFor(f.store->syncFromServer());
}

void BM_CurlList(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.ready) {
        state.SkipWithError(f.failure.c_str());
        return;
    }
    for (auto _ : state) {
        if (!runCurlConfig(f.curlListConfig)) {
            state.SkipWithError("curl failed");
            return;
        }
    }
}

void BM_MonthGrid(benchmark::State& state) {
    int month = 0;
    for (auto _ : state) {
        QList<int> cells = WebDateFieldModel::calendarCells(2026 + month / 12, month % 12);
        benchmark::DoNotOptimize(cells);
        month = (month + 1) % 48;
    }
    state.SetLabel("one month's day cells");
}

}  // namespace

BENCHMARK(BM_CreateAgainstCurl)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(4.0);
BENCHMARK(BM_StoreSync)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_CurlList)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_MonthGrid)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    return BenchTable::run(
        argc, argv,
        {{"New event created until listed, 200 events", {"BM_CreateAgainstCurl", "sheet_ms"},
          BenchTable::Figure{"BM_CreateAgainstCurl", "curl_ms"}, "curl POST + GET device/events", "ms",
          BenchTable::ratioAtMost(1.5)},
         {"Event list sync, 200 events", {"BM_StoreSync"}, BenchTable::Figure{"BM_CurlList"}, "curl GET device/events",
          "ms", BenchTable::reportedOnly()},
         {"Date field month grid", {"BM_MonthGrid"}, std::nullopt, "", "us", BenchTable::atMost(20)}});
}
