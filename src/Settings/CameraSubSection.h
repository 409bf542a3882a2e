#pragma once

#include "Model/Vocabulary.h"

#include <QString>

#include <array>

// The sections of the camera tab. The raw value is also the section's
// title; fromRaw<CameraSubSection> matches it exactly.
enum class CameraSubSection { defaults, settings, autostart, photoSettings, videoSettings };

template <>
struct Vocabulary<CameraSubSection> {
    static constexpr std::array cases{CameraSubSection::defaults, CameraSubSection::settings,
                                      CameraSubSection::autostart, CameraSubSection::photoSettings,
                                      CameraSubSection::videoSettings};
};

QString rawValue(CameraSubSection sub);
