// The dashboard's start against the stand-in booth service over loopback
// HTTP: from the system check's start button to the booth being handed the
// event (the start-session POST, the live event recorded, the launch),
// against curl sending the same POST in one invocation. Target: at most
// 20 ms over curl.
//
// The store reads its token from the keyring: scripts/bench runs this inside
// a private D-Bus session with an unlocked keyring, as scripts/test does.

#include "BenchTable.h"
#include "CurlRun.h"
#include "DemoBoothService.h"
#include "Core/UserDefaults.h"
#include "Operator/AppShellModel.h"
#include "Operator/EventDashboardViewModel.h"
#include "Operator/ShellHost.h"
#include "Service/APIClient.h"
#include "Service/AuthService.h"
#include "Service/EventStore.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <QCoro/QCoroTask>
#include <benchmark/benchmark.h>

namespace {

// Used both to find the event in the store and in curl's address, so both sides start a session
// for the same event.
const QString eventId = QStringLiteral("demo-dslr");

// `done` is asked before the deadline, so a condition that already holds gives true without
// running any events. Gives false once `limitMs` has passed with the condition still unmet.
bool runUntil(const std::function<bool()>& done, int limitMs = 20000) {
    QDeadlineTimer deadline(limitMs);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

// The application as the shell sees it; it counts the launches.
class CountingHost : public QObject, public ShellHost {
public:
    // Keeps plain pointers and owns neither object, so the store and the auth service must outlive
    // the host.
    CountingHost(EventStore* store, AuthService* auth) : m_store(store), m_auth(auth) {}
    EventStore* eventStore() const override { return m_store; }
    AuthService* authService() const override { return m_auth; }
    // The count only goes up. A caller notes it before an action and waits for it to exceed that
    // value.
    void onLaunch(const BoothEvent&) override { ++launches; }
    int launches = 0;

private:
    EventStore* m_store;
    AuthService* m_auth;
};

// The order of the members matters: they are destroyed in reverse, so the dashboard, shell and
// host go before the store, client and service they were built on. The service is started by its
// own member initialiser, before the constructor's body runs.
struct Fixture {
    QTemporaryDir home;
    QTemporaryDir scratch;
    DemoBoothService service{QStringLiteral("BENCH")};
    std::unique_ptr<APIClient> client;
    std::unique_ptr<EventStore> store;
    std::unique_ptr<AuthService> auth;
    std::unique_ptr<CountingHost> host;
    std::unique_ptr<AppShellModel> shell;
    std::unique_ptr<EventDashboardViewModel> dashboard;
    QString curlConfig;
    bool ready = false;
    std::string failure;

    Fixture() {
        // Points the XDG folders into the temporary home and stores the token, so it comes before
        // the first use of `UserDefaults::standard()` and before the store is made.
        failure = service.becomeTheDevice(home);
        if (!failure.empty()) return;
        UserDefaults::standard().setValue(QStringLiteral("serviceOrigin"), service.origin);
        client = std::make_unique<APIClient>(QUrl(service.origin + QStringLiteral("/api/v1")));
        // With an hour between automatic syncs, none falls due during the measured runs of a few
        // seconds.
        store = std::make_unique<EventStore>(EventStore::Options{.client = client.get(),
                                                                 .autoSyncInterval = std::chrono::hours(1),
                                                                 .uploadRetryDelay = std::chrono::milliseconds(300)});
        // Blocks in a nested event loop until the sync has finished, because the search below
        // reads the events it brings in.
        QCoro::waitFor(store->syncFromServer());
        std::optional<BoothEvent> event;
        // Copies the match out of the list. There is no break, so with several matches the last
        // one would be kept.
        for (const BoothEvent& stored : store->events())
            if (stored.serverID == eventId) event = stored;
        if (!event) {
            failure = "the demo DSLR event is not on the account";
            return;
        }
        auth = std::make_unique<AuthService>(nullptr, client.get());
        host = std::make_unique<CountingHost>(store.get(), auth.get());
        shell = std::make_unique<AppShellModel>();
        shell->setApp(host.get());
        dashboard = std::make_unique<EventDashboardViewModel>();
        // The second argument is what the dashboard calls to launch. It goes through the shell,
        // whose host counts the launch, and that count is what the benchmark waits for.
        dashboard->open(store.get(), *event,
                        [this](BoothEvent launched) { return shell->startLiveSessionThenLaunch(launched); });

        curlConfig = scratch.filePath(QStringLiteral("start.config"));
        QFile config(curlConfig);
        config.open(QIODevice::WriteOnly);
        // `fail` makes curl exit with an error on an HTTP status of 400 or more, which
        // `runCurlConfig` turns into false. The three-argument `arg` fills all the places in one
        // pass, so a "%1" inside a value would not be replaced again.
        config.write(QStringLiteral("url = \"%1/api/v1/device/events/%2/start-session\"\nrequest = \"POST\"\n"
                                    "silent\nfail\noutput = \"/dev/null\"\nheader = \"Authorization: Bearer %3\"\n")
                         .arg(service.origin, eventId, service.token)
                         .toUtf8());
        // Closing writes the buffered text to disk, where the separate curl process reads it.
        config.close();
        // Set only at the very end: each early return leaves `ready` false and the reason in
        // `failure`.
        ready = true;
    }
};

Fixture& fixture() {
    // Made on the first call, from inside a benchmark, when `main` has already created the
    // application object that the event loops and network calls need. Both benchmarks then share
    // one service and one sign-in.
    static Fixture instance;
    return instance;
}

void BM_DashboardStart(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.ready) {
        state.SkipWithError(f.failure.c_str());
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        // The launches of earlier iterations stay in the count, so each one compares with its own
        // starting value.
        const int before = f.host->launches;
        // Opening the system check is preparation and runs with the clock paused. The time starts
        // at the check's own start button.
        f.dashboard->startPressed();
        if (!f.dashboard->isShowingSystemCheck()) {
            state.SkipWithError("the system check did not cover the page");
            return;
        }
        state.ResumeTiming();
        f.dashboard->systemCheckNext();
        // Waits for the launch and also for the pending state to clear, so that the next iteration
        // presses start on an idle dashboard.
        if (!runUntil([&] { return f.host->launches > before && !f.dashboard->startPending(); })) {
            state.SkipWithError("the booth was not launched");
            return;
        }
    }
}

void BM_CurlStartSession(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.ready) {
        state.SkipWithError(f.failure.c_str());
        return;
    }
    for (auto _ : state) {
        // Starting the curl process is part of the time, as in one call from the command line.
        if (!runCurlConfig(f.curlConfig)) {
            state.SkipWithError("curl failed");
            return;
        }
    }
}

}  // namespace

// Real time is used because most of a request is spent waiting, which CPU time would not show.
// Iterations are repeated until they add up to at least two seconds.
BENCHMARK(BM_DashboardStart)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_CurlStartSession)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

int main(int argc, char** argv) {
    // Set before the application is made, since the platform plugin is chosen there. Unlike a
    // default, this replaces any value from the environment.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    return BenchTable::run(argc, argv,
                           {{"Dashboard start: system check start to launch", {"BM_DashboardStart"},
                             BenchTable::Figure{"BM_CurlStartSession"}, "curl POST start-session", "ms",
                             BenchTable::differenceAtMost(20)}});
}
