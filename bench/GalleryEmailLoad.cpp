// The gallery e-mail screen's load: the event document, the captures and the
// client list fetched through the event store from a loopback peer that
// answers each after 300 ms. The peer in the same run is one such request
// alone (the event document). Target: the whole load at most 1.3 times the
// single request, so the three go at once.

#include "BenchTable.h"
#include "Fixtures.h"
#include "ScriptedHttpPeer.h"
#include "TestEnvironment.h"

#include "Model/BoothEvent.h"
#include "Model/RemoteEvent.h"
#include "Operator/ClientOptionListModel.h"
#include "Operator/SendGalleryEmailNowModel.h"
#include "Platform/KeychainStore.h"
#include "Service/APIClient.h"
#include "Service/EventStore.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Times a gallery load that needs three answers against a fetch that needs one, both through the
// same store, client and scripted peer, so their shared overhead falls on both sides. main creates
// the peer object and publishes it through a global pointer before the benchmarks run. Each pass
// drives a coroutine to its end on the event loop and reports its own wall time. Three requests
// sent one after another would wait at least 900 ms, three sent together about 300 ms, and that is
// the difference the ratio shows.
constexpr int galleryLoadAnswerDelayMs = 300;

// The store points to the client, and the client is built on the peer's origin, so the members are
// declared in that order and destroyed in reverse. The peer's handler captures this, so the object
// must stay where it was constructed.
struct GalleryLoadPeer {
    std::unique_ptr<ScriptedHttpPeer> peer;
    std::unique_ptr<APIClient> client;
    std::unique_ptr<EventStore> store;
    BoothEvent event;
    int answered = 0;

    GalleryLoadPeer() {
        peer = std::make_unique<ScriptedHttpPeer>([this](const ScriptedHttpPeer::Request& request) {
            // The query is cut off, so a request matches by its path alone.
            const QByteArray path = request.target.split('?').first();
            ScriptedHttpPeer::Answer answer = ScriptedHttpPeer::reply(404, R"({"error":"Not found."})");
            if (path == "/api/v1/device/events/evt") {
                // The fixture's id is replaced so that the document agrees with the path and with
                // the event's serverID below.
                QJsonObject document = Fixtures::eventDocument();
                document.insert(QStringLiteral("id"), QStringLiteral("evt"));
                answer = ScriptedHttpPeer::reply(
                    200, QJsonDocument(QJsonObject{{"event", document}}).toJson(QJsonDocument::Compact));
            } else if (path == "/api/v1/device/events/evt/media") {
                QByteArray body = "{\"media\":[";
                for (int i = 0; i < 60; ++i)
                    body += (i ? "," : "") + QByteArray(R"({"id":"c)") + QByteArray::number(i) +
                            R"(","mediaType":"photo","url":"https://cdn.example/c.jpg","createdAt":"2026-05-02T19:00:00Z","isOriginal":false})";
                answer = ScriptedHttpPeer::reply(200, body + "]}");
            } else if (path == "/api/v1/device/events/evt/client-options") {
                answer = ScriptedHttpPeer::reply(
                    200, R"({"linked":{"id":"c1","name":"Ana","email":"ana@example.com"},"clients":[{"id":"c1","name":"Ana","email":"ana@example.com"}]})");
            }
            // The delay and the count apply to the 404 answer too. A wrong path therefore still
            // raises the count, and the benchmark has to check the loaded contents as well.
            answer.delayMs = galleryLoadAnswerDelayMs;
            ++answered;
            return answer;
        });
        client = std::make_unique<APIClient>(QUrl(peer->origin() + QStringLiteral("/api/v1")));
        store = std::make_unique<EventStore>(EventStore::Options{.client = client.get()});
        event.name = QStringLiteral("Garden party");
        event.boothType = QStringLiteral("DSLR");
        event.serverID = QStringLiteral("evt");
    }
};

// Benchmark functions receive only the state, so they reach the peer through this pointer. It is
// valid only while main's peer object is in use.
GalleryLoadPeer* galleryLoadPeer = nullptr;

// Runs `task` to its end on the event loop; false when it threw.
template <typename T>
bool galleryLoadRun(QCoro::Task<T> task) {
    bool ok = true;
    // The task moves into the coroutine's own frame as a parameter. The reference to the flag
    // stays valid because waitFor returns only once the coroutine has finished.
    QCoro::waitFor([](QCoro::Task<T> inner, bool& fine) -> QCoro::Task<void> {
        try {
            co_await std::move(inner);
        } catch (...) {
            fine = false;
        }
    }(std::move(task), ok));
    return ok;
}

void GalleryEmailLoad(benchmark::State& state) {
    for (auto _ : state) {
        SendGalleryEmailNowModel gallery;
        gallery.open(galleryLoadPeer->store.get(), galleryLoadPeer->event);
        // Read after open, so that only requests handled during the load are counted.
        const int before = galleryLoadPeer->answered;
        QElapsedTimer clock;
        clock.start();
        galleryLoadRun(gallery.load());
        // Manual time is given in seconds: 310,000,000 ns becomes 0.31.
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        // A load that failed early would look fast, so the pass counts only with three requests
        // answered, 60 captures and no document error. The peer sends one client, and the model is
        // expected to hold two rows.
        if (galleryLoadPeer->answered - before != 3 || gallery.loading() || gallery.media().size() != 60 ||
            !gallery.documentError().isEmpty() || gallery.clientOptionsModel()->count() != 2) {
            state.SkipWithError("the load did not apply the three answers");
            return;
        }
    }
}

void OneDelayedRequestPeer(benchmark::State& state) {
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const bool ok = galleryLoadRun(galleryLoadPeer->store->fetchEventDetail(QStringLiteral("evt")));
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        if (!ok) {
            state.SkipWithError("the request failed");
            return;
        }
    }
}

}  // namespace

BENCHMARK(GalleryEmailLoad)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK(OneDelayedRequestPeer)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

int main(int argc, char** argv) {
    // Qt picks its platform when the application object is constructed, so this has to come first.
    // A value already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    TestEnvironment::makePrivateHome();
    QGuiApplication application(argc, argv);
    if (!KeychainStore::set(QStringLiteral("bench-device-token"), QStringLiteral("deviceToken"))) {
        std::fprintf(stderr, "no keyring for the device token (run it through scripts/bench)\n");
        return 1;
    }
    GalleryLoadPeer peer;
    galleryLoadPeer = &peer;
    // With a single request at 300 ms, the load may take 390 ms.
    const int result = BenchTable::run(
        argc, argv,
        {{"gallery e-mail load, three answers of 300 ms", BenchTable::Figure("GalleryEmailLoad"),
          BenchTable::Figure("OneDelayedRequestPeer"), "one 300 ms request", "ms", BenchTable::ratioAtMost(1.3)}});
    KeychainStore::remove(QStringLiteral("deviceToken"));
    galleryLoadPeer = nullptr;
    TestEnvironment::tearDown();
    return result;
}
