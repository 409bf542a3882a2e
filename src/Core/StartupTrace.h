#pragma once

#include "Core/UserDefaults.h"

#include <QFile>

#include <cstdio>
#include <ctime>
#include <mutex>
#include <unistd.h>
#include <vector>

// A timeline of the application's start, step by step, for finding where the
// time to the first frame goes.
//
// Any code on the GUI thread marks a step once it is done; the marks cost a
// clock read each and are always kept. When the run has the argument pair
// `-startupTrace YES` (or the user default "startupTrace" is on), report()
// prints them to standard error, one line per step:
//
//   startup:   148.2 ms  (+  61.0)  window loaded
//
// The first figure counts from the process's start (the kernel's record of
// it, so it includes loading the libraries; 10 ms grain), the second from the
// step before.
//
// mark(step): `step` ended now; `step` must outlive the process (a literal).
// report(): prints the steps marked so far when the trace is asked for, then
// forgets them; later marks start a new list.
//
// Kept in this header: the two files that mark steps include it.

namespace StartupTraceDetail {

struct StartupTraceMark {
    const char* step;
    qint64 nanoseconds;   // on the monotonic clock
};

inline std::mutex startupTraceMutex;
inline std::vector<StartupTraceMark> startupTraceMarks;

inline qint64 startupTraceNow() {
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// When the process started, on the monotonic clock: the kernel records the
// start in clock ticks since boot (field 22 of /proc/self/stat), and the
// monotonic clock counts from boot too (less suspended time, which a starting
// process does not span). -1 when it cannot be read.
inline qint64 startupTraceProcessStart() {
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly)) return -1;
    const QByteArray text = stat.readAll();
    // The command name may hold spaces and parentheses: count from its end.
    const qsizetype close = text.lastIndexOf(')');
    if (close < 0) return -1;
    const QList<QByteArray> fields = text.mid(close + 2).split(' ');
    // Fields after the name start at field 3 (state): field 22 is index 19.
    if (fields.size() <= 19) return -1;
    bool ok = false;
    const qint64 ticks = fields.at(19).toLongLong(&ok);
    const long perSecond = sysconf(_SC_CLK_TCK);
    if (!ok || perSecond <= 0) return -1;
    timespec boot {};
    clock_gettime(CLOCK_BOOTTIME, &boot);
    timespec monotonic {};
    clock_gettime(CLOCK_MONOTONIC, &monotonic);
    const qint64 bootNs = qint64(boot.tv_sec) * 1'000'000'000 + boot.tv_nsec;
    const qint64 monotonicNs = qint64(monotonic.tv_sec) * 1'000'000'000 + monotonic.tv_nsec;
    return ticks * (1'000'000'000 / perSecond) - (bootNs - monotonicNs);
}

inline bool startupTraceWanted() {
    return UserDefaults::standard().boolean(QStringLiteral("startupTrace"), false);
}

}  // namespace StartupTraceDetail

namespace StartupTrace {

inline void mark(const char* step) {
    using namespace StartupTraceDetail;
    const qint64 now = startupTraceNow();
    std::lock_guard lock(startupTraceMutex);
    startupTraceMarks.push_back({step, now});
}

inline void report() {
    using namespace StartupTraceDetail;
    std::vector<StartupTraceMark> marks;
    {
        std::lock_guard lock(startupTraceMutex);
        marks.swap(startupTraceMarks);
    }
    if (marks.empty() || !startupTraceWanted()) return;
    const qint64 start = startupTraceProcessStart();
    const qint64 origin = start >= 0 ? start : marks.front().nanoseconds;
    qint64 previous = origin;
    for (const StartupTraceMark& mark : marks) {
        std::fprintf(stderr, "startup: %8.1f ms  (+%7.1f)  %s\n", double(mark.nanoseconds - origin) / 1e6,
                     double(mark.nanoseconds - previous) / 1e6, mark.step);
        previous = mark.nanoseconds;
    }
    std::fflush(stderr);
}

}  // namespace StartupTrace
