// One slider step of the photo page's countdown on the capture modes tab: a
// `countdownSeconds` write through the tab's controller into the editor's
// body (the body copied, the field written, the change told by comparing the
// bodies, the tab model's rows and the autosave told), on a body holding 40
// chosen templates of 30 elements each. The peer makes the same write but
// tells a change by comparing the two bodies' JSON. Targets: a median write
// of at most 20 µs, and at least 5 times faster than the peer.

#include "BenchTable.h"
#include "TestEnvironment.h"

#include "Model/BoothEvent.h"
#include "Settings/EventModesSettingsTabModel.h"
#include "Settings/EventSettingsViewModel.h"
#include "Settings/SettingsTabController.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>

#include <algorithm>
#include <vector>

namespace modes_countdown_write_bench {

constexpr int writes = 2000;
// The peer is thousands of times slower: fewer writes keep the run short.
constexpr int peerWrites = 200;

ModesSettingsUpdate heavyBody() {
    ModesSettingsUpdate body;
    for (int t = 0; t < 40; ++t) {
        RemoteTemplate templ;
        templ.id = QStringLiteral("template-%1").arg(t);
        templ.name = QStringLiteral("Layout %1").arg(t);
        for (int e = 0; e < 30; ++e) {
            RemoteTemplateElement element;
            element.id = QStringLiteral("el-%1-%2").arg(t).arg(e);
            element.kind = e % 3 == 0 ? QStringLiteral("photo") : QStringLiteral("text");
            element.x = e * 10;
            element.y = e * 20;
            templ.elements.append(element);
        }
        body.selectedTemplates.append(templ);
        body.templateIds.append(templ.id);
    }
    return body;
}

void report(benchmark::State& state, std::vector<double>& times) {
    std::sort(times.begin(), times.end());
    state.counters["median_us"] = times.empty() ? 0 : times[times.size() / 2];
}

void TabCountdownWrite(benchmark::State& state) {
    EventSettingsViewModel editor;
    BoothEvent event = BoothEvent::make(QStringLiteral("Bench Gala"));
    event.boothType = QStringLiteral("DSLR");
    editor.open(nullptr, event, {});
    editor.selectTab(SettingsTab::modes);
    EventModesSettingsTabModel tab;
    tab.setEditor(&editor);
    SettingsTabController* controller = tab.controller();
    auto* form = dynamic_cast<ModesSettingsForm*>(controller->form());
    form->setLoadedValue(heavyBody());
    controller->show();
    std::vector<double> times;
    times.reserve(writes);
    int n = 0;
    for (auto _ : state) {
        times.clear();
        for (int i = 0; i < writes; ++i) {
            const QVariant seconds(qint64(++n % 11));
            QElapsedTimer timer;
            timer.start();
            controller->setField(QStringLiteral("countdownSeconds"), seconds);
            times.push_back(double(timer.nsecsElapsed()) / 1e3);
        }
    }
    report(state, times);
    if (form->value().countdownSeconds != n % 11 || !controller->autosaveArmed())
        state.SkipWithError("the body was not written");
}

// The same write, the change told by comparing the bodies' JSON.
void JsonCompareCountdownWrite(benchmark::State& state) {
    ModesSettingsUpdate current = heavyBody();
    int changes = 0;
    std::vector<double> times;
    times.reserve(peerWrites);
    int n = 0;
    for (auto _ : state) {
        times.clear();
        for (int i = 0; i < peerWrites; ++i) {
            const qint64 seconds = ++n % 11;
            QElapsedTimer timer;
            timer.start();
            ModesSettingsUpdate next = current;
            next.countdownSeconds = seconds;
            // The display copies count too: compared as JSON they go in whole.
            QJsonObject a = next.toJson(), b = current.toJson();
            QJsonArray shownA, shownB;
            for (const RemoteTemplate& t : next.selectedTemplates) shownA.append(t.toJson());
            for (const RemoteTemplate& t : current.selectedTemplates) shownB.append(t.toJson());
            a.insert(QStringLiteral("selectedTemplates"), shownA);
            b.insert(QStringLiteral("selectedTemplates"), shownB);
            if (a != b) {
                current = std::move(next);
                ++changes;
            }
            times.push_back(double(timer.nsecsElapsed()) / 1e3);
        }
    }
    report(state, times);
    if (changes == 0) state.SkipWithError("no change was seen");
}

}  // namespace modes_countdown_write_bench

using namespace modes_countdown_write_bench;

BENCHMARK(TabCountdownWrite)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(JsonCompareCountdownWrite)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    TestEnvironment::makePrivateHome();
    QGuiApplication application(argc, argv);
    using namespace BenchTable;
    const int result = run(
        argc, argv,
        {
            {"modes tab countdown write, 40 chosen templates of 30 elements (median of 2000)",
             Figure("TabCountdownWrite", "median_us"), std::nullopt, "", "us", atMost(20)},
            {"modes tab countdown write against a write that compares the bodies' JSON (medians of 2000 and 200)",
             Figure("TabCountdownWrite", "median_us"), Figure("JsonCompareCountdownWrite", "median_us"),
             "the same write telling the change by the bodies' JSON", "us", ratioAtMost(0.2)},
        });
    TestEnvironment::tearDown();
    return result;
}
