#pragma once

// Shared by the effect benchmarks: the test photographs at full size, timing
// of each benchmark's iterations, and the closing lines that set each
// measurement beside its target (and its peer, measured in the same run),
// each followed by its row for scripts/bench's table.

#include "BenchTable.h"
#include "Media/ImageBufferPool.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QMap>
#include <QPainter>
#include <QString>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <ctime>
#include <optional>
#include <vector>

namespace EffectBench {

// NASA's portrait of astronaut Eileen Collins (tests/fixtures/astronaut.jpg).
inline QImage astronaut() {
    static const QImage image =
        QImage(QStringLiteral(VQ_SOURCE_DIR "/tests/fixtures/astronaut.jpg")).convertToFormat(QImage::Format_RGB32);
    return image;
}

// A 24-megapixel (6000 × 4000) photo holding `faces` copies of the portrait
// side by side, scaled to the photo's height, on a grey backdrop.
inline QImage photo24MP(int faces) {
    QImage photo(6000, 4000, QImage::Format_RGB32);
    photo.fill(QColor(96, 104, 112));
    QPainter painter(&photo);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const int side = std::min(4000, 6000 / faces);
    const int left = (6000 - side * faces) / 2;
    for (int i = 0; i < faces; ++i) painter.drawImage(QRect(left + i * side, 4000 - side, side, side), astronaut());
    painter.end();
    return photo;
}

// Milliseconds per iteration of each benchmark, by name: the median.
inline QMap<QString, std::vector<double>>& timings() {
    static QMap<QString, std::vector<double>> all;
    return all;
}

inline double medianMs(const QString& name) {
    std::vector<double> values = timings().value(name);
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

inline double processCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Runs `work` once per iteration, timing it by the wall clock (and noting
// the process's CPU time, which other load on the machine disturbs less, and
// the big buffers that had to be newly allocated instead of reused).
inline void timed(benchmark::State& state, const QString& name, const std::function<void()>& work) {
    double cpu = 0;
    double leastCpu = 1e9;
    const quint64 allocationsBefore = ImageBufferPool::freshAllocations();
    for (auto _ : state) {
        const double cpuBefore = processCpuSeconds();
        QElapsedTimer timer;
        timer.start();
        work();
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        const double used = processCpuSeconds() - cpuBefore;
        cpu += used;
        leastCpu = std::min(leastCpu, used);
        state.SetIterationTime(seconds);
        timings()[name].push_back(seconds * 1000.0);
    }
    state.counters["median_ms"] = medianMs(name);
    state.counters["cpu_ms"] = cpu * 1000.0 / double(state.iterations());
    state.counters["least_cpu_ms"] = leastCpu * 1000.0;
    state.counters["new_buffers"] = double(ImageBufferPool::freshAllocations() - allocationsBefore);
    state.counters["best_ms"] = *std::min_element(timings()[name].begin(), timings()[name].end());
}

// A median as a row's figure: none when the benchmark did not run.
inline std::optional<double> medianFigure(const QString& name) {
    const double ms = medianMs(name);
    return ms > 0 ? std::optional<double>(ms) : std::nullopt;
}

inline void printAbsolute(const char* what, const QString& name, double targetMs) {
    const double ms = medianMs(name);
    std::printf("%s: %.1f ms (target <= %.0f ms) %s\n", what, ms, targetMs, ms <= targetMs ? "ok" : "MISSED");
    BenchTable::printRow(what, medianFigure(name), std::nullopt, "", "ms", BenchTable::atMost(targetMs));
}

// `peerName` says what the peer is in the table (the peer's timing name when
// empty).
inline void printRelative(const char* what, const QString& name, const QString& peer, double targetRatio,
                          const char* peerName = "") {
    const double ms = medianMs(name);
    const double peerMs = medianMs(peer);
    const double ratio = peerMs > 0 ? ms / peerMs : 0;
    std::printf("%s: %.1f ms, peer %s %.1f ms, ratio %.2f (target <= %.2f) %s\n", what, ms, peer.toUtf8().constData(),
                peerMs, ratio, targetRatio, ratio <= targetRatio ? "ok" : "MISSED");
    BenchTable::printRow(what, medianFigure(name), medianFigure(peer), *peerName ? peerName : peer.toStdString(), "ms",
                         BenchTable::ratioAtMost(targetRatio));
}

inline int run(int argc, char** argv, const std::function<void()>& report) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\n");
    report();
    return 0;
}

}  // namespace EffectBench
