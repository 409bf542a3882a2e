#pragma once

#include <QCoroTask>

#include <exception>
#include <optional>

// QCoro::waitFor, but a task that ends with an exception rethrows it here
// instead of leaving the wait hanging.
template <typename T>
T awaitTask(QCoro::Task<T> task) {
    std::exception_ptr failure;
    if constexpr (std::is_void_v<T>) {
        QCoro::waitFor([](QCoro::Task<T> inner, std::exception_ptr& out) -> QCoro::Task<void> {
            try {
                co_await std::move(inner);
            } catch (...) {
                out = std::current_exception();
            }
        }(std::move(task), failure));
        if (failure) std::rethrow_exception(failure);
    } else {
        std::optional<T> value;
        QCoro::waitFor([](QCoro::Task<T> inner, std::optional<T>& result,
                          std::exception_ptr& out) -> QCoro::Task<void> {
            try {
                result = co_await std::move(inner);
            } catch (...) {
                out = std::current_exception();
            }
        }(std::move(task), value, failure));
        if (failure) std::rethrow_exception(failure);
        return std::move(*value);
    }
}

#include "Service/APIError.h"

// Runs a call and gives its APIError, or none when it succeeded (its result
// then goes to `value` when given).
template <typename T>
std::optional<APIError> failureOf(QCoro::Task<T> task, std::optional<T>* value = nullptr) {
    try {
        T result = awaitTask(std::move(task));
        if (value) *value = std::move(result);
        return std::nullopt;
    } catch (const APIError& error) {
        return error;
    }
}

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

// Runs the event loop until `done()` holds or `limitMs` has passed; gives
// whether it holds. A safety limit for a condition, not a measured time.
template <typename Predicate>
bool waitUntil(Predicate done, int limitMs = 10000) {
    QDeadlineTimer deadline(limitMs);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(1);
    }
    return true;
}
