// A keystroke in the start screen's title while the device preview shows
// the start screen: the panel's redraw with the new body, the shown screen's
// settings refilled and the next frame drawn, against the same WelcomeOverlay
// laid out unscaled at the canvas size whose settings take the title
// directly. Measured per edit: the GUI thread's CPU time until the window
// has drawn the edit; and the resident memory after 1,000 edits. Targets: at
// most 1.2 times the bare screen's time per edit, and at most 2 MB of growth.

#include "BenchTable.h"
#include "EventLoopTiming.h"
#include "ScriptedDSLRCamera.h"
#include "TestEnvironment.h"

#include "Booth/BoothViewModel.h"
#include "Booth/CameraController.h"
#include "Model/BoothSettings.h"
#include "Settings/DevicePreviewPanelModel.h"
#include "UI/SymbolImageProvider.h"

#include <QFile>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>

namespace preview_title_edit_bench {

// This is the divisor of gui_ms_per_edit and also the number of edits between the two memory
// readings, so changing it changes what the rss_growth_mib target of 2 means.
constexpr int editsPerRun = 1000;

// Takes the VmRSS line of /proc, which is in kB, and divides by 1024: "VmRSS: 204800 kB" gives
// 200.0. An unreadable file or a missing line gives 0.
double residentMiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// The number makes each title differ from the one before, so every edit is a real change. drive()
// counts from 1, and the panel starts with number 0.
QString titleFor(int i) { return QStringLiteral("Summer Gala %1").arg(i); }

// Builds the root object from QML text. "given" is a required property, so it has to be set during
// creation, not afterwards. When the QML has errors the run is marked as failed and null comes
// back. The engine must outlive the returned object, so callers declare it first.
std::unique_ptr<QObject> makeWindow(QQmlEngine& engine, const QByteArray& qml, const QVariantMap& given,
                                    benchmark::State& state) {
    engine.addImportPath(QStringLiteral("qrc:/"));
    SymbolImageProvider::installOn(engine);
    QQmlComponent component(&engine);
    component.setData(qml, QUrl());
    if (component.isError()) {
        state.SkipWithError(component.errorString().toUtf8().constData());
        return nullptr;
    }
    return std::unique_ptr<QObject>(component.createWithInitialProperties(given));
}

// Shared by both benchmarks, so they differ only in the window and in what edit(i) does. An edit
// counts as drawn when frameSwapped has raised the swap count.
void drive(benchmark::State& state, QQuickWindow* window, const std::function<void(int)>& edit) {
    int swaps = 0;
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [&swaps] { ++swaps; });
    // Gives the window time to open and draw, so that its first frames are not taken for the
    // answer to an edit.
    EventLoopTiming::spin(500);
    double gui = 0;
    int n = 0;
    int missed = 0;
    double rssBefore = 0;
    double rssAfter = 0;
    for (auto _ : state) {
        // One warm-up edit, so the first frame's caches are not counted.
        edit(++n);
        EventLoopTiming::spin(200);
        rssBefore = residentMiB();
        // The clock starts after the first memory reading and stops before the second, so reading
        // /proc is not charged to the edits.
        const double start = EventLoopTiming::threadCpuSeconds();
        for (int i = 0; i < editsPerRun; ++i) {
            // Read before the edit, so that a swap that happens inside edit() counts too. Read
            // afterwards, such a swap would be lost and the wait could run to its limit.
            const int before = swaps;
            edit(++n);
            EventLoopTiming::spin(2000, [&] { return swaps > before; });
            // An edit without a frame does not end the loop. It is counted, and a single one fails
            // the whole run at the end.
            if (swaps == before) ++missed;
        }
        gui += EventLoopTiming::threadCpuSeconds() - start;
        rssAfter = residentMiB();
    }
    // Seconds to milliseconds, shared among all timed edits: 2.5 s of CPU time over one iteration
    // of 1,000 edits gives 2.5 ms.
    state.counters["gui_ms_per_edit"] = gui * 1e3 / (double(state.iterations()) * editsPerRun);
    state.counters["rss_growth_mib"] = rssAfter - rssBefore;
    if (missed) state.SkipWithError("an edit was not drawn");
}

// The inputs are kept between edits and only the title changes, yet the whole struct goes through
// setInputs each time, as one redraw of the panel. The window is declared last and so destroyed
// first, before the engine and the model it is bound to.
void PanelStartScreenEdit(benchmark::State& state) {
    ScriptedDSLRCamera camera;
    DevicePreviewPanelModel panel(&camera);
    DevicePreviewInputs in;
    in.event.boothType = QStringLiteral("iPad");
    in.tab = SettingsTab::interface;
    in.interfaceSub = InterfaceSubSection::startScreen;
    in.interfaceForm.startTitle = titleFor(0);
    panel.setMacCard(false);
    panel.setInputs(in);
    QQmlEngine engine;
    std::unique_ptr<QObject> root =
        makeWindow(engine,
                   "import QtQuick\nimport Vorquillane\n"
                   "Window { required property QtObject given; width: 600; height: 900; visible: true\n"
                   "  DevicePreviewPanel { width: 580; macCard: false; givenModel: given } }",
                   {{QStringLiteral("given"), QVariant::fromValue<QObject*>(&panel)}}, state);
    auto* window = qobject_cast<QQuickWindow*>(root.get());
    // After a QML error the run is already marked as failed, so returning without entering the
    // timing loop is allowed.
    if (!window) return;
    drive(state, window, [&](int i) {
        in.interfaceForm.startTitle = titleFor(i);
        panel.setInputs(in);
    });
}

// The panel only supplies the settings and the canvas size here and is never shown. Edits go
// straight to the settings object that the session points to, so that object is declared before
// the session and the window and outlives both.
void BareWelcomeOverlayEdit(benchmark::State& state) {
    ScriptedDSLRCamera camera;
    DevicePreviewPanelModel panel(&camera);
    DevicePreviewInputs in;
    in.event.boothType = QStringLiteral("iPad");
    in.tab = SettingsTab::interface;
    in.interfaceSub = InterfaceSubSection::startScreen;
    panel.setInputs(in);
    const std::unique_ptr<BoothSettings> settings = panel.previewBoothSettings();
    CameraController webcam;
    BoothViewModel session(settings.get(), &webcam, BoothViewModelOptions{.dslr = &camera});
    QQmlEngine engine;
    const QByteArray qml = QByteArray(
                               "import QtQuick\nimport Vorquillane\n"
                               "Window { required property QtObject given; width: ") +
                           QByteArray::number(int(panel.canvasWidth())) +
                           "; height: " + QByteArray::number(int(panel.canvasHeight())) +
                           "; visible: true\n  WelcomeOverlay { anchors.fill: parent; viewModel: given } }";
    std::unique_ptr<QObject> root =
        makeWindow(engine, qml, {{QStringLiteral("given"), QVariant::fromValue<QObject*>(&session)}}, state);
    auto* window = qobject_cast<QQuickWindow*>(root.get());
    if (!window) return;
    drive(state, window, [&](int i) { settings->setEventTitle(titleFor(i)); });
}

}  // namespace preview_title_edit_bench

using namespace preview_title_edit_bench;

// One iteration is fixed because it already holds 1,000 edits. Repeats would add up CPU time but
// report the memory growth of the last pass only.
BENCHMARK(PanelStartScreenEdit)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BareWelcomeOverlayEdit)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
    // Must come before the application object, which picks its platform plugin when constructed. A
    // value set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    TestEnvironment::makePrivateHome();
    QGuiApplication application(argc, argv);
    using namespace BenchTable;
    // The result is held so that tearDown() runs before the exit. With ratioAtMost(1.2), a bare
    // screen at 2.0 ms allows the panel 2.4 ms.
    const int result =
        run(argc, argv,
            {
                {"start screen title edit to the next frame in the preview, against the bare screen at canvas size",
                 Figure("PanelStartScreenEdit", "gui_ms_per_edit"), Figure("BareWelcomeOverlayEdit", "gui_ms_per_edit"),
                 "the same WelcomeOverlay unscaled at canvas size", "ms", ratioAtMost(1.2)},
                {"resident memory growth over 1,000 title edits in the preview",
                 Figure("PanelStartScreenEdit", "rss_growth_mib"), std::nullopt, "", "MiB", atMost(2)},
            });
    TestEnvironment::tearDown();
    return result;
}
