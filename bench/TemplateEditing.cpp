// The template editing model: the snap computation over 1,000 elements
// (target <= 50 us), one move step of a drag on 500 elements (snap, write,
// the row's signal, the autosave restarted; target <= 100 us), and one save
// of a template of 9 canvases x 200 elements to the stand-in service over
// HTTPS: GUI-thread (CPU) time <= 8 ms, round trip <= 1.5 x curl PATCHing
// the same body to the same service in the same run. The JSON work of the
// save is reported beside it: it runs on worker threads.

#include "BenchTable.h"
#include "BoothServiceProcess.h"
#include "Content/TemplateEditorViewModel.h"
#include "Core/UserDefaults.h"
#include "Platform/KeychainStore.h"
#include "Service/APIClient.h"
#include "Service/EventStore.h"
#include "Service/ServiceTrust.h"

#include <QCoro/QCoroTask>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Lays elements of 40 x 24 out in rows of 25, with 47 between columns and 31 between rows, so
// neighbours stand 7 apart both ways. Element 26 lands at (47, 31); a count of 1,000 gives 40
// rows, the last at y = 1209.
QList<RemoteTemplateElement> grid(int count) {
    QList<RemoteTemplateElement> elements;
    for (int i = 0; i < count; ++i) {
        RemoteTemplateElement e = RemoteTemplateElement::newText((i % 25) * 47.0, (i / 25) * 31.0, 40, 24);
        e.text = QStringLiteral("Element %1").arg(i);
        elements.append(e);
    }
    return elements;
}

void BM_ComputeSnap1000(benchmark::State& state) {
    TemplateEditorViewModel model(nullptr, QStringLiteral("bench"));
    model.setElements(grid(1000));
    // Index 500 is the first element of row 20, at (0, 620). The id is read back from the model
    // because grid() sets none itself.
    const QString moving = model.elements().at(500).id;
    double x = 0;
    for (auto _ : state) {
        // Each iteration asks about a new position: 3.7, 7.4 and so on up to about 1102.6, then
        // back to 0. The sweep spans nearly the full width of the grid, so the mean is not that of
        // one lucky spot.
        x = x > 1100 ? 0 : x + 3.7;
        benchmark::DoNotOptimize(model.computeSnap(moving, x, 333.3, 40, 24, 0.5));
    }
    state.SetLabel("target <= 50 us");
}
BENCHMARK(BM_ComputeSnap1000)->Unit(benchmark::kMicrosecond);

void BM_MoveStep500(benchmark::State& state) {
    TemplateEditorViewModel model(nullptr, QStringLiteral("bench"));
    model.setElements(grid(500));
    int rowSignals = 0;
    // Connected after setElements(), so signals from filling the model are not counted. The lambda
    // runs directly inside the emitting call, so the count is complete when the loop ends.
    QObject::connect(model.elementList(), &QAbstractItemModel::dataChanged, [&rowSignals] { ++rowSignals; });
    const qsizetype row = 250;
    const QString moving = model.elements().at(row).id;
    double x = 0;
    for (auto _ : state) {
        x = x > 1100 ? 0 : x + 3.7;
        const TemplateSnap snap = model.computeSnap(moving, x, 333.3, 40, 24, 0.5);
        // A copy is edited and handed back through writeElement(), the call whose row signal is
        // counted. An axis without a snap keeps the raw position: at x = 3.7 an empty snap.x
        // leaves 3.7.
        RemoteTemplateElement element = model.elements().at(row);
        element.x = snap.x.value_or(x);
        element.y = snap.y.value_or(333.3);
        model.writeElement(row, element);
        model.scheduleAutosave();
    }
    // The benchmark library may call this function several times with growing iteration counts;
    // model and counter start afresh each time, so they match only if every step signalled exactly
    // once.
    if (rowSignals != state.iterations()) state.SkipWithError("one row signal per step expected");
    state.SetLabel("target <= 100 us");
}
BENCHMARK(BM_MoveStep500)->Unit(benchmark::kMicrosecond);

// The stand-in over HTTPS, a signed-in device, and a template of nine
// canvases of 200 elements each, loaded into a model.
struct SaveBench {
    // Member order matters: destruction runs backwards, so the model goes before the store it
    // points to, the store before its client, and the service last.
    BoothServiceProcess service{BoothServiceProcess::Options{.demo = true, .tls = true}};
    QString token;
    std::unique_ptr<APIClient> client;
    std::unique_ptr<EventStore> store;
    std::unique_ptr<TemplateEditorViewModel> model;
    QTemporaryDir folder;
    QString bodyPath;
    QString url;
    QString error;

    // Setup stops at the first failure and leaves the reason in error. The later members are then
    // still null, so a benchmark must test error before it touches model.
    SaveBench() {
        if (!service.isRunning()) {
            error = QStringLiteral("the booth service did not start");
            return;
        }
        UserDefaults::standard().setValue(QStringLiteral("serviceCAFile"), BoothServiceProcess::caCertificatePath());
        ServiceTrust::install();
        token = service.signInDemoDevice();
        if (!KeychainStore::set(token, QStringLiteral("deviceToken"), &error)) return;
        client = std::make_unique<APIClient>(QUrl(service.apiBase()));
        store = std::make_unique<EventStore>(EventStore::Options{.client = client.get()});

        QJsonArray elements;
        // One array serves all nine canvases: the template's own elements go in with the POST, and
        // the eight layouts below follow in a PATCH, 1,800 elements in total.
        for (const RemoteTemplateElement& e : grid(200)) elements.append(e.toJson());
        const QJsonObject created =
            service.send("POST", QStringLiteral("device/templates"),
                         QJsonDocument(QJsonObject{{"name", "Bench"}, {"width", 1200}, {"height", 1800}, {"elements", elements}})
                             .toJson(QJsonDocument::Compact),
                         token)
                .json();
        // Missing keys give an empty id here, not an error; the status of the PATCH below is the
        // first answer that is checked.
        const QString id = created.value("template").toObject().value("id").toString();
        QJsonObject layouts;
        for (const char* key : {"aiPortraitLayout", "aiLandscapeLayout", "gifPortraitLayout", "gifLandscapeLayout",
                                "boomerangPortraitLayout", "boomerangLandscapeLayout", "videoPortraitLayout",
                                "videoLandscapeLayout"})
            layouts.insert(QLatin1String(key), QJsonObject{{"backgroundColor", "transparent"}, {"width", 720},
                                                           {"height", 1280}, {"elements", elements}});
        if (service.send("PATCH", QStringLiteral("device/templates/") + id, QJsonDocument(layouts).toJson(), token).status != 200) {
            error = QStringLiteral("the layouts were not stored");
            return;
        }
        model = std::make_unique<TemplateEditorViewModel>(store.get(), id);
        // Runs an event loop until the coroutine ends, since the constructor itself cannot await.
        QCoro::waitFor(model->load());
        if (!model->templ() || model->templ()->gifPortraitLayout->elements.size() != 200) {
            error = QStringLiteral("the template did not load");
            return;
        }
        // The body the model sends, for curl.
        QJsonObject body = model->templ()->toJson();
        // Puts the key in as an explicit null, replacing any value toJson() gave it.
        body.insert(QStringLiteral("backgroundImageUrl"), QJsonValue::Null);
        bodyPath = folder.filePath(QStringLiteral("body.json"));
        // The file is closed and flushed when the constructor returns, before curl reads it. The
        // folder is a member so that the body outlives this scope.
        QFile file(bodyPath);
        file.open(QIODevice::WriteOnly);
        file.write(QJsonDocument(body).toJson(QJsonDocument::Compact));
        url = service.apiBase() + QStringLiteral("/device/templates/") + id;
    }
};

std::unique_ptr<SaveBench> saveBench;

// Builds the setup on first use, outside the timed loops, and shares it between the three save
// benchmarks. A failed setup is kept too, so each of them reports the same error without a retry.
SaveBench& bench() {
    if (!saveBench) saveBench = std::make_unique<SaveBench>();
    return *saveBench;
}

void BM_SaveNineCanvases(benchmark::State& state) {
    SaveBench& b = bench();
    if (!b.error.isEmpty()) return state.SkipWithError(b.error.toStdString().c_str());
    for (auto _ : state) {
        // Waiting sleeps in the event loop, which adds to the round trip but hardly to this
        // thread's CPU time. One run thus yields both figures that main() reads.
        QCoro::waitFor(b.model->save());
        if (b.model->saveError()) return state.SkipWithError(b.model->saveError()->toStdString().c_str());
    }
    state.SetLabel("GUI thread <= 8 ms; round trip <= 1.5 x curl");
}
// Real time decides the iteration count; by CPU time, which leaves out the waiting, two seconds
// would take far more saves.
BENCHMARK(BM_SaveNineCanvases)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// The JSON work of one save, which runs on worker threads: the body
// encoded, the answer (the same template) parsed and decoded.
void BM_SaveJsonOnly(benchmark::State& state) {
    SaveBench& b = bench();
    if (!b.error.isEmpty()) return state.SkipWithError(b.error.toStdString().c_str());
    const RemoteTemplate templ = *b.model->templ();
    for (auto _ : state) {
        // Runs on the calling thread here, so the CPU time main() reads covers the encoding and
        // the decoding.
        const QByteArray body = QJsonDocument(templ.toJson()).toJson(QJsonDocument::Compact);
        benchmark::DoNotOptimize(RemoteTemplate::fromJson(QJsonDocument::fromJson(body).object()));
    }
}
BENCHMARK(BM_SaveJsonOnly)->Unit(benchmark::kMillisecond);





// Every iteration starts a new curl process, so the peer's figure includes process start,
// connection and TLS handshake.
void BM_CurlPatch(benchmark::State& state) {
    SaveBench& b = bench();
    if (!b.error.isEmpty()) return state.SkipWithError(b.error.toStdString().c_str());
    // The answer's body is discarded and only the status code is written to standard output, which
    // is why the check below can compare the whole output with "200".
    const QStringList arguments{QStringLiteral("-sS"), QStringLiteral("-o"), QStringLiteral("/dev/null"),
                                QStringLiteral("-w"), QStringLiteral("%{http_code}"), QStringLiteral("--cacert"),
                                BoothServiceProcess::caCertificatePath(), QStringLiteral("-X"), QStringLiteral("PATCH"),
                                QStringLiteral("-H"), QStringLiteral("Authorization: Bearer ") + b.token,
                                QStringLiteral("-H"), QStringLiteral("Content-Type: application/json"),
                                QStringLiteral("--data-binary"), QLatin1Char('@') + b.bodyPath, b.url};
    for (auto _ : state) {
        QProcess curl;
        curl.start(QStringLiteral("curl"), arguments);
        if (!curl.waitForFinished(30000) || curl.readAllStandardOutput() != "200")
            return state.SkipWithError("curl did not get 200");
    }
}
// Real time is needed because curl works in a child process, whose CPU time this thread's clock
// does not see.
BENCHMARK(BM_CurlPatch)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Settings and data go to a throwaway home, so the CA setting never reaches the user's own.
    // The variables must be set before Qt or the settings first look up their paths.
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + "/config"));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path() + "/data"));
    QGuiApplication application(argc, argv);
    using namespace BenchTable;
    // The save appears twice, as CPU time against a fixed limit and as round trip against curl: if
    // curl took 40 ms, the save may take 60.
    const int result =
        run(argc, argv,
            {
                {"template snap, 1,000 elements", Figure("BM_ComputeSnap1000"), std::nullopt, "", "us", atMost(50)},
                {"template move step, 500 elements", Figure("BM_MoveStep500"), std::nullopt, "", "us", atMost(100)},
                {"template save, 9 x 200 elements, GUI thread CPU", Figure::cpuTime("BM_SaveNineCanvases"),
                 std::nullopt, "", "ms", atMost(8)},
                {"template save, 9 x 200 elements, round trip", Figure("BM_SaveNineCanvases"), Figure("BM_CurlPatch"),
                 "curl PATCH", "ms", ratioAtMost(1.5)},
                {"template save's JSON encode + decode (worker threads)", Figure::cpuTime("BM_SaveJsonOnly"),
                 std::nullopt, "", "ms", reportedOnly()},
            });
    if (saveBench) KeychainStore::remove(QStringLiteral("deviceToken"));
    // Must happen while the application object still exists; left to static destruction, the Qt
    // objects inside would outlive it.
    saveBench.reset();
    return result;
}
