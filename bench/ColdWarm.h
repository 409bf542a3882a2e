#pragma once

// Cold and warm figures of a manually timed benchmark: the first call (fresh
// buffers, first page faults) and the best of the later ones.

#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <type_traits>

struct ColdWarm {
    double coldMs = 0;
    double warmMs = 0;
    int calls = 0;

    // Runs `call` once, gives its time to the benchmark and keeps it.
    template <typename Call>
    auto time(benchmark::State& state, Call&& call) {
        QElapsedTimer timer;
        timer.start();
        if constexpr (std::is_void_v<decltype(call())>) {
            call();
            record(state, timer.nsecsElapsed() / 1e6);
        } else {
            auto result = call();
            record(state, timer.nsecsElapsed() / 1e6);
            return result;
        }
    }

    void record(benchmark::State& state, double ms) {
        state.SetIterationTime(ms / 1000);
        if (calls++ == 0)
            coldMs = ms;
        else if (warmMs == 0 || ms < warmMs)
            warmMs = ms;
        state.counters["cold_ms"] = coldMs;
        state.counters["warm_ms"] = warmMs;
    }
};
