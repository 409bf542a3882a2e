#pragma once

#include "Platform/PixelBuffer.h"

#include <QList>

// One frame of a clip: a 32-bit BGRA picture and how long it is shown. A
// clip is an ordered list of them; a frame's presentation time in a written
// movie is the sum of the durations before it, from zero. Frames of one
// clip may share a picture (a loop plays some twice).
struct TimedFrame {
    PixelBuffer buffer;
    qint64 durationNs = 0;
};

using TimedFrames = QList<TimedFrame>;
