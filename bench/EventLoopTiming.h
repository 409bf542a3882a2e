#pragma once

// What the benchmarks that run a Qt event loop share: CPU clocks, a spin of
// the loop, a measuring window over the running loop and a probe of the
// longest gap between its timer ticks.

#include <QElapsedTimer>
#include <QEventLoop>
#include <QObject>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <functional>

namespace EventLoopTiming {

// CPU seconds of `who` (RUSAGE_SELF, RUSAGE_CHILDREN) so far.
inline double cpuSecondsOf(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// CPU seconds of the calling thread so far.
inline double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Runs the event loop (sleeping while idle) for `ms`, or until `until` holds.
inline void spin(int ms, const std::function<bool()>& until = {}) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    QTimer check;
    if (until) {
        QObject::connect(&check, &QTimer::timeout, &loop, [&] {
            if (until()) loop.quit();
        });
        check.start(10);
    }
    loop.exec();
}

// What a measuring window adds up over its iterations.
struct Window {
    double wall = 0;  // seconds
    double cpu = 0;   // seconds of `cpuClock`
    int count = 0;    // how far `counter` moved
};

// Each iteration of `state` runs the loop for `seconds`, as manual time.
inline Window measure(benchmark::State& state, int seconds, const std::function<double()>& cpuClock,
                      const std::function<int()>& counter = {}) {
    Window window;
    for (auto _ : state) {
        const int before = counter ? counter() : 0;
        const double cpuBefore = cpuClock();
        QElapsedTimer timer;
        timer.start();
        spin(seconds * 1000);
        const double elapsed = timer.nsecsElapsed() / 1e9;
        window.wall += elapsed;
        window.cpu += cpuClock() - cpuBefore;
        if (counter) window.count += counter() - before;
        state.SetIterationTime(elapsed);
    }
    return window;
}

// A 1 ms timer on the GUI thread; the longest gap between its ticks.
class GapProbe {
public:
    GapProbe() {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            m_longest = std::max(m_longest, now - m_last);
            m_last = now;
        });
    }
    void start() {
        m_longest = 0;
        m_clock.start();
        m_last = 0;
        m_timer.start();
    }
    // The longest gap in ms, the last one up to now included.
    double stop() {
        m_timer.stop();
        m_longest = std::max(m_longest, m_clock.nsecsElapsed() - m_last);
        return double(m_longest) / 1e6;
    }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

}  // namespace EventLoopTiming
