#pragma once

#include <QString>

#include <exception>

// The sentence an account screen shows for a failed call: an APIError's own
// text, the network text for a transport failure, the decoding text for an
// answer of another shape, else the failure's message.
QString accountFailureText(const std::exception_ptr& failure);
