#pragma once

#include "Media/TimedFrame.h"

#include <QSize>

#include <QTransform>
#include <QUrl>

#include <functional>
#include <memory>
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
class MovieWriter;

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
    // Decodes the recording once and writes the loop; its forward half is
    // encoded while the recording is still being decoded.
    static std::optional<QUrl> readAndWrite(const QString& path, const QTransform& transform, double speedMultiplier,
                                            double bitrateMbps);

    // The loop's file: frames appended in playing order at their recorded
    // durations × 1/speed.
    class LoopWriter {
    public:
        LoopWriter(QSize size, const QTransform& transform, double speedMultiplier, double bitrateMbps);
        ~LoopWriter();   // an unfinished file is removed
        bool start();
        // False (the run cancelled) when the times would leave 64 bits.
        bool append(const TimedFrame& frame);
        void cancel();
        // The file, or nothing with the writer's failure logged.
        std::optional<QUrl> finish();

    private:
        QString m_path;
        std::unique_ptr<MovieWriter> m_writer;
        double m_factor;
        qint64 m_time = 0;
    };
};
