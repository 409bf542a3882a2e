// One keystroke in the start screen's title on the interface tab: a
// `startTitle` write through the tab's controller into the editor's body
// (the body copied, the field written, the change told by comparing the
// bodies, the tab model's rows and the autosave told), on a body holding 200
// digital host clips and 50 button customizations. The peer makes the same
// write but tells a change by comparing the two bodies' JSON. Targets: a
// median write of at most 10 µs, and at least 5 times faster than the peer.

#include "BenchTable.h"
#include "TestEnvironment.h"

#include "Model/BoothEvent.h"
#include "Settings/EventInterfaceSettingsTabModel.h"
#include "Settings/EventSettingsViewModel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>

#include <algorithm>
#include <vector>

namespace interface_title_write_bench {

constexpr int writes = 2000;

InterfaceSettingsUpdate heavyBody() {
    InterfaceSettingsUpdate body;
    QList<RemoteVaClip>* lists[] = {&body.vaBeforeCountdownClips, &body.vaProcessingClips, &body.vaAfterCaptureClips};
    for (int i = 0; i < 200; ++i) {
        RemoteVaClip clip;
        clip.id = QStringLiteral("clip-%1").arg(i);
        clip.videoUrl = QStringLiteral("https://media.example.test/host/clip-%1.mp4").arg(i);
        lists[i % 3]->append(clip);
    }
    for (int i = 0; i < 50; ++i) {
        RemoteCaptureButtonCustomization entry;
        entry.label = QStringLiteral("Button %1").arg(i);
        entry.imageUrl = QStringLiteral("https://media.example.test/icons/%1.png").arg(i);
        body.captureButtonCustomizations.insert(QStringLiteral("key-%1").arg(i), entry);
    }
    return body;
}

QString titleFor(int i) { return QStringLiteral("Welcome to the gala %1").arg(i); }

void report(benchmark::State& state, std::vector<double>& times) {
    std::sort(times.begin(), times.end());
    state.counters["median_us"] = times.empty() ? 0 : times[times.size() / 2];
}

void TabTitleWrite(benchmark::State& state) {
    EventSettingsViewModel editor;
    BoothEvent event = BoothEvent::make(QStringLiteral("Bench Gala"));
    event.boothType = QStringLiteral("DSLR");
    editor.open(nullptr, event, {});
    editor.selectTab(SettingsTab::interface);
    EventInterfaceSettingsTabModel tab;
    tab.setEditor(&editor);
    tab.select(QStringLiteral("Start Screen"));
    SettingsTabController* controller = tab.controller();
    auto* form = dynamic_cast<InterfaceSettingsForm*>(controller->form());
    form->setLoadedValue(heavyBody());
    controller->show();
    std::vector<double> times;
    times.reserve(writes);
    int n = 0;
    for (auto _ : state) {
        times.clear();
        for (int i = 0; i < writes; ++i) {
            const QVariant title(titleFor(++n));
            QElapsedTimer timer;
            timer.start();
            controller->setField(QStringLiteral("startTitle"), title);
            times.push_back(double(timer.nsecsElapsed()) / 1e3);
        }
    }
    report(state, times);
    if (form->value().startTitle != titleFor(n)) state.SkipWithError("the body was not written");
}

// The same write, the change told by comparing the bodies' JSON.
void JsonCompareTitleWrite(benchmark::State& state) {
    InterfaceSettingsUpdate current = heavyBody();
    int changes = 0;
    std::vector<double> times;
    times.reserve(writes);
    int n = 0;
    for (auto _ : state) {
        times.clear();
        for (int i = 0; i < writes; ++i) {
            const QString title = titleFor(++n);
            QElapsedTimer timer;
            timer.start();
            InterfaceSettingsUpdate next = current;
            next.startTitle = title;
            if (next.toJson() != current.toJson()) {
                current = std::move(next);
                ++changes;
            }
            times.push_back(double(timer.nsecsElapsed()) / 1e3);
        }
    }
    report(state, times);
    if (changes != n) state.SkipWithError("a change was missed");
}

}  // namespace interface_title_write_bench

using namespace interface_title_write_bench;

BENCHMARK(TabTitleWrite)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(JsonCompareTitleWrite)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    TestEnvironment::makePrivateHome();
    QGuiApplication application(argc, argv);
    using namespace BenchTable;
    const int result = run(
        argc, argv,
        {
            {"interface tab title write, 200 clips and 50 button customizations (median of 2000)",
             Figure("TabTitleWrite", "median_us"), std::nullopt, "", "us", atMost(10)},
            {"interface tab title write against a write that compares the bodies' JSON (median of 2000)",
             Figure("TabTitleWrite", "median_us"), Figure("JsonCompareTitleWrite", "median_us"),
             "the same write telling the change by the bodies' JSON", "us", ratioAtMost(0.2)},
        });
    TestEnvironment::tearDown();
    return result;
}
