// The local media server against nginx serving the same bytes on loopback in
// the same run: a 3 MiB payload held in memory and a 50 MiB registered file,
// a fresh connection per GET, 1 and 8 phones at once, the median of 5 runs.
//
// Both servers answer on one event loop: ours on this process's GUI thread,
// nginx with one worker process (sendfile on, as Debian ships it), from a
// temporary configuration with `daemon off` (never a system service).
//
// Targets, printed with the figures at the end:
//   - requests per second at least 0.8 x nginx's, for both bodies, c1 and c8;
//   - growth of this process's peak RSS while serving: at most 32 MiB for
//     the file at c8, at most 1.2 x payload + 16 MiB for the payload;
//   - the GUI thread stalled at most 5 ms: the longest single event it
//     handles while serving, in the thread's own CPU time (every event of
//     the GUI thread is timed).
//   - with 300 silent sockets open (phones that connected and sent nothing),
//     a GET of the payload answered in at most 50 ms and at most 2 x nginx's
//     time with the same 300 sockets open to it, and this process's RSS
//     grown by at most 10 MiB for those sockets (bench-rows).
// Printed beside it, because on a busy machine a thread also waits for a CPU:
// the same events in wall time and the longest gap between 1 ms timer ticks,
// while ours serves and, as a baseline under the same load, while nginx
// serves and the GUI thread has nothing to do.

#include "Core/UserDefaults.h"
#include "Guest/LocalMediaServer.h"
#include "BenchTable.h"
#include "NginxPeer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <optional>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr qint64 payloadSize = 3 * 1024 * 1024;
constexpr qint64 fileSize = 50 * 1024 * 1024;
constexpr int repetitions = 5;

QByteArray randomBytes(qint64 size, quint32 seed) {
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator(seed).fillRange(reinterpret_cast<quint32*>(bytes.data()), size / 4);
    return bytes;
}

qint64 statusKiB(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field)) return line.mid(qsizetype(strlen(field))).trimmed().split(' ').first().toLongLong();
    }
    return 0;
}

// Resets the peak RSS to the current RSS (Linux 4.0 and later).
void resetPeakRss() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly)) clear.write("5");
}

struct Fixture {
    QTemporaryDir folder;
    QByteArray payload;
    QString filePath;
    std::unique_ptr<LocalMediaServer> server;
    quint16 serverPort = 0;
    QByteArray payloadPath;
    QByteArray filePathOnServer;
    NginxPeer nginx;
    quint16 nginxPort = 0;
    QString problem;

    Fixture() {
        UserDefaults::standard().setArguments(
            {QStringLiteral("bench"), QStringLiteral("-localMediaInterface"), QStringLiteral("lo")});
        payload = randomBytes(payloadSize, 3);
        filePath = folder.filePath(QStringLiteral("clip.mov"));
        QFile file(filePath);
        if (!file.open(QIODevice::WriteOnly) || file.write(randomBytes(fileSize, 5)) != fileSize) {
            problem = QStringLiteral("cannot write the 50 MiB file");
            return;
        }
        file.close();

        server = std::make_unique<LocalMediaServer>();
        server->serve({payload, QStringLiteral("image/jpeg")});
        server->registerFile(QStringLiteral("clip"), QUrl::fromLocalFile(filePath), QStringLiteral("video/quicktime"));
        if (!server->port() || !server->currentURL() || !server->url(QStringLiteral("clip"))) {
            problem = QStringLiteral("the local media server did not start on lo");
            return;
        }
        serverPort = *server->port();
        payloadPath = server->currentURL()->path().toUtf8();
        filePathOnServer = server->url(QStringLiteral("clip"))->path().toUtf8();
        startNginx();
    }

    // nginx serves the same bytes under the same paths.
    void startNginx() {
        const QDir root(folder.filePath(QStringLiteral("www")));
        QDir().mkpath(root.filePath(QStringLiteral("media")));
        QFile copy(root.path() + QString::fromUtf8(payloadPath));
        copy.open(QIODevice::WriteOnly);
        copy.write(payload);
        copy.close();
        QFile::link(filePath, root.path() + QString::fromUtf8(filePathOnServer));
        problem = nginx.start(root.path(), folder.path(),
                              QStringLiteral("  tcp_nopush on;\n  keepalive_timeout 0;\n"
                                             "  default_type application/octet-stream;\n"),
                              QStringLiteral("disable_symlinks off; "));
        nginxPort = nginx.port();
    }
};

Fixture& fixture() {
    static Fixture instance;
    return instance;
}

// One GET on a fresh connection; the bytes of the answer, or -1.
qint64 fetchOnce(quint16 port, const QByteArray& request) {
    const int fd = connectToLoopback(port);
    if (fd < 0) return -1;
    ::send(fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL);
    static thread_local std::vector<char> buffer(64 * 1024);
    qint64 total = 0;
    for (;;) {
        const ssize_t count = ::recv(fd, buffer.data(), buffer.size(), 0);
        if (count > 0) total += count;
        else if (count < 0 && errno == EINTR) continue;
        else break;
    }
    ::close(fd);
    return total;
}

// The GUI thread's event loop: every event it handles is timed.
class StallProbeApplication : public QCoreApplication {
public:
    using QCoreApplication::QCoreApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        if (QThread::currentThread() != thread()) return QCoreApplication::notify(receiver, event);
        QElapsedTimer clock;
        clock.start();
        const double cpuBefore = threadCpuMs();
        const bool handled = QCoreApplication::notify(receiver, event);
        longestEventMs = std::max(longestEventMs, clock.nsecsElapsed() / 1e6);
        longestEventCpuMs = std::max(longestEventCpuMs, threadCpuMs() - cpuBefore);
        return handled;
    }
    static double threadCpuMs() {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
    }
    double longestEventMs = 0;      // wall time, preemption included
    double longestEventCpuMs = 0;   // the GUI thread's own CPU time
};

StallProbeApplication& probe() { return *static_cast<StallProbeApplication*>(QCoreApplication::instance()); }

double loadAverage() {
    double load[1] = {0};
    return getloadavg(load, 1) == 1 ? load[0] : 0;
}

struct LoadOutcome {
    double seconds = 0;
    bool complete = true;
    double longestTickGapMs = 0;   // wall time between two 1 ms ticks, less the 1 ms
    double longestEventMs = 0;     // the longest single event of the GUI thread
    double longestEventCpuMs = 0;  // its own CPU time (the rest: waiting for a CPU)
};

// Phones fetching `requests` answers over `clients` connections at a time,
// while the GUI thread runs its event loop.
LoadOutcome runLoad(quint16 port, const QByteArray& path, qint64 bodySize, int clients, int requests) {
    const QByteArray request = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    std::atomic<int> next{0};
    std::atomic<int> running{clients};
    std::atomic<bool> complete{true};
    QEventLoop loop;
    LoadOutcome outcome;
    QElapsedTimer sinceTick;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        outcome.longestTickGapMs = std::max(outcome.longestTickGapMs, sinceTick.nsecsElapsed() / 1e6 - 1.0);
        sinceTick.restart();
    });
    probe().longestEventMs = 0;
    probe().longestEventCpuMs = 0;
    QElapsedTimer clock;
    clock.start();
    sinceTick.start();
    tick.start(1);
    std::vector<std::thread> phones;
    for (int i = 0; i < clients; ++i) {
        phones.emplace_back([&] {
            while (next.fetch_add(1) < requests) {
                if (fetchOnce(port, request) < bodySize) complete = false;
            }
            if (--running == 0) QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
        });
    }
    loop.exec();
    for (std::thread& phone : phones) phone.join();
    outcome.seconds = clock.nsecsElapsed() / 1e9;
    outcome.complete = complete;
    outcome.longestEventMs = probe().longestEventMs;
    outcome.longestEventCpuMs = probe().longestEventCpuMs;
    return outcome;
}

enum class Peer { localMediaServer, nginx };
enum class Body { payload, file };

void serveBenchmark(benchmark::State& state, Peer peer, Body body, int clients) {
    Fixture& f = fixture();
    if (!f.problem.isEmpty()) {
        state.SkipWithError(f.problem.toUtf8().constData());
        return;
    }
    const bool ours = peer == Peer::localMediaServer;
    const qint64 size = body == Body::payload ? payloadSize : fileSize;
    const QByteArray& path = body == Body::payload ? f.payloadPath : f.filePathOnServer;
    const int requests = body == Body::payload ? 240 : 32;
    LoadOutcome outcome;
    double rssGrowthMiB = 0;
    for (auto _ : state) {
        const qint64 rssBefore = statusKiB("VmRSS:");
        resetPeakRss();
        outcome = runLoad(ours ? f.serverPort : f.nginxPort, path, size, clients, requests);
        if (!outcome.complete) state.SkipWithError("an answer came short");
        rssGrowthMiB = std::max(0.0, (statusKiB("VmHWM:") - rssBefore) / 1024.0);
        state.SetIterationTime(outcome.seconds);
    }
    state.counters["req_per_s"] = requests / outcome.seconds;
    state.counters["gui_event_ms"] = outcome.longestEventMs;
    state.counters["gui_event_cpu_ms"] = outcome.longestEventCpuMs;
    state.counters["gui_tick_gap_ms"] = outcome.longestTickGapMs;
    if (ours) state.counters["rss_growth_MiB"] = rssGrowthMiB;
}

constexpr int silentSockets = 300;

// One GET of the payload while `silentSockets` phones are connected and
// silent: the time of that GET, and the growth of this process's peak RSS
// from before the sockets were opened to after the answer.
void silentCrowdBenchmark(benchmark::State& state, Peer peer) {
    Fixture& f = fixture();
    if (!f.problem.isEmpty()) {
        state.SkipWithError(f.problem.toUtf8().constData());
        return;
    }
    const bool ours = peer == Peer::localMediaServer;
    const quint16 port = ours ? f.serverPort : f.nginxPort;
    const QByteArray request = "GET " + f.payloadPath + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    double rssGrowthMiB = 0;
    double answerMs = 0;
    for (auto _ : state) {
        const qint64 rssBefore = statusKiB("VmRSS:");
        resetPeakRss();
        std::vector<int> crowd;
        for (int i = 0; i < silentSockets; ++i) crowd.push_back(connectToLoopback(port));
        if (std::count(crowd.begin(), crowd.end(), -1) > 0) state.SkipWithError("a silent socket did not connect");
        // Every silent socket taken in by the server before the GET.
        QElapsedTimer settle;
        settle.start();
        if (ours) {
            while (f.server->openConnectionCount() < silentSockets && settle.elapsed() < 1000) QThread::msleep(1);
        } else {
            QThread::msleep(50);
        }
        QElapsedTimer clock;
        clock.start();
        const qint64 received = fetchOnce(port, request);
        answerMs = clock.nsecsElapsed() / 1e6;
        if (received < payloadSize) state.SkipWithError("the answer came short");
        rssGrowthMiB = std::max(0.0, (statusKiB("VmHWM:") - rssBefore) / 1024.0);
        state.SetIterationTime(answerMs / 1e3);
        for (const int fd : crowd) {
            if (fd >= 0) ::close(fd);
        }
        // The server lets the closed ones go before the next run.
        if (ours) {
            settle.restart();
            while (f.server->openConnectionCount() > 0 && settle.elapsed() < 3000) QThread::msleep(1);
        } else {
            QThread::msleep(50);
        }
    }
    state.counters["answer_ms"] = answerMs;
    if (ours) state.counters["rss_growth_MiB"] = rssGrowthMiB;
}

std::string silentCrowdName(Peer peer) {
    return std::string(peer == Peer::localMediaServer ? "LocalMediaServer" : "Nginx") + "/payload_3MiB/300_silent";
}

// Keeps the medians of the runs for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.aggregate_name == "median") {
                for (const auto& [name, counter] : run.counters) medians[run.run_name.function_name][name] = counter.value;
            }
            if (run.aggregate_name == "max") {
                for (const auto& [name, counter] : run.counters) worstOf[run.run_name.function_name][name] = counter.value;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, std::map<std::string, double>> medians;
    std::map<std::string, std::map<std::string, double>> worstOf;
};

std::string benchmarkName(Peer peer, Body body, int clients) {
    return std::string(peer == Peer::localMediaServer ? "LocalMediaServer" : "Nginx") +
           (body == Body::payload ? "/payload_3MiB" : "/file_50MiB") + "/c" + std::to_string(clients);
}

}  // namespace

int main(int argc, char** argv) {
    StallProbeApplication application(argc, argv);
    // The runs of both servers take turns, so that a change of load on the
    // machine falls on both alike.
    std::vector<char*> arguments(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    arguments.insert(arguments.begin() + 1, interleave);
    int count = int(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    for (const Body body : {Body::payload, Body::file}) {
        for (const int clients : {1, 8}) {
            for (const Peer peer : {Peer::localMediaServer, Peer::nginx}) {
                benchmark::RegisterBenchmark(benchmarkName(peer, body, clients).c_str(),
                                             [=](benchmark::State& state) { serveBenchmark(state, peer, body, clients); })
                    ->Iterations(1)
                    ->Repetitions(repetitions)
                    ->ReportAggregatesOnly(true)
                    ->ComputeStatistics("max",
                                        [](const std::vector<double>& values) {
                                            return *std::max_element(values.begin(), values.end());
                                        })
                    ->UseManualTime()
                    ->Unit(benchmark::kMillisecond);
            }
        }
    }
    for (const Peer peer : {Peer::localMediaServer, Peer::nginx}) {
        benchmark::RegisterBenchmark(silentCrowdName(peer).c_str(),
                                     [=](benchmark::State& state) { silentCrowdBenchmark(state, peer); })
            ->Iterations(1)
            ->Repetitions(15)
            ->ReportAggregatesOnly(true)
            ->ComputeStatistics("max",
                                [](const std::vector<double>& values) {
                                    return *std::max_element(values.begin(), values.end());
                                })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\nLocal media server vs nginx (median of %d runs; fresh connection per GET)\n", repetitions);
    std::printf("%-22s %12s %12s %7s  %s\n", "case", "ours req/s", "nginx req/s", "ratio", "target");
    bool allMet = true;
    for (const Body body : {Body::payload, Body::file}) {
        for (const int clients : {1, 8}) {
            const double ours = reporter.medians[benchmarkName(Peer::localMediaServer, body, clients)]["req_per_s"];
            const double theirs = reporter.medians[benchmarkName(Peer::nginx, body, clients)]["req_per_s"];
            const double ratio = theirs > 0 ? ours / theirs : 0;
            allMet = allMet && ratio >= 0.8;
            std::printf("%-22s %12.1f %12.1f %7.2f  >= 0.80 %s\n",
                        (std::string(body == Body::payload ? "payload 3 MiB" : "file 50 MiB") + " c" +
                         std::to_string(clients))
                            .c_str(),
                        ours, theirs, ratio, ratio >= 0.8 ? "met" : "MISSED");
        }
    }
    const double payloadMiB = payloadSize / 1048576.0;
    const double payloadGrowth =
        reporter.worstOf[benchmarkName(Peer::localMediaServer, Body::payload, 8)]["rss_growth_MiB"];
    const double fileGrowth = reporter.worstOf[benchmarkName(Peer::localMediaServer, Body::file, 8)]["rss_growth_MiB"];
    // The worst run of each kind, over every case.
    const auto worstCounter = [&](const char* server, const char* counter) {
        double worst = 0;
        for (const auto& [name, counters] : reporter.worstOf) {
            if (name.rfind(server, 0) != 0) continue;
            if (const auto found = counters.find(counter); found != counters.end()) worst = std::max(worst, found->second);
        }
        return worst;
    };
    const double longestEventCpu = worstCounter("LocalMediaServer", "gui_event_cpu_ms");
    const bool eventMet = longestEventCpu <= 5;
    const bool payloadMet = payloadGrowth <= 1.2 * payloadMiB + 16;
    const bool fileMet = fileGrowth <= 32;
    std::printf("RSS growth, payload c8 (worst run):  %6.1f MiB   target <= %.1f MiB %s\n", payloadGrowth,
                1.2 * payloadMiB + 16, payloadMet ? "met" : "MISSED");
    std::printf("RSS growth, file c8 (worst run):     %6.1f MiB   target <= 32.0 MiB %s\n", fileGrowth,
                fileMet ? "met" : "MISSED");
    std::printf("GUI thread busy in one event (worst): %5.2f ms    target <= 5.00 ms %s\n", longestEventCpu,
                eventMet ? "met" : "MISSED");
    std::printf("  in wall time, preemption included: %.2f ms while ours serves, %.2f ms idle while nginx serves\n",
                worstCounter("LocalMediaServer", "gui_event_ms"), worstCounter("Nginx", "gui_event_ms"));
    std::printf("  gaps between 1 ms timer ticks:     %.2f ms while ours serves, %.2f ms idle while nginx serves\n",
                worstCounter("LocalMediaServer", "gui_tick_gap_ms"), worstCounter("Nginx", "gui_tick_gap_ms"));
    std::printf("  (load average %.1f on %d CPUs)\n", loadAverage(), QThread::idealThreadCount());
    // The same figures as rows of scripts/bench's table.
    for (const Body body : {Body::payload, Body::file}) {
        for (const int clients : {1, 8}) {
            const std::string name = std::string("local media server: requests/s, ") +
                                     (body == Body::payload ? "3 MiB payload" : "50 MiB file") + " c" +
                                     std::to_string(clients);
            BenchTable::printRow(name, reporter.medians[benchmarkName(Peer::localMediaServer, body, clients)]["req_per_s"],
                                 reporter.medians[benchmarkName(Peer::nginx, body, clients)]["req_per_s"], "nginx",
                                 "req/s", BenchTable::ratioAtLeast(0.8));
        }
    }
    BenchTable::printRow("local media server: RSS growth, 3 MiB payload c8 (worst run)", payloadGrowth, std::nullopt, "",
                         "MiB", BenchTable::atMost(1.2 * payloadMiB + 16));
    BenchTable::printRow("local media server: RSS growth, 50 MiB file c8 (worst run)", fileGrowth, std::nullopt, "",
                         "MiB", BenchTable::atMost(32));
    BenchTable::printRow("local media server: GUI thread busy in one event (worst)", longestEventCpu, std::nullopt, "",
                         "ms", BenchTable::atMost(5));

    // The rows of the table scripts/bench prints: medians of the GET time,
    // the worst RSS growth.
    const auto median = [&](Peer peer, const char* counter) -> std::optional<double> {
        const auto runs = reporter.medians.find(silentCrowdName(peer));
        if (runs == reporter.medians.end()) return std::nullopt;
        const auto found = runs->second.find(counter);
        if (found == runs->second.end()) return std::nullopt;
        return found->second;
    };
    std::optional<double> silentGrowth;
    if (const auto runs = reporter.worstOf.find(silentCrowdName(Peer::localMediaServer)); runs != reporter.worstOf.end()) {
        if (const auto found = runs->second.find("rss_growth_MiB"); found != runs->second.end()) silentGrowth = found->second;
    }
    const std::optional<double> oursMs = median(Peer::localMediaServer, "answer_ms");
    const std::optional<double> nginxMs = median(Peer::nginx, "answer_ms");
    BenchTable::printRow("local media server: GET of the 3 MiB payload with 300 silent sockets open", oursMs, nginxMs,
                         "nginx, same 300 silent sockets", "ms", BenchTable::atMost(50));
    BenchTable::printRow("local media server: same GET vs nginx", oursMs, nginxMs, "nginx, same 300 silent sockets",
                         "ms", BenchTable::ratioAtMost(2));
    BenchTable::printRow("local media server: RSS growth for 300 silent sockets (worst run)", silentGrowth,
                         std::nullopt, "", "MiB", BenchTable::atMost(10));
    benchmark::Shutdown();
    return 0;
}
