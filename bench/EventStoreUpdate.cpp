// One keystroke of the welcome screen editor on a store of 200 events: the
// editor's read, copy and EventStore::update (replace in place, the list
// model, the JSON encoding of the whole list into the user defaults), and
// the same with the defaults file written to disk. Target: at most 5 ms per
// keystroke of GUI-thread (CPU) time, the figure compared; the machine's load
// only stretches the real time. The peer is the JSON encoding of the 200
// records alone, the floor under any store that persists the whole list on
// each edit.

#include "BenchTable.h"
#include "Core/UserDefaults.h"
#include "Guest/TextElementBinding.h"
#include "Guest/WelcomeScreenEditorModel.h"
#include "Model/BoothEvent.h"
#include "Service/EventStore.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int storeUpdateEventCount = 200;

// A store of 200 device events in a private defaults file, the editor on the
// one in the middle.
struct StoreUpdateBench {
    std::unique_ptr<EventStore> store;
    std::unique_ptr<WelcomeScreenEditorModel> editor;

    StoreUpdateBench() {
        store = std::make_unique<EventStore>();
        QUuid middle;
        for (int i = 1; i < storeUpdateEventCount; ++i) {
            BoothEvent event = store->addEvent(QStringLiteral("Event %1").arg(i));
            event.startTitle = QStringLiteral("Welcome to event number %1").arg(i);
            event.captureModes = {CaptureMode::photo, CaptureMode::gif, CaptureMode::video};
            event.serverID = std::nullopt;
            store->update(event);
            if (i == storeUpdateEventCount / 2) middle = event.id;
        }
        editor = std::make_unique<WelcomeScreenEditorModel>(store.get(), middle);
    }
};

StoreUpdateBench* storeUpdateBench = nullptr;

QString keystrokeText(int64_t n) { return QStringLiteral("Gala ") + QString::number(n); }

void BM_EditorKeystroke(benchmark::State& state) {
    TextElementBinding& title = *storeUpdateBench->editor->titleElement();
    int64_t n = 0;
    for (auto _ : state) title.setText(keystrokeText(++n));
    if (storeUpdateBench->editor->startTitle() != keystrokeText(n)) state.SkipWithError("the title was not stored");
    state.SetLabel("target <= 5 ms per keystroke, 200 events");
}
BENCHMARK(BM_EditorKeystroke)->Unit(benchmark::kMicrosecond);

void BM_EditorKeystrokeToDisk(benchmark::State& state) {
    TextElementBinding& title = *storeUpdateBench->editor->titleElement();
    int64_t n = 0;
    for (auto _ : state) {
        title.setText(keystrokeText(++n));
        UserDefaults::standard().sync();
    }
}
BENCHMARK(BM_EditorKeystrokeToDisk)->Unit(benchmark::kMicrosecond);

void BM_EncodeEventList(benchmark::State& state) {
    const QList<BoothEvent> events = storeUpdateBench->store->events();
    for (auto _ : state) {
        QByteArray json = QJsonDocument(BoothEvent::listToJson(events)).toJson(QJsonDocument::Compact);
        benchmark::DoNotOptimize(json);
    }
}
BENCHMARK(BM_EncodeEventList)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + "/config"));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path() + "/data"));
    qputenv("XDG_STATE_HOME", QFile::encodeName(home.path() + "/state"));
    QCoreApplication app(argc, argv);
    StoreUpdateBench bench;
    if (bench.store->events().size() != storeUpdateEventCount) qFatal("the store does not hold 200 events");
    storeUpdateBench = &bench;
    const BenchTable::Figure encode = BenchTable::Figure::cpuTime("BM_EncodeEventList");
    const char* peer = "Qt JSON encode of the list";
    const BenchTable::Figure keystroke = BenchTable::Figure::cpuTime("BM_EditorKeystroke");
    const BenchTable::Figure keystrokeToDisk = BenchTable::Figure::cpuTime("BM_EditorKeystrokeToDisk");
    return BenchTable::run(argc, argv,
                           {{"Welcome editor keystroke (200 events), CPU", keystroke, encode, peer, "ms",
                             BenchTable::atMost(5)},
                            {"Welcome editor keystroke, defaults file written, CPU", keystrokeToDisk, encode, peer,
                             "ms", BenchTable::reportedOnly()}});
}
