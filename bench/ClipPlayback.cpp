// The digital host's clip view playing a looping 1080p clip in a real window
// (run under Xvfb: QT_QPA_PLATFORM=xcb xvfb-run -s "-screen 0 1600x1000x24"
// ...) against `gst-launch-1.0 playbin` playing the same clip from the same
// address, in the same run. Both fetch the clip over loopback HTTP from one
// nginx (the view plays only http(s) addresses). Two peers: playbin showing
// the frames in an X window of the view's size with its sound on the same
// sound server (what the view itself must do; the target is on this one),
// and playbin to fake sinks, which decodes only (reported beside it). The
// figure is CPU seconds per second of playback: this whole process (decoder,
// video frames, the window's drawing) for the view; the gst-launch process
// for a peer. Each keeps its least disturbed of three rounds, since other
// work on the machine only ever adds CPU time. Target: at most 1.5 x playbin
// in a window.
//
// bench-needs: display (scripts/bench runs it under Xvfb)

#include "BenchMovies.h"
#include "BenchTable.h"
#include "EventLoopTiming.h"
#include "NginxPeer.h"
#include "Platform/SoftwareRasteriser.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <sys/prctl.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <memory>

namespace {

constexpr int clipSeconds = 8;
constexpr int rounds = 3;
constexpr double clipFramesPerSecond = 30;   // BenchMovies::makeRecording's rate

// A 1080p clip with sound, served by nginx (ranges, as a real file host).
struct ClipHost {
    QTemporaryDir folder;
    NginxPeer nginx;
    QString url;
    QString problem;

    ClipHost() {
        const QString root = folder.filePath(QStringLiteral("www"));
        QDir().mkpath(root);
        if (!BenchMovies::makeRecording(QDir(root).filePath(QStringLiteral("host.mp4")), clipSeconds)) {
            problem = QStringLiteral("cannot make the 1080p clip with GStreamer");
            return;
        }
        problem = nginx.start(root, folder.path(), QStringLiteral("  default_type video/mp4;\n"));
        if (problem.isEmpty()) url = QStringLiteral("http://127.0.0.1:%1/host.mp4").arg(nginx.port());
    }
};

ClipHost& clipHost() {
    static ClipHost host;
    return host;
}

// The view's window, and the peer's, in pixels.
constexpr int clipWindowWidth = 1280;
constexpr int clipWindowHeight = 720;

const char* clipScene = R"(
import QtQuick
import Vorquillane
Window {
    visible: true
    property url clipAddress
    property int frames: 0
    onFrameSwapped: frames++
    VirtualAttendantClipView { anchors.fill: parent; videoURL: clipAddress; loop: true }
}
)";

void ClipViewLooping(benchmark::State& state) {
    ClipHost& host = clipHost();
    if (!host.problem.isEmpty()) {
        state.SkipWithError(host.problem.toUtf8().constData());
        return;
    }
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine);
    component.setData(clipScene, QUrl(QStringLiteral("qrc:/bench/ClipScene.qml")));
    const QVariantMap properties{{QStringLiteral("clipAddress"), host.url},
                                 {QStringLiteral("width"), clipWindowWidth},
                                 {QStringLiteral("height"), clipWindowHeight}};
    std::unique_ptr<QObject> window(component.createWithInitialProperties(properties));
    if (!window) {
        state.SkipWithError(component.errorString().toUtf8().constData());
        return;
    }
    if (QQuickWindow::graphicsApi() == QSGRendererInterface::Software) {
        state.SkipWithError("offscreen paints video black: run under Xvfb with QT_QPA_PLATFORM=xcb");
        return;
    }
    EventLoopTiming::spin(3000);  // fetch, preroll, first frames
    double best = 1e9;
    double framesPerSecond = 0;
    for (auto _ : state) {
        for (int round = 0; round < rounds; ++round) {
            const int framesBefore = window->property("frames").toInt();
            const double cpuBefore = EventLoopTiming::cpuSecondsOf(RUSAGE_SELF);
            QElapsedTimer timer;
            timer.start();
            EventLoopTiming::spin(clipSeconds * 1000);  // a whole loop, its restart included
            const double seconds = double(timer.nsecsElapsed()) / 1e9;
            const double perSecond = (EventLoopTiming::cpuSecondsOf(RUSAGE_SELF) - cpuBefore) / seconds;
            if (perSecond < best) {
                best = perSecond;
                framesPerSecond = (window->property("frames").toInt() - framesBefore) / seconds;
            }
        }
        state.SetIterationTime(double(rounds * clipSeconds));
    }
    // A view that stopped showing the clip costs almost nothing: that round
    // must not count as the view's figure.
    if (framesPerSecond < clipFramesPerSecond / 2) {
        state.SkipWithError("the clip view stopped showing the clip's pictures");
        return;
    }
    state.counters["cpu_s_per_s"] = best;
    state.counters["window_fps"] = framesPerSecond;
    state.SetLabel("target: cpu_s_per_s <= 1.5 x playbin's");
}

// Plays the clip once with gst-launch-1.0 playbin and the given sinks, three
// rounds, and keeps the least CPU seconds per second of one round.
void playbinPeer(benchmark::State& state, const QString& videoSink, const QString& audioSink) {
    ClipHost& host = clipHost();
    if (!host.problem.isEmpty()) {
        state.SkipWithError(host.problem.toUtf8().constData());
        return;
    }
    const QString launcher = QStandardPaths::findExecutable(QStringLiteral("gst-launch-1.0"));
    if (launcher.isEmpty()) {
        state.SkipWithError("gst-launch-1.0 is not installed");
        return;
    }
    double best = 1e9;
    for (auto _ : state) {
        for (int round = 0; round < rounds; ++round) {
            QProcess playbin;
            playbin.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            playbin.setStandardOutputFile(QProcess::nullDevice());
            playbin.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
            // Only this child runs between the two readings: its CPU alone.
            const double cpuBefore = EventLoopTiming::cpuSecondsOf(RUSAGE_CHILDREN);
            QElapsedTimer timer;
            timer.start();
            playbin.start(launcher, {QStringLiteral("-q"), QStringLiteral("playbin"), QStringLiteral("uri=") + host.url,
                                     QStringLiteral("video-sink=") + videoSink,
                                     QStringLiteral("audio-sink=") + audioSink});
            if (!playbin.waitForFinished((clipSeconds + 60) * 1000) || playbin.exitCode() != 0) {
                playbin.kill();
                playbin.waitForFinished(5000);
                state.SkipWithError("gst-launch-1.0 playbin did not play the clip to its end");
                return;
            }
            const double seconds = double(timer.nsecsElapsed()) / 1e9;
            const double perSecond = (EventLoopTiming::cpuSecondsOf(RUSAGE_CHILDREN) - cpuBefore) / seconds;
            best = std::min(best, perSecond);
        }
        state.SetIterationTime(double(rounds * clipSeconds));
    }
    state.counters["cpu_s_per_s"] = best;
}

// Decoded frames and sound shown nowhere.
void PlaybinToFakeSinks(benchmark::State& state) {
    playbinPeer(state, QStringLiteral("\"fakesink sync=true\""), QStringLiteral("\"fakesink sync=true\""));
}

// The frames scaled to the view's size and shown in an X window, the sound
// played on the sound server the view uses (the null sink under scripts/bench).
void PlaybinInAWindow(benchmark::State& state) {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        state.SkipWithError("no X display: run under Xvfb");
        return;
    }
    // gst-launch builds a sink description naming a missing element without
    // it, and playbin then plays to no window at all: check it is there.
    if (QProcess::execute(QStringLiteral("gst-inspect-1.0"), {QStringLiteral("--exists"), QStringLiteral("ximagesink")}) != 0) {
        state.SkipWithError("ximagesink is not installed (Debian: gstreamer1.0-x)");
        return;
    }
    const QString audioSink = qEnvironmentVariableIsEmpty("PULSE_SERVER") ? QStringLiteral("\"fakesink sync=true\"")
                                                                          : QStringLiteral("pulsesink");
    playbinPeer(state,
                QStringLiteral("\"videoscale ! videoconvert ! video/x-raw,width=%1,height=%2 ! ximagesink\"")
                    .arg(clipWindowWidth)
                    .arg(clipWindowHeight),
                audioSink);
}

}  // namespace

BENCHMARK(ClipViewLooping)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(PlaybinToFakeSinks)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(PlaybinInAWindow)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // As the app starts.
    SoftwareRasteriser::configure();
    QGuiApplication application(argc, argv);
    return BenchTable::run(argc, argv,
                           {{"Digital host clip, looping 1080p: CPU s per s",
                             {"ClipViewLooping", "cpu_s_per_s"},
                             BenchTable::Figure{"PlaybinInAWindow", "cpu_s_per_s"},
                             "gst-launch-1.0 playbin, 1280x720 X window", "s", BenchTable::ratioAtMost(1.5)},
                            {"Digital host clip, looping 1080p: CPU s per s, decode only peer",
                             {"ClipViewLooping", "cpu_s_per_s"},
                             BenchTable::Figure{"PlaybinToFakeSinks", "cpu_s_per_s"},
                             "gst-launch-1.0 playbin, fake sinks", "s", BenchTable::reportedOnly()}});
}
