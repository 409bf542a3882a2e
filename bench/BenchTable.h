#pragma once

// The rows a benchmark binary adds to the table scripts/bench prints.
//
// A binary names its rows, runs its benchmarks through run() below, and ends
// by printing one line per row, tab-separated, that scripts/bench collects:
//
//   bench-row <TAB> row <TAB> ours <TAB> peer <TAB> peer name <TAB> unit <TAB> target
//
// ours and peer are plain numbers in `unit` ("-" when not measured: no peer,
// or the benchmark failed); target is "<= N" or ">= N" on our figure,
// "ratio <= N" or "ratio >= N" on ours / peer, "diff <= N" or "diff >= N" on
// ours - peer, or "-" when the figure is only reported. A row's figure is a benchmark's real or CPU time per iteration
// (converted to `unit`: "s", "ms" or "us") or one of its counters.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace BenchTable {

struct Figure {
    Figure(std::string benchmark, std::string counter = {})
        : benchmark(std::move(benchmark)), counter(std::move(counter)) {}
    // The CPU time per iteration (of the benchmark's own thread) instead.
    static Figure cpuTime(std::string benchmark) {
        Figure figure(std::move(benchmark));
        figure.cpu = true;
        return figure;
    }
    std::string benchmark;  // the function name given to BENCHMARK()
    std::string counter;    // a user counter; empty: time per iteration
    bool cpu = false;       // CPU time rather than real time
};

inline std::string numberText(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

struct Target {
    std::string text = "-";  // as printed: "<= 1000", "ratio <= 1.5", "-"
};
inline Target atMost(double value) { return {"<= " + numberText(value)}; }
inline Target atLeast(double value) { return {">= " + numberText(value)}; }
inline Target ratioAtMost(double value) { return {"ratio <= " + numberText(value)}; }
inline Target ratioAtLeast(double value) { return {"ratio >= " + numberText(value)}; }
inline Target differenceAtMost(double value) { return {"diff <= " + numberText(value)}; }
inline Target differenceAtLeast(double value) { return {"diff >= " + numberText(value)}; }
inline Target reportedOnly() { return {}; }

struct Row {
    std::string name;
    Figure ours;
    std::optional<Figure> peer;
    std::string peerName;  // what the peer is: "curl", "nginx", …
    std::string unit;
    Target target;
};

// A console reporter that also keeps every run for the rows.
class RowReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration) m_runs[run.run_name.function_name] = run;
        ConsoleReporter::ReportRuns(runs);
    }

    std::optional<double> value(const Figure& figure, const std::string& unit) const {
        const auto found = m_runs.find(figure.benchmark);
        if (found == m_runs.end() || found->second.error_occurred) return std::nullopt;
        const Run& run = found->second;
        if (!figure.counter.empty()) {
            const auto counter = run.counters.find(figure.counter);
            if (counter == run.counters.end()) return std::nullopt;
            return double(counter->second.value);
        }
        const double perIteration = figure.cpu ? run.GetAdjustedCPUTime() : run.GetAdjustedRealTime();
        const double seconds = perIteration / benchmark::GetTimeUnitMultiplier(run.time_unit);
        if (unit == "us") return seconds * 1e6;
        if (unit == "ms") return seconds * 1e3;
        return seconds;
    }

private:
    std::map<std::string, Run> m_runs;
};

inline std::string figureText(const std::optional<double>& value) { return value ? numberText(*value) : "-"; }

// One row line, for figures a binary works out itself after the run.
inline void printRow(const std::string& name, const std::optional<double>& ours, const std::optional<double>& peer,
                     const std::string& peerName, const std::string& unit, const Target& target) {
    std::printf("bench-row\t%s\t%s\t%s\t%s\t%s\t%s\n", name.c_str(), figureText(ours).c_str(),
                figureText(peer).c_str(), peerName.empty() ? "-" : peerName.c_str(), unit.c_str(),
                target.text.c_str());
    std::fflush(stdout);
}

// Runs the benchmarks given on the command line (all by default) and prints
// the rows. Returns main()'s result.
inline int run(int argc, char** argv, const std::vector<Row>& rows) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RowReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    for (const Row& row : rows)
        printRow(row.name, reporter.value(row.ours, row.unit), row.peer ? reporter.value(*row.peer, row.unit) : std::nullopt,
                 row.peer ? row.peerName : std::string(), row.unit, row.target);
    return 0;
}

}  // namespace BenchTable
