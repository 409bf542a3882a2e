// One keystroke of the welcome screen editor on a store of 200 events: the
// editor's read, copy and EventStore::update (replace in place, the list
// model, the JSON encoding of the whole list into the user defaults), and
// the same with the defaults file written to disk. Target: at most 5 ms per
// keystroke of GUI-thread (CPU) time, the figure compared; the machine's load
// only stretches the real time. The peer is the JSON encoding of the 200
// records alone, the cost of a store that encodes the whole list on each edit.
//
// The same keystroke in the event action sheet on stores of 300 and 2,000
// events (the sheet's lookups, the update, the list written whole), against
// a full Qt JSON encode of the same list in the same run: at most 2 ms at
// 2,000 and at most 0.05 times the encode. And 100 steps of the action
// sheet's Scale slider (each stored whole through the printer store): at
// most 20 ms in all.

#include "BenchTable.h"
#include "Core/UserDefaults.h"
#include "Guest/TextElementBinding.h"
#include "Guest/WelcomeScreenEditorModel.h"
#include "Model/BoothEvent.h"
#include "Operator/EventActionSheetViewModel.h"
#include "Operator/EventPrinterSectionModel.h"
#include "Printing/PrinterStore.h"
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

// A store of `count` device events read from the defaults file, as at a
// start, with the action sheet on the one in the middle. One at a time:
// every store writes the same defaults key.
struct SheetBench {
    std::unique_ptr<EventStore> store;
    std::unique_ptr<EventActionSheetViewModel> sheet;
    QList<BoothEvent> events;

    explicit SheetBench(int count) {
        for (int i = 0; i < count; ++i) {
            BoothEvent event = BoothEvent::make(QStringLiteral("Event %1").arg(i));
            event.startTitle = QStringLiteral("Welcome to event number %1").arg(i);
            event.captureModes = {CaptureMode::photo, CaptureMode::gif, CaptureMode::video};
            events.append(event);
        }
        UserDefaults::standard().setData(QStringLiteral("com.vorquillane.events"),
                                         QJsonDocument(BoothEvent::listToJson(events)).toJson(QJsonDocument::Compact));
        store = std::make_unique<EventStore>();
        sheet = std::make_unique<EventActionSheetViewModel>(store.get(), events.at(count / 2).id, nullptr);
    }
};

SheetBench& sheetBench(int count) {
    static std::unique_ptr<SheetBench> bench;
    if (!bench || bench->events.size() != count) {
        bench.reset();
        bench = std::make_unique<SheetBench>(count);
    }
    return *bench;
}

void sheetKeystrokes(benchmark::State& state, int count) {
    SheetBench& bench = sheetBench(count);
    if (bench.store->events().size() != count) {
        state.SkipWithError("the store did not load its events");
        return;
    }
    int64_t n = 0;
    for (auto _ : state) bench.sheet->setStartTitle(keystrokeText(++n));
    if (bench.sheet->startTitle() != keystrokeText(n)) state.SkipWithError("the title was not stored");
}

void fullEncode(benchmark::State& state, int count) {
    const QList<BoothEvent> events = sheetBench(count).store->events();
    for (auto _ : state) {
        QByteArray json = QJsonDocument(BoothEvent::listToJson(events)).toJson(QJsonDocument::Compact);
        benchmark::DoNotOptimize(json);
    }
}

void BM_SheetKeystroke300(benchmark::State& state) { sheetKeystrokes(state, 300); }
void BM_EncodeEventList300(benchmark::State& state) { fullEncode(state, 300); }
void BM_SheetKeystroke2000(benchmark::State& state) { sheetKeystrokes(state, 2000); }
void BM_EncodeEventList2000(benchmark::State& state) { fullEncode(state, 2000); }
BENCHMARK(BM_SheetKeystroke300)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EncodeEventList300)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SheetKeystroke2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EncodeEventList2000)->Unit(benchmark::kMicrosecond);

// 100 slider steps, 50 up and 50 down, per iteration.
void BM_CalibrationSliderSteps(benchmark::State& state) {
    EventPrinterSectionModel section(&PrinterStore::shared());
    section.setPreviewSize(QSizeF(400, 120));
    for (auto _ : state) {
        for (int step = 0; step < 100; ++step) section.setScale(step < 50 ? 50 + 2 * step : 250 - 2 * step);
        benchmark::DoNotOptimize(section.marker());
    }
    PrinterStore::shared().resetCalibration(PrinterRole::main);
}
BENCHMARK(BM_CalibrationSliderSteps)->Unit(benchmark::kMicrosecond);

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
    const char* fullEncodePeer = "Qt JSON encode of the whole list";
    const BenchTable::Figure sheet300 = BenchTable::Figure::cpuTime("BM_SheetKeystroke300");
    const BenchTable::Figure encode300 = BenchTable::Figure::cpuTime("BM_EncodeEventList300");
    const BenchTable::Figure sheet2000 = BenchTable::Figure::cpuTime("BM_SheetKeystroke2000");
    const BenchTable::Figure encode2000 = BenchTable::Figure::cpuTime("BM_EncodeEventList2000");
    const BenchTable::Figure sliderSteps = BenchTable::Figure::cpuTime("BM_CalibrationSliderSteps");
    return BenchTable::run(argc, argv,
                           {{"Welcome editor keystroke (200 events), CPU", keystroke, encode, peer, "ms",
                             BenchTable::atMost(5)},
                            {"Welcome editor keystroke, defaults file written, CPU", keystrokeToDisk, encode, peer,
                             "ms", BenchTable::reportedOnly()},
                            {"Action sheet keystroke (300 events), CPU", sheet300, encode300, fullEncodePeer, "ms",
                             BenchTable::ratioAtMost(0.05)},
                            {"Action sheet keystroke (2,000 events), CPU", sheet2000, encode2000, fullEncodePeer,
                             "ms", BenchTable::atMost(2)},
                            {"Action sheet keystroke (2,000 events) against a full encode, CPU", sheet2000,
                             encode2000, fullEncodePeer, "ms", BenchTable::ratioAtMost(0.05)},
                            {"Calibration: 100 Scale slider steps, CPU", sliderSteps, {}, "", "ms",
                             BenchTable::atMost(20)}});
}
