#pragma once

#include "Service/APIClient.h"

#include <chrono>

// The request routine's waits cut short for tests; `timeout` bounds a request
// without a saved copy.
inline APIClient::Timing quickClientTiming(std::chrono::milliseconds timeout) {
    using namespace std::chrono_literals;
    APIClient::Timing timing;
    timing.timeout = timeout;
    timing.timeoutWithSavedCopy = 2000ms;
    timing.retryDelay = 10ms;
    return timing;
}
