#pragma once

#include "Model/Vocabulary.h"

#include <array>

// The kinds of capture a guest can start.
enum class CaptureMode { photo, gif, slowMo360, boomerang, video, aiCards };

template <>
struct Vocabulary<CaptureMode> {
    static constexpr std::array cases{CaptureMode::photo,     CaptureMode::gif,
                                      CaptureMode::slowMo360, CaptureMode::boomerang,
                                      CaptureMode::video,     CaptureMode::aiCards};
};

// Video messages travel as "testimonial" and the slow-motion 360 mode as "slowmo".
QString rawValue(CaptureMode mode);
QString title(CaptureMode mode);
QString systemImage(CaptureMode mode);

inline size_t qHash(CaptureMode mode, size_t seed = 0) { return ::qHash(int(mode), seed); }
