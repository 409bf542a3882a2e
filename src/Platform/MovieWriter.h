#pragma once

#include "Platform/PixelBuffer.h"

#include <QSize>
#include <QString>
#include <QTransform>

#include <memory>
#include <optional>

// Writes an H.264 movie in an MPEG-4 file with GStreamer: 32-bit BGRA frames
// (PixelBuffer, taken without a copy) at the presentation times the caller
// gives → I420 (videoconvert, several threads) → x264enc (no B-frames, so
// the times stay exactly as given) → mp4mux, and
// optionally interleaved 32-bit float stereo 44.1 kHz sound → AAC stereo
// 44.1 kHz at 128 kbit/s.
//
// The file is written under a temporary name beside `path` and moved to
// `path` only when it is complete, so a failed or abandoned run leaves no
// file under the name asked for. A transform other than identity is written
// into the video track's header once the muxer is done (mp4mux itself keeps
// only identity).
//
// Any error GStreamer reports ends the run: appends then return false at once
// and finishWriting() fails with that error. appendVideo() and appendAudio()
// block while the encoder is busy; they may run on two threads at once, each
// stream from one thread. start and finish come from one thread.
class MovieWriter {
public:
    // The raw values are the ones the debug log prints.
    enum class Status { unknown = 0, writing = 1, completed = 2, failed = 3, cancelled = 4 };

    struct Settings {
        QSize size{};                              // every frame's size
        std::optional<qint64> bitRate{};           // bits per second; encoder default when absent
        QString speedPreset = defaultSpeedPreset;  // an x264 preset name
        bool highProfile = false;                  // H.264 High profile caps
        bool audio = false;                        // an AAC track fed by appendAudio()
        // The encoder splits each frame among its threads and looks only a
        // few frames ahead, so it holds a handful of frames instead of
        // dozens (about 95 MB instead of 215 MB at 1080 x 1920), for a little
        // speed and rate-control accuracy.
        bool lowMemory = false;
        QTransform transform{};                    // the video track's display matrix
    };

    struct Error {
        QString description;
        QString domain;
        int code = 0;
        QString debug;
    };

    // The preset the booth's movies are written at (measured in bench/).
    static inline const QString defaultSpeedPreset = QStringLiteral("veryfast");
    // x264enc takes 1 to 2,048,000 kbit/s; bit rates outside are brought in.
    static constexpr qint64 minimumBitRate = 1000;
    static constexpr qint64 maximumBitRate = qint64(2'048'000) * 1000;

    MovieWriter(QString path, Settings settings);
    ~MovieWriter();   // abandons an unfinished run and removes its file
    MovieWriter(const MovieWriter&) = delete;
    MovieWriter& operator=(const MovieWriter&) = delete;

    // Builds and starts the pipeline; false (status failed) when the settings
    // cannot be written (a side below 1 or above PixelBuffer::maximumSide) or
    // GStreamer refuses.
    bool startWriting();

    // Queues one frame shown from `presentationTimeNs` for `durationNs`.
    // False when the frame is refused (wrong size, a time not after the
    // previous frame's) or the run has failed.
    bool appendVideo(const PixelBuffer& frame, qint64 presentationTimeNs, qint64 durationNs);
    // Queues interleaved stereo samples starting at `presentationTimeNs`.
    bool appendAudio(const float* samples, qint64 frameCount, qint64 presentationTimeNs);
    // Whether a frame can be queued now without waiting.
    bool isReadyForMoreVideo() const;

    void markVideoFinished();
    void markAudioFinished();
    // Ends both streams (when not yet ended), waits for the muxer, writes the
    // transform and moves the file into place. True when the file is complete.
    bool finishWriting();
    // Stops at once and removes what was written.
    void cancelWriting();

    Status status() const;
    std::optional<Error> error() const;
    QString path() const;

    struct Impl;

private:
    std::unique_ptr<Impl> d;
};
