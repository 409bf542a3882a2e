#pragma once

#include "Model/Vocabulary.h"

#include <array>

// The job a device does at an event, as the launch flow offers it; the raw
// value is the picker's label. Nothing else reads the choice yet.
enum class DeviceRole { captureAndShare, captureStation, shareStation };

template <>
struct Vocabulary<DeviceRole> {
    static constexpr std::array cases{DeviceRole::captureAndShare, DeviceRole::captureStation,
                                      DeviceRole::shareStation};
};

// "Capture & Share", "Capture Station", "Share Station".
QString rawValue(DeviceRole role);

inline size_t qHash(DeviceRole role, size_t seed = 0) { return ::qHash(int(role), seed); }
