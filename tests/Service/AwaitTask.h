/*
 * Runs a coroutine to its end from ordinary test code and hands back its result or its exception.
 * A wrapping coroutine stores whatever the task throws and then ends normally, which lets the wait
 * finish before the exception is thrown again in the caller.
 */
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
        // Has to come before the value is used, which is empty if the task threw.
        if (failure) std::rethrow_exception(failure);
        return std::move(*value);
    }
}
