// The touch keyboard panel's refresh, which runs five times a second for the
// life of the process, on a real X server (an Xvfb of the benchmark's own):
// idle (no field being edited, nothing shown) and shown (a tapped field, the
// panel up at its target). Target: at most 20 us per tick in both, with no
// model notification and no frame set during the timed ticks (counters
// "notifications" and "frame_sets", both must be 0).

#include "BenchTable.h"
#include "Guest/TouchKeyboardModel.h"
#include "Guest/TouchKeyboardPanel.h"
#include "PrivateXServer.h"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QThread>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

// The window and panel shared by both benchmarks. Members are destroyed in reverse order, so the
// panel and the window go before the engine they use.
struct RefreshBenchWindow {
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
    // Not owned: the field belongs to the window's object tree and is looked up by its object
    // name.
    QQuickItem* field = nullptr;
    TouchKeyboardPanel panel;

    // Runs the event loop until the condition holds, for at most 5 s. The condition is tested
    // before the deadline, so one that is already true returns at once without handling events.
    static bool spinUntil(const std::function<bool()>& condition) {
        QDeadlineTimer deadline(5000);
        while (!condition()) {
            if (deadline.hasExpired()) return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            QThread::msleep(2);
        }
        return true;
    }

    // Returns true only once the window has the focus. The X server grants it asynchronously, so
    // requestActivate alone is not enough.
    bool open() {
        QQmlComponent component(&engine);
        component.setData(R"(
            import QtQuick
            import QtQuick.Controls
            Window { width: 1200; height: 800; TextField { objectName: "field"; width: 400; height: 48 } })",
                          QUrl(QStringLiteral("qrc:/bench/RefreshWindow.qml")));
        window.reset(qobject_cast<QQuickWindow*>(component.create()));
        if (!window) return false;
        field = window->findChild<QQuickItem*>(QStringLiteral("field"));
        window->show();
        window->requestActivate();
        panel.setEngine(&engine);
        return spinUntil([this] { return QGuiApplication::focusWindow() == window.get(); });
    }

    // Focuses the field, reports a click and then drives refresh() from the wait itself. It
    // returns true only when the panel is visible, no longer animating and tied to a tapped field,
    // so the timed ticks start from a settled state.
    bool showPanel() {
        field->forceActiveFocus();
        panel.clicked(true, false);
        return spinUntil([this] {
            panel.refresh();
            QWindow* shown = panel.panelWindow();
            return shown && shown->isVisible() && !panel.animating() && panel.tappedField();
        });
    }
};

// Benchmark functions receive only their state, so the window reaches them through this pointer.
// main sets it before the run, and the object it points to is main's own local.
RefreshBenchWindow* refreshBenchWindow = nullptr;

// Times refresh() alone and counts its side effects. Both connections add to one counter, so
// either signal shows up as a notification.
void timeRefreshTicks(benchmark::State& state) {
    TouchKeyboardPanel& panel = refreshBenchWindow->panel;
    int notifications = 0;
    const QMetaObject::Connection heights =
        QObject::connect(panel.model(), &TouchKeyboardModel::keyHeightChanged, [&] { ++notifications; });
    const QMetaObject::Connection numerics =
        QObject::connect(panel.model(), &TouchKeyboardModel::numericChanged, [&] { ++notifications; });
    // The panel's count is cumulative, so only the difference is reported: 12 before and 12 after
    // gives 0, and frames set while the panel came up do not count.
    const int framesBefore = panel.frameSets();
    for (auto _ : state) panel.refresh();
    // The lambdas hold a reference to a local variable, so the connections must be cut before this
    // function returns.
    QObject::disconnect(heights);
    QObject::disconnect(numerics);
    state.counters["notifications"] = notifications;
    state.counters["frame_sets"] = panel.frameSets() - framesBefore;
    state.SetLabel("target: <= 20 us per tick, 0 notifications, 0 frame sets");
}

// Moves the focus from the field to the window's content item, so that no text field is being
// edited during the ticks.
void RefreshIdle(benchmark::State& state) {
    refreshBenchWindow->field->setFocus(false);
    refreshBenchWindow->window->contentItem()->forceActiveFocus();
    timeRefreshTicks(state);
}

// The library may call this several times while it looks for an iteration count, so the panel can
// already be up when showPanel runs again.
void RefreshShown(benchmark::State& state) {
    if (!refreshBenchWindow->showPanel()) {
        state.SkipWithError("the panel did not come up");
        return;
    }
    timeRefreshTicks(state);
}

}  // namespace

// Registered first, and benchmarks run in registration order by default, so the idle ticks are
// timed before anything has raised the panel.
BENCHMARK(RefreshIdle)->Unit(benchmark::kMicrosecond);
BENCHMARK(RefreshShown)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    // Started before QGuiApplication, which connects to the display in its constructor, and
    // declared first so that it outlives the application and the window.
    PrivateXServer xServer;
    if (!xServer.start()) {
        std::fprintf(stderr, "Xvfb did not start\n");
        return 1;
    }
    QGuiApplication application(argc, argv);
    RefreshBenchWindow window;
    if (!window.open()) {
        std::fprintf(stderr, "the window did not open\n");
        return 1;
    }
    refreshBenchWindow = &window;
    return BenchTable::run(
        argc, argv,
        {{"Touch keyboard refresh, idle", {"RefreshIdle"}, std::nullopt, {}, "us", BenchTable::atMost(20)},
         {"Touch keyboard refresh, shown", {"RefreshShown"}, std::nullopt, {}, "us", BenchTable::atMost(20)},
         {"Touch keyboard refresh, idle: model notifications", {"RefreshIdle", "notifications"}, std::nullopt, {},
          "count", BenchTable::atMost(0)},
         {"Touch keyboard refresh, shown: model notifications", {"RefreshShown", "notifications"}, std::nullopt, {},
          "count", BenchTable::atMost(0)},
         {"Touch keyboard refresh, shown: frame sets", {"RefreshShown", "frame_sets"}, std::nullopt, {}, "count",
          BenchTable::atMost(0)}});
}
