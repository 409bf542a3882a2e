#pragma once

#include "Media/TimedFrame.h"

#include <QTransform>
#include <QUrl>

#include <functional>
#include <optional>

// Turns a short recorded movie into a boomerang: every frame forward, then
// back from the last but one to the second (2n − 2 frames, so the file loops
// without a doubled end frame), at the recording's own pixel size, as a silent
// H.264 High-profile MPEG-4 file "<UUID>-boomerang.mp4" in the temporary
// folder. Each frame lasts its recorded duration × 1/speedMultiplier; the
// video track keeps the recording's display matrix, so portrait recordings
// stay portrait.
//
// A namespace of static operations. encode() returns at once; the work runs
// on a pool thread and `completion` is called exactly once, on the GUI
// thread, with the file or with nothing. Failures are logged as the DEBUG
// lines below; a failed run leaves no file. Concurrent encodings share
// nothing but the pixel buffer pool.
class BoomerangEncoder {
public:
    using Completion = std::function<void(std::optional<QUrl> url)>;

    BoomerangEncoder() = delete;

    // `speedMultiplier` must be above 0 and `bitrateMbps` × 1,000,000 a
    // finite whole number of bits per second within 64 bits; otherwise the
    // completion gets nothing.
    static void encode(QUrl sourceURL, double speedMultiplier, double bitrateMbps, Completion completion);

private:
    static std::optional<QUrl> run(const QUrl& sourceURL, double speedMultiplier, double bitrateMbps);
    // Every frame of the first video track at full size, copied once;
    // nothing when reading cannot start.
    static std::optional<TimedFrames> readFrames(const QString& path);
    static std::optional<QUrl> write(const TimedFrames& sequence, const QTransform& transform, double speedMultiplier,
                                     double bitrateMbps);
};
