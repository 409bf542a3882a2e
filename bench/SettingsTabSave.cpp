// The settings tabs against the stand-in booth service over loopback HTTP,
// with 100 events on the account: one save of the camera tab (the PATCH of
// its whole body and the event sync after it) against curl sending the same
// PATCH and GET `device/events` in one invocation; one load of the tab
// against curl's GET of the event document. Targets: within 1.5 times curl.
// And the interface body: encoding its 63 keys to the bytes a save sends
// (at most 30 µs), and comparing two whole bodies (at most 1 µs), with no
// peer.
//
// The store reads its token from the keyring: scripts/bench runs this inside
// a private D-Bus session with an unlocked keyring, as scripts/test does.

#include "BenchTable.h"
#include "CurlRun.h"
#include "DemoBoothService.h"
#include "Core/UserDefaults.h"
#include "Model/InterfaceSettingsUpdate.h"
#include "Model/RemoteEvent.h"
#include "Platform/KeychainStore.h"
#include "Service/APIClient.h"
#include "Service/AuthService.h"
#include "Service/EventStore.h"
#include "Settings/SettingsBodyForm.h"
#include "Settings/SettingsTabController.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <QCoro/QCoroTask>
#include <benchmark/benchmark.h>

namespace {

// Fills the account and is also checked after the sync, so the fixture is ready only when the
// store holds exactly this many events. The failure texts spell the number out and must change
// with it.
constexpr int eventCount = 100;
// The event the tab edits and both curl configs name in their URLs, so that the two sides work on
// the same document.
const QString eventId = QStringLiteral("demo-dslr");

// Pumps the calling thread's event loop, about 5 ms a pass, until `done` holds. The condition is
// tested before the deadline, so one that already holds gives true whatever the limit; false means
// that time ran out.
bool runUntil(const std::function<bool()>& done, int limitMs = 20000) {
    QDeadlineTimer deadline(limitMs);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

// Shared by the four HTTP benchmarks. The constructor stops at the first failing step, leaving
// `ready` false and the reason in `failure`, which the benchmarks pass on as their skip message.
// Member order matters: destruction runs backwards, so the tab goes before the form and store it
// was given by raw pointer, and the store before its client.
struct Fixture {
    QTemporaryDir home;
    QTemporaryDir scratch;
    DemoBoothService service{QStringLiteral("BENCH")};
    std::unique_ptr<APIClient> client;
    std::unique_ptr<EventStore> store;
    std::unique_ptr<CameraSettingsForm> form;
    std::unique_ptr<SettingsTabController> tab;
    int saves = 0;  // times the tab has shown "Saved"
    QString curlConfigSave;
    QString curlConfigLoad;
    bool ready = false;
    std::string failure;

    Fixture() {
        failure = service.becomeTheDevice(home);
        if (!failure.empty()) return;
        UserDefaults::standard().setValue(QStringLiteral("serviceOrigin"), service.origin);
        if (!addEvents()) return;

        client = std::make_unique<APIClient>(QUrl(service.origin + QStringLiteral("/api/v1")));
        // An hour between automatic syncs is far longer than the run, which keeps timed syncs out
        // of the measured passes.
        store = std::make_unique<EventStore>(EventStore::Options{.client = client.get(),
                                                                 .autoSyncInterval = std::chrono::hours(1),
                                                                 .uploadRetryDelay = std::chrono::milliseconds(300)});
        // Runs the event loop until the sync's coroutine ends. Its outcome is judged only by the
        // count below, which rejects too many events as well as too few.
        QCoro::waitFor(store->syncFromServer());
        if (store->events().size() != eventCount) {
            failure = "the account does not hold 100 events";
            return;
        }
        form = std::make_unique<CameraSettingsForm>();
        BoothEvent event;
        event.serverID = eventId;
        event.boothType = QStringLiteral("DSLR");
        // The saved interval as short as it goes: each iteration starts from
        // a tab at rest.
        tab = std::make_unique<SettingsTabController>(SettingsTabKind::camera, store.get(), event, form.get(), nullptr,
                                                      SettingsTabTiming{.pause = std::chrono::milliseconds(1200),
                                                                        .sharingStationPause = std::chrono::milliseconds(800),
                                                                        .saved = std::chrono::milliseconds(0),
                                                                        .interfaceSaved = std::chrono::milliseconds(0)});
        // The signal comes for both edges of the flag, and adding the bool counts only the changes
        // to true. The saved interval is zero, so a waiter could miss the flag itself; the growing
        // count keeps the evidence.
        QObject::connect(tab.get(), &SettingsTabController::savedChanged, [this] { saves += tab->saved(); });
        tab->show();
        // This relies on show() having set loading() before it returns; otherwise the wait would
        // end at once, before any settings had come.
        if (!runUntil([&] { return !tab->loading(); }) || tab->hasError()) {
            failure = "the camera tab did not load";
            return;
        }
        writeCurlConfigs();
        ready = true;
    }

    bool addEvents() {
        if (service.holdEvents(eventCount)) return true;
        failure = "could not make 100 events";
        return false;
    }

    // Must run after the tab has loaded, because the PATCH body is taken from the form's value at
    // this moment. Both sides then send the same settings.
    void writeCurlConfigs() {
        const QString auth = QStringLiteral("header = \"Authorization: Bearer %1\"\n").arg(service.token);
        const QString bodyFile = scratch.filePath(QStringLiteral("body.json"));
        QFile body(bodyFile);
        body.open(QIODevice::WriteOnly);
        body.write(QJsonDocument(form->value().toJson()).toJson(QJsonDocument::Compact));
        body.close();
        curlConfigSave = scratch.filePath(QStringLiteral("save.config"));
        QFile save(curlConfigSave);
        save.open(QIODevice::WriteOnly);
        // curl's `next` starts a second request with fresh options, which is why silent, fail,
        // output and the authorization header appear on both sides of it. The "@" makes curl read
        // the body from the file, and `fail` turns an HTTP error status into a curl error.
        save.write(QStringLiteral("url = \"%1/api/v1/device/events/%2\"\nrequest = \"PATCH\"\nsilent\nfail\noutput = \"/dev/null\"\n"
                                  "data-binary = \"@%3\"\nheader = \"Content-Type: application/json\"\n%4"
                                  "next\nurl = \"%1/api/v1/device/events\"\nsilent\nfail\noutput = \"/dev/null\"\n%4")
                       .arg(service.origin, eventId, bodyFile, auth)
                       .toUtf8());
        save.close();
        curlConfigLoad = scratch.filePath(QStringLiteral("load.config"));
        QFile load(curlConfigLoad);
        load.open(QIODevice::WriteOnly);
        load.write(QStringLiteral("url = \"%1/api/v1/device/events/%2\"\nsilent\nfail\noutput = \"/dev/null\"\n%3")
                       .arg(service.origin, eventId, auth)
                       .toUtf8());
        load.close();
    }
};

// Built on the first call, which comes from a benchmark after main() has made the application
// object. The set-up happens before that benchmark's timed loop.
Fixture& fixture() {
    static Fixture instance;
    return instance;
}

void BM_TabSave(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.ready) {
        state.SkipWithError(f.failure.c_str());
        return;
    }
    for (auto _ : state) {
        // The count runs on across passes, so each save is recognised by growth: starting from 7,
        // the wait ends at 8. An error ends it too, instead of using up the 20 seconds.
        const int before = f.saves;
        f.tab->save();
        if (!runUntil([&] { return f.saves > before || f.tab->hasError(); }) || f.tab->hasError()) {
            state.SkipWithError("the save failed");
            return;
        }
        // "Saved" can show while saving() is still true. The remainder is waited out off the clock
        // so that the next save() starts from a tab at rest.
        state.PauseTiming();
        runUntil([&] { return !f.tab->saving(); });
        state.ResumeTiming();
    }
}

void BM_CurlSave(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.ready) {
        state.SkipWithError(f.failure.c_str());
        return;
    }
    // No break is needed: after SkipWithError the range-for ends by itself at the next pass.
    for (auto _ : state)
        if (!runCurlConfig(f.curlConfigSave)) state.SkipWithError("curl failed");
}

void BM_TabLoad(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.ready) {
        state.SkipWithError(f.failure.c_str());
        return;
    }
    for (auto _ : state) {
        // Awaits the load directly, so the timing ends with the coroutine and needs no polled
        // condition.
        QCoro::waitFor(f.tab->load());
        if (f.tab->hasError()) state.SkipWithError("the load failed");
    }
}

void BM_CurlLoad(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.ready) {
        state.SkipWithError(f.failure.c_str());
        return;
    }
    for (auto _ : state)
        if (!runCurlConfig(f.curlConfigLoad)) state.SkipWithError("curl failed");
}

// The path is fixed at compile time from the source directory, so the working directory does not
// matter.
InterfaceSettingsUpdate fullInterfaceBody() {
    QFile file(QStringLiteral(VQ_SOURCE_DIR "/tests/fixtures/event-document.json"));
    file.open(QIODevice::ReadOnly);
    return InterfaceSettingsUpdate(RemoteEvent::fromJson(QJsonDocument::fromJson(file.readAll()).object()));
}

void BM_InterfaceEncode(benchmark::State& state) {
    // Built outside the loop, which keeps file reading and JSON parsing out of the encode figure.
    const InterfaceSettingsUpdate body = fullInterfaceBody();
    // The text as the tab's save writes it (SettingsBodyForm::toJsonBytes).
    for (auto _ : state) {
        QByteArray bytes = body.toJsonBytes();
        benchmark::DoNotOptimize(bytes);
    }
    state.SetLabel("63 keys, to bytes");
}

// Equal bodies are the slowest case, since no early difference can cut the comparison short.
void BM_InterfaceCompare(benchmark::State& state) {
    const InterfaceSettingsUpdate a = fullInterfaceBody();
    const InterfaceSettingsUpdate b = a;  // equal: every field is compared
    for (auto _ : state) {
        bool same = a == b;
        benchmark::DoNotOptimize(same);
    }
}

}  // namespace

// Wall time is used for the four HTTP benchmarks because much of a pass is spent waiting on the
// service, which CPU time would leave out.
BENCHMARK(BM_TabSave)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_CurlSave)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_TabLoad)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_CurlLoad)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_InterfaceEncode)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InterfaceCompare)->Unit(benchmark::kNanosecond);

int main(int argc, char** argv) {
    // Must precede the application object, whose constructor chooses the platform plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    // Rows find their figures by benchmark name, so renaming a function above means renaming it
    // here.
    return BenchTable::run(
        argc, argv,
        {{"Settings tab save (PATCH + sync), 100 events", {"BM_TabSave"}, BenchTable::Figure{"BM_CurlSave"},
          "curl PATCH + GET device/events", "ms", BenchTable::ratioAtMost(1.5)},
         {"Settings tab load", {"BM_TabLoad"}, BenchTable::Figure{"BM_CurlLoad"}, "curl GET device/events/<id>", "ms",
          BenchTable::ratioAtMost(1.5)},
         {"Interface body encode (63 keys)", {"BM_InterfaceEncode"}, std::nullopt, "", "us", BenchTable::atMost(30)},
         {"Interface body whole compare", {"BM_InterfaceCompare"}, std::nullopt, "", "us", BenchTable::atMost(1)}});
}
