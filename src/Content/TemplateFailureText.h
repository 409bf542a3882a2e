#pragma once

#include "Service/APIError.h"

#include <QString>

#include <exception>

// The sentence the template screens show for a failed service call: the
// error's own description, or a general one for anything that is not an
// APIError.
inline QString templateFailureText(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const APIError& error) {
        return error.errorDescription();
    } catch (...) {
        return QStringLiteral("Something went wrong. Try again.");
    }
}
