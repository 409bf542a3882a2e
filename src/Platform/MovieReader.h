#pragma once

#include "Platform/PixelBuffer.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <QTransform>

#include <memory>
#include <optional>
#include <vector>

// What a movie file holds, found without decoding it through: its streams, its length
// (the container's, i.e. the longest stream's), the stored size of its first
// video stream and that stream's display matrix (MovieTrackHeader; identity
// for containers that keep none).
struct MovieInfo {
    bool hasVideo = false;
    bool hasAudio = false;
    qint64 durationNs = -1;        // -1 when the container does not say
    QSize naturalSize;             // empty when unknown or without video
    QTransform preferredTransform;
};

// Decodes one stream of a movie file with GStreamer (decodebin into an app
// sink), in order, as fast as it decodes:
// - video: the first video stream as 32-bit BGRA frames (PixelBuffer, from
//   the pool), each with its presentation time and the duration its
//   compressed sample has in the file (decoders make up their own for a
//   variable frame rate); a frame without a valid positive duration lasts
//   1/30 s. With `maxDimension`, frames larger
//   than that on their long side are scaled down to it (sides rounded, at
//   least 1) while they are converted;
// - audio: the first audio stream as interleaved 32-bit float stereo at
//   44.1 kHz, in blocks with their presentation times.
// Every other stream is dropped undecoded.
//
// A reader that stops on an error keeps what it delivered: frames read before
// the error stand, and status() tells the error apart from the end.
//
// Blocking calls, for one thread at a time (any thread), except that one
// picture() may run on another thread beside the reading calls. Not copyable.
class MovieReader {
public:
    enum class Media { video, audio };
    // The raw values are the ones the debug log prints.
    enum class Status { unknown = 0, reading = 1, completed = 2, failed = 3, cancelled = 4 };

    struct Options {
        Media media = Media::video;
        int maxDimension = 0;   // 0: frames keep their stored size
        // Decoded frames kept ready ahead of the reader (at least 1). More
        // lets decoding run on while the reader is busy with a frame, at the
        // memory of one decoded frame each.
        int framesAhead = 2;
    };

    struct Frame {
        PixelBuffer buffer;
        qint64 presentationTimeNs = 0;   // on the movie's own timeline
        qint64 durationNs = 0;
    };

    // A decoded video frame whose picture is not converted yet: frames a
    // caller passes over cost no conversion. Its picture comes from the
    // reader that gave it (picture()), while that reader lives.
    struct PendingFrame {
        qint64 presentationTimeNs = 0;
        qint64 durationNs = 0;
        std::shared_ptr<void> sample;   // the decoder's picture
    };

    struct AudioBlock {
        std::vector<float> samples;      // left, right, left, right…
        qint64 presentationTimeNs = 0;
        qint64 frameCount() const { return qint64(samples.size() / 2); }
    };

    struct Error {
        QString description;
        QString domain;
        int code = 0;
        QString debug;          // GStreamer's details, empty when it gave none
    };

    static constexpr int audioSampleRate = 44100;
    static constexpr qint64 defaultFrameDurationNs = 1'000'000'000 / 30;

    // Nothing when the file cannot be read as a movie at all.
    static std::optional<MovieInfo> inspect(const QString& path);

    MovieReader(QString path, Options options);
    ~MovieReader();
    MovieReader(const MovieReader&) = delete;
    MovieReader& operator=(const MovieReader&) = delete;

    // Opens the file and waits until decoding runs. False, with status()
    // failed, when the file cannot be decoded or has no stream of the media
    // asked for.
    bool startReading();
    // The next frame, or nothing at the end, after an error or for an audio
    // reader.
    std::optional<Frame> nextFrame();
    // The next frame with its timing as nextFrame() gives it, its picture
    // left unconverted; nothing at the end, after an error or for an audio
    // reader.
    std::optional<PendingFrame> nextPendingFrame();
    // The picture of a pending frame as 32-bit BGRA at `size` (the size
    // nextFrame() would give when empty; stretched otherwise, while it is
    // converted). Null when it cannot be converted. May run beside
    // nextPendingFrame() on another thread (one picture at a time).
    PixelBuffer picture(const PendingFrame& frame, QSize size = QSize());
    // Converts a pending frame's picture, stretched as picture() does, straight
    // into the whole of `target` (Format_RGB32 or Format_ARGB32_Premultiplied)
    // when the picture has no alpha channel: the pixels drawing that picture
    // over the target would give, without a picture in between. False, the
    // target untouched, for a picture with alpha, a target of another format
    // or a picture that cannot be converted. Runs as picture() may, one
    // conversion at a time.
    bool coverWithPicture(const PendingFrame& frame, QImage& target);
    // The movie's length once reading runs, as inspect() gives it (the
    // container's); -1 when the container does not say.
    qint64 durationNs() const;
    // The next block of sound, or nothing at the end, after an error or for a
    // video reader.
    std::optional<AudioBlock> nextAudio();
    // Stops decoding; later calls give nothing.
    void cancelReading();

    Status status() const;
    std::optional<Error> error() const;

    struct Impl;

private:
    std::unique_ptr<Impl> d;
};
