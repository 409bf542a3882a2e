/*
 * Declares the sharing options, their list of cases and their texts, and makes them usable as hash
 * keys.
 */
#pragma once

#include "Model/Vocabulary.h"

#include <array>

// The ways a guest takes a capture away.
enum class SharingOption { email, sms, qrCode, airDrop, print };

template <>
struct Vocabulary<SharingOption> {
    // Kept by hand: the compiler does not notice an enumerator missing here.
    static constexpr std::array cases{SharingOption::email, SharingOption::sms,
                                      SharingOption::qrCode, SharingOption::airDrop,
                                      SharingOption::print};
};

QString rawValue(SharingOption option);
QString title(SharingOption option);
QString systemImage(SharingOption option);

// Lets QSet and QHash take the option as a key.
inline size_t qHash(SharingOption option, size_t seed = 0) { return ::qHash(int(option), seed); }
