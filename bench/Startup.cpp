// Start-up of the app to its first rendered frame, offscreen.
//
// Each iteration starts this binary again as a child that builds the app's
// window exactly as the app does and exits on its first frame; the time is
// measured from the spawn to the child's exit, so it includes process start,
// library loading and QML compilation.

#include "App/VorquillaneApp.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstring>

namespace {

const char* childFlag = "--startup-child";
QString selfPath;

int runChild(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    VorquillaneApp app;   // outlives the window, as in the app
    QQmlApplicationEngine engine;
    QQuickWindow* window = app.createWindow(engine);
    if (!window) return 1;
    QObject::connect(window, &QQuickWindow::frameSwapped, &application, [] { QCoreApplication::exit(0); },
                     Qt::QueuedConnection);
    return application.exec();
}

void BM_StartupToFirstFrame(benchmark::State& state) {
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
BENCHMARK(BM_StartupToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], childFlag) == 0) return runChild(argc, argv);
    selfPath = QFileInfo(QString::fromLocal8Bit(argv[0])).absoluteFilePath();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
