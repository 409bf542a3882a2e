// A 1080×1920 see-through overlay (PNG pictures with alpha in a MOV, 2 s at
// 30 pictures a second) looping in the overlay player at the largest preview
// box (260 × 462 points) in a real window, fetched over loopback HTTP from
// nginx. Two figures:
// - CPU per picture: this whole process's CPU time (decoding, the alpha
//   kept, the window's drawing) over the pictures the player received,
//   against `gst-launch-1.0 playbin uri=… video-sink=fakesink` decoding the
//   same file once (its CPU over the file's pictures). Each keeps its least
//   disturbed of three rounds. Target: at most 1.5×.
// - The loop seam: how much longer the wait from a round's last picture to
//   the next round's first is than the usual wait between pictures, worst of
//   the rounds seen (target: at most one picture period, 33.3 ms).
//
// bench-needs: display (scripts/bench runs it under Xvfb)

#include "BenchTable.h"
#include "EventLoopTiming.h"
#include "NginxPeer.h"
#include "Platform/SoftwareRasteriser.h"
#include "UI/AnimatedOverlayPlayer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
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

constexpr int overlayFrames = 60;
constexpr double framePeriodMs = 1000.0 / 30;
constexpr int rounds = 3;

struct OverlayHost {
    QTemporaryDir folder;
    NginxPeer nginx;
    QString url;
    QString problem;

    OverlayHost() {
        const QString root = folder.filePath(QStringLiteral("www"));
        QDir().mkpath(root);
        const QString movie = QDir(root).filePath(QStringLiteral("overlay.mov"));
        QProcess gst;
        gst.start(QStringLiteral("gst-launch-1.0"),
                  {QStringLiteral("-q"), QStringLiteral("videotestsrc"), QStringLiteral("pattern=ball"),
                   QStringLiteral("num-buffers=%1").arg(overlayFrames), QStringLiteral("background-color=0x00000000"),
                   QStringLiteral("!"), QStringLiteral("video/x-raw,format=RGBA,width=1080,height=1920,framerate=30/1"),
                   QStringLiteral("!"), QStringLiteral("pngenc"), QStringLiteral("snapshot=false"), QStringLiteral("!"),
                   QStringLiteral("qtmux"), QStringLiteral("!"), QStringLiteral("filesink"),
                   QStringLiteral("location=") + movie});
        if (!gst.waitForFinished(120000) || gst.exitCode() != 0) {
            problem = QStringLiteral("cannot make the see-through movie with GStreamer");
            return;
        }
        problem = nginx.start(root, folder.path(), QStringLiteral("  default_type video/quicktime;\n"));
        if (problem.isEmpty()) url = QStringLiteral("http://127.0.0.1:%1/overlay.mov").arg(nginx.port());
    }
};

OverlayHost& overlayHost() {
    static OverlayHost host;
    return host;
}

const char* overlayScene = R"(
import QtQuick
import Vorquillane
Window {
    width: 300; height: 500; visible: true; color: "#E9E9EC"
    property url overlayAddress
    AnimatedOverlayPlayer { objectName: "player"; x: 20; y: 19; width: 260; height: 462; url: overlayAddress }
}
)";

void OverlayPlayerLooping(benchmark::State& state) {
    OverlayHost& host = overlayHost();
    if (!host.problem.isEmpty()) {
        state.SkipWithError(host.problem.toUtf8().constData());
        return;
    }
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine);
    component.setData(overlayScene, QUrl(QStringLiteral("qrc:/bench/OverlayScene.qml")));
    std::unique_ptr<QObject> window(component.createWithInitialProperties({{"overlayAddress", host.url}}));
    auto* player = window ? window->findChild<AnimatedOverlayPlayer*>(QStringLiteral("player")) : nullptr;
    if (!player) {
        state.SkipWithError(component.errorString().toUtf8().constData());
        return;
    }
    // When each picture count was first seen.
    QList<qint64> seenAt;
    QElapsedTimer clock;
    clock.start();
    const auto record = [&] {
        const qint64 delivered = player->property("framesDelivered").toLongLong();
        while (seenAt.size() < delivered) seenAt.append(clock.nsecsElapsed());
    };
    QObject::connect(player, &AnimatedOverlayPlayer::frameArrived, player, record);
    EventLoopTiming::spin(20000, [&] { return player->property("framesDelivered").toLongLong() >= 10; });
    if (player->property("failed").toBool() || player->property("framesDelivered").toLongLong() < 10) {
        state.SkipWithError("the overlay did not play");
        return;
    }
    double best = 1e9;
    for (auto _ : state) {
        for (int round = 0; round < rounds; ++round) {
            const qint64 framesBefore = player->property("framesDelivered").toLongLong();
            const double cpuBefore = EventLoopTiming::cpuSecondsOf(RUSAGE_SELF);
            EventLoopTiming::spin(4000);
            const qint64 frames = player->property("framesDelivered").toLongLong() - framesBefore;
            if (frames > 0)
                best = std::min(best, (EventLoopTiming::cpuSecondsOf(RUSAGE_SELF) - cpuBefore) * 1000.0 / double(frames));
        }
        state.SetIterationTime(rounds * 4.0);
    }
    QObject::disconnect(player, &AnimatedOverlayPlayer::frameArrived, player, nullptr);
    // The usual wait, and the worst wait across a seam beyond it.
    QList<double> gaps;
    for (qsizetype i = 1; i < seenAt.size(); ++i) gaps.append(double(seenAt[i] - seenAt[i - 1]) / 1e6);
    QList<double> sorted = gaps;
    std::sort(sorted.begin(), sorted.end());
    const double usual = sorted.isEmpty() ? 0 : sorted[sorted.size() / 2];
    double seam = 0;
    int seams = 0;
    // Picture n (counted from 1) is the first of a round when n - 1 is a whole number of rounds.
    for (qsizetype n = overlayFrames + 1; n <= seenAt.size(); n += overlayFrames) {
        seam = std::max(seam, gaps[n - 2] - usual);
        ++seams;
    }
    state.counters["cpu_ms_per_frame"] = best;
    state.counters["seam_ms"] = seam;
    state.counters["seams"] = seams;
    state.counters["usual_gap_ms"] = usual;
    state.counters["frames"] = double(seenAt.size());
}
BENCHMARK(OverlayPlayerLooping)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void PlaybinToFakeSink(benchmark::State& state) {
    OverlayHost& host = overlayHost();
    if (!host.problem.isEmpty()) {
        state.SkipWithError(host.problem.toUtf8().constData());
        return;
    }
    const QString launcher = QStandardPaths::findExecutable(QStringLiteral("gst-launch-1.0"));
    double best = 1e9;
    for (auto _ : state) {
        for (int round = 0; round < rounds; ++round) {
            QProcess playbin;
            playbin.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            playbin.setStandardOutputFile(QProcess::nullDevice());
            playbin.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
            const double cpuBefore = EventLoopTiming::cpuSecondsOf(RUSAGE_CHILDREN);
            playbin.start(launcher, {QStringLiteral("-q"), QStringLiteral("playbin"), QStringLiteral("uri=") + host.url,
                                     QStringLiteral("video-sink=fakesink")});
            if (!playbin.waitForFinished(120000) || playbin.exitCode() != 0) {
                playbin.kill();
                playbin.waitForFinished(5000);
                state.SkipWithError("gst-launch-1.0 playbin did not play the overlay to its end");
                return;
            }
            best = std::min(best, (EventLoopTiming::cpuSecondsOf(RUSAGE_CHILDREN) - cpuBefore) * 1000.0 / overlayFrames);
        }
        state.SetIterationTime(1);
    }
    state.counters["cpu_ms_per_frame"] = best;
}
BENCHMARK(PlaybinToFakeSink)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    SoftwareRasteriser::configure();
    QGuiApplication application(argc, argv);
    return BenchTable::run(
        argc, argv,
        {{"See-through overlay loop 1080×1920: CPU per picture", {"OverlayPlayerLooping", "cpu_ms_per_frame"},
          BenchTable::Figure{"PlaybinToFakeSink", "cpu_ms_per_frame"}, "gst-launch-1.0 playbin, fakesink", "ms",
          BenchTable::ratioAtMost(1.5)},
         {"See-through overlay loop 1080×1920: seam beyond the usual wait", {"OverlayPlayerLooping", "seam_ms"},
          std::nullopt, "", "ms", BenchTable::atMost(framePeriodMs)}});
}
