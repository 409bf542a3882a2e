#pragma once

#include "Model/Vocabulary.h"

#include <array>

// How the booth prints; every event holds airPrint.
enum class PrintMethod { airPrint };

template <>
struct Vocabulary<PrintMethod> {
    static constexpr std::array cases{PrintMethod::airPrint};
};

QString rawValue(PrintMethod method);
QString title(PrintMethod method);

inline size_t qHash(PrintMethod method, size_t seed = 0) { return ::qHash(int(method), seed); }
