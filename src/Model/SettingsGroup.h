#pragma once

#include "Model/Vocabulary.h"

#include <array>

// The groups of an event's settings categories in the event menu; the raw
// value is the group card's title ("SET UP", "EXTRAS", "SHARING ADD-ONS",
// "MORE").
enum class SettingsGroup { setUp, extras, sharingAddOns, more };

template <>
struct Vocabulary<SettingsGroup> {
    static constexpr std::array cases{SettingsGroup::setUp, SettingsGroup::extras, SettingsGroup::sharingAddOns,
                                      SettingsGroup::more};
};

QString rawValue(SettingsGroup group);

inline size_t qHash(SettingsGroup group, size_t seed = 0) { return ::qHash(int(group), seed); }
