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

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <memory>

namespace {

constexpr int clipSeconds = 8;
constexpr int rounds = 3;

double processCpuSeconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void spinFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

quint16 unusedLoopbackPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

bool loopbackListens(quint16 port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

// A 1080p clip with sound, served by nginx (ranges, as a real file host).
struct ClipHost {
    QTemporaryDir folder;
    QProcess nginx;
    QString url;
    QString problem;

    ClipHost() {
        const QDir root(folder.filePath(QStringLiteral("www")));
        QDir().mkpath(root.path());
        QDir().mkpath(folder.filePath(QStringLiteral("nginx-temp")));
        if (!BenchMovies::makeRecording(root.filePath(QStringLiteral("host.mp4")), clipSeconds)) {
            problem = QStringLiteral("cannot make the 1080p clip with GStreamer");
            return;
        }
        const QString binary = QStandardPaths::findExecutable(QStringLiteral("nginx"), {"/usr/sbin", "/usr/bin"});
        if (binary.isEmpty()) {
            problem = QStringLiteral("nginx is not installed (scripts/bench installs it)");
            return;
        }
        const quint16 port = unusedLoopbackPort();
        const QString temp = folder.filePath(QStringLiteral("nginx-temp"));
        const QString config =
            QStringLiteral("%1daemon off;\nworker_processes 1;\npid %2/nginx.pid;\nerror_log %2/error.log warn;\n"
                           "events { worker_connections 64; }\n"
                           "http {\n  access_log off;\n  sendfile on;\n  default_type video/mp4;\n"
                           "  client_body_temp_path %2/body;\n  proxy_temp_path %2/proxy;\n"
                           "  fastcgi_temp_path %2/fastcgi;\n  uwsgi_temp_path %2/uwsgi;\n  scgi_temp_path %2/scgi;\n"
                           "  server { listen 127.0.0.1:%3; root %4; }\n}\n")
                .arg(geteuid() == 0 ? QStringLiteral("user root;\n") : QString(), temp)
                .arg(port)
                .arg(root.path());
        QFile configFile(folder.filePath(QStringLiteral("nginx.conf")));
        if (!configFile.open(QIODevice::WriteOnly) || configFile.write(config.toUtf8()) < 0) {
            problem = QStringLiteral("cannot write the nginx configuration");
            return;
        }
        configFile.close();
        nginx.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        nginx.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
        nginx.start(binary, {QStringLiteral("-p"), temp, QStringLiteral("-e"), temp + QStringLiteral("/startup.log"),
                             QStringLiteral("-c"), configFile.fileName()});
        if (!nginx.waitForStarted(5000)) {
            problem = QStringLiteral("nginx did not start");
            return;
        }
        for (int tries = 0; tries < 200; ++tries) {
            if (loopbackListens(port)) {
                url = QStringLiteral("http://127.0.0.1:%1/host.mp4").arg(port);
                return;
            }
            QThread::msleep(25);
        }
        problem = QStringLiteral("nginx did not listen on its port");
    }

    ~ClipHost() {
        if (nginx.state() != QProcess::NotRunning) {
            nginx.terminate();
            nginx.waitForFinished(5000);
        }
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
    spinFor(3000);  // fetch, preroll, first frames
    double best = 1e9;
    double framesPerSecond = 0;
    for (auto _ : state) {
        for (int round = 0; round < rounds; ++round) {
            const int framesBefore = window->property("frames").toInt();
            const double cpuBefore = processCpuSeconds(RUSAGE_SELF);
            QElapsedTimer timer;
            timer.start();
            spinFor(clipSeconds * 1000);  // a whole loop, its restart included
            const double seconds = double(timer.nsecsElapsed()) / 1e9;
            const double perSecond = (processCpuSeconds(RUSAGE_SELF) - cpuBefore) / seconds;
            if (perSecond < best) {
                best = perSecond;
                framesPerSecond = (window->property("frames").toInt() - framesBefore) / seconds;
            }
        }
        state.SetIterationTime(double(rounds * clipSeconds));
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
            const double cpuBefore = processCpuSeconds(RUSAGE_CHILDREN);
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
            const double perSecond = (processCpuSeconds(RUSAGE_CHILDREN) - cpuBefore) / seconds;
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
