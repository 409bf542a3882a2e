// Start-up of the app to its first rendered frame, offscreen, against the
// floor of the toolkit: a bare Qt Quick window started the same way.
// Targets: the app's first frame within 200 ms, and within 1.6 times the bare
// window's time in the same run (the figure that holds on a busy machine).
//
// Each iteration starts this binary again as a child that builds its window
// and exits on the first frame; the time is measured from the spawn to the
// child's exit, so it includes process start, library loading and QML
// compilation.

#include "App/VorquillaneApp.h"
#include "BenchTable.h"
#include "Core/StartupTrace.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <cstring>

namespace {

const char* appChildFlag = "--startup-child";
const char* bareChildFlag = "--bare-window-child";
QString selfPath;

void exitOnFirstFrame(QQuickWindow* window) {
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [] { QCoreApplication::exit(0); },
                     Qt::QueuedConnection);
}

int runAppChild(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    StartupTrace::mark("application object");
    VorquillaneApp app;   // outlives the window, as in the app
    QQmlApplicationEngine engine;
    QQuickWindow* window = app.createWindow(engine);
    if (!window) return 1;
    exitOnFirstFrame(window);
    const int status = application.exec();
    // `bench_startup --startup-child -startupTrace YES` prints where the time went.
    StartupTrace::report();
    return status;
}

int runBareChild(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    QQmlApplicationEngine engine;
    engine.loadData("import QtQuick\nWindow { width: 1200; height: 800; visible: true\n"
                    "  Rectangle { anchors.fill: parent; color: \"#1f3a5f\" } }");
    auto* window = engine.rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(engine.rootObjects().first());
    if (!window) return 1;
    exitOnFirstFrame(window);
    return application.exec();
}

void startupToFirstFrame(benchmark::State& state, const char* childFlag) {
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/.config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/.local/share"));
    environment.insert(QStringLiteral("XDG_STATE_HOME"), home.path() + QStringLiteral("/.local/state"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.path() + QStringLiteral("/.cache"));
    for (auto _ : state) {
        QProcess child;
        child.setProcessEnvironment(environment);
        QElapsedTimer timer;
        timer.start();
        child.start(selfPath, {QString::fromLatin1(childFlag)});
        if (!child.waitForFinished(30000) || child.exitCode() != 0) {
            state.SkipWithError("the child did not render a frame");
            break;
        }
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
}

void BM_StartupToFirstFrame(benchmark::State& state) { startupToFirstFrame(state, appChildFlag); }
void BM_BareQuickWindowToFirstFrame(benchmark::State& state) { startupToFirstFrame(state, bareChildFlag); }
BENCHMARK(BM_StartupToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BareQuickWindowToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], appChildFlag) == 0) return runAppChild(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], bareChildFlag) == 0) return runBareChild(argc, argv);
    selfPath = QFileInfo(QString::fromLocal8Bit(argv[0])).absoluteFilePath();
    const BenchTable::Figure bareWindow{"BM_BareQuickWindowToFirstFrame"};
    return BenchTable::run(argc, argv,
                           {{"Start-up to the first frame", {"BM_StartupToFirstFrame"}, bareWindow,
                             "bare Qt Quick window", "ms", BenchTable::atMost(200)},
                            {"Start-up to the first frame, against the bare window", {"BM_StartupToFirstFrame"},
                             bareWindow, "bare Qt Quick window", "ms", BenchTable::ratioAtMost(1.6)}});
}
