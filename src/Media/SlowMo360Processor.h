#pragma once

#include "Media/TimedFrame.h"

#include <QCoro/QCoroTask>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTransform>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class PixelBufferScaler;

// One segment of the slow-motion timeline. Only a segment's share of the
// timeline's total length matters; a speed below 0.05 (0, negative, NaN)
// plays at 0.05.
struct SlowMoTimelineClip {
    double durationSeconds = 0;
    double speed = 0;
    bool operator==(const SlowMoTimelineClip&) const = default;
};

// Turns one recorded movie into the booth's finished clip, in four stages:
//  1. retime, reverse and overlay the frames → "<UUID>-processed.mp4";
//  2. lay the intro, that clip and the outro end to end on one timeline;
//  3. loop the soundtrack under the whole timeline;
//  4. re-encode the timeline at the output size and bit rate, the sound
//     mixed in → "<UUID>-final.mp4".
// Every file lies directly in the temporary folder under a fresh upper-case
// UUID. The finished file is the result; the run's intermediates (the
// processed file, downloaded intro, outro, soundtrack and overlay movie, and a
// still overlay handed in as "<UUID>-overlay-still.png") are deleted when the
// run ends. The source recording is never changed.
//
// A namespace of static operations. process() returns at once; the stages
// run as a task on the GUI thread whose decoding, drawing and encoding run on
// pool threads and whose downloads run on the GUI thread's network;
// `completion` is called exactly once, on the GUI thread, with the finished
// file or with nothing. Runs are independent and may overlap. Failures are
// logged as DEBUG lines through DebugLog.
//
// Downloads (intro, outro, soundtrack, overlays) go over http or https only,
// up to 512 MiB each. The only local file taken as an overlay is the
// temporary folder's own "<UUID>-overlay-still.png".
class SlowMo360Processor {
public:
    // Every field is the caller's to give; see each stage for its use.
    struct Options {
        QList<SlowMoTimelineClip> timelineClips;     // empty: real time throughout
        bool reverseBoomerang = false;               // append the frames again backwards
        std::optional<QString> introVideoURL{};
        std::optional<QString> outroVideoURL{};
        std::optional<QString> imageOverlayURL{};    // laid over every frame
        std::optional<QString> animatedOverlayURL{}; // its frames laid over the frames in turn
        std::optional<QString> soundtrackURL{};      // looped under everything
        qint64 outputWidth = 0;
        qint64 outputHeight = 0;
        qint64 qualityMbps = 0;                      // average video bit rate, at least 1
        bool flipHorizontally = false;               // mirror every frame
        // Stretched over every frame of the last stage (intro and outro
        // included) as it is written, in place of a pass of its own
        // afterwards; none when null.
        QImage finalStill{};
    };

    using Completion = std::function<void(std::optional<QUrl> url)>;

    SlowMo360Processor() = delete;

    static void process(QUrl sourceURL, Options options, Completion completion);

    static inline constexpr qint64 downloadLimitBytes = qint64(512) << 20;
    static inline constexpr int maxFrameDimension = 960;

private:
    friend struct SlowMo360ProcessorTestAccess;

    // Where an image of a frame points: the raw values of the log lines.
    enum class PixelOrientation { up = 1, down = 3, right = 6, left = 8 };

    // The second stage's timeline, in nanoseconds from zero. Each segment
    // plays its file from the file's start for its duration.
    struct CompositionSegment {
        QString path;
        qint64 atNs = 0;
        qint64 durationNs = 0;
        qint64 endNs() const { return atNs + durationNs; }
    };
    struct CompositionTrack {
        QList<CompositionSegment> segments;
        qint64 endNs() const;
        bool hasContent() const;
    };
    struct Composition {
        CompositionTrack video;
        std::optional<CompositionTrack> clipAudio;    // the clips' own sound
        std::optional<CompositionTrack> soundtrack;   // added by the audio mix
        qint64 durationNs() const;
    };
    // How the soundtrack is mixed: a constant volume from time zero.
    struct AudioMix {
        float soundtrackVolume = 1.0f;
    };

    // Files a run made for itself; deleted when the run ends.
    using Intermediates = std::shared_ptr<QStringList>;

    static QCoro::Task<std::optional<QUrl>> run(QUrl sourceURL, Options options, Intermediates intermediates);

    // First stage: retime, reverse and overlay.
    static QCoro::Task<std::optional<QUrl>> retimeReverseAndOverlay(QUrl sourceURL, Options options,
                                                                     Intermediates intermediates);
    // Every frame of the file's first video track, scaled to at most 960
    // pixels on the long side; nothing when reading cannot start.
    static std::optional<TimedFrames> readFrames(const QString& path);
    // What readFrames() would give, without the pictures: each frame's
    // duration (its buffer null) and the size of the first picture. Frames
    // are decoded but not converted, so the clip is never held whole.
    struct FrameTimings {
        TimedFrames frames;
        QSize firstSize;
    };
    static std::optional<FrameTimings> readFrameTimings(const QString& path);
    // The next frame to write, in order; nothing at the end.
    using FrameSource = std::function<std::optional<TimedFrame>()>;
    // The file's frames again, as readFrames() gives them, one at a time and
    // with the durations of `timed` (a retimedAndReversed() list of them):
    // only a loop back holds the frames it plays again.
    static FrameSource streamedFrames(const QString& path, TimedFrames timed, qsizetype readCount);
    static QList<double> segmentSpeeds(qsizetype frameCount, double totalSeconds,
                                       const QList<SlowMoTimelineClip>& clips);
    // The frames with their durations divided by their speeds, then (when
    // asked and there are at least 4) the frames n−2 down to 1 again.
    static TimedFrames retimedAndReversed(const TimedFrames& frames, const QList<double>& speeds, bool reverse);
    static QCoro::Task<std::optional<QImage>> loadImageOverlay(std::optional<QString> url);
    static QCoro::Task<std::optional<QList<PixelBuffer>>> loadAnimatedOverlayFrames(std::optional<QString> url,
                                                                                   Intermediates intermediates);
    static PixelOrientation cgOrientation(const QTransform& transform);
    // Maps a frame of `size` onto its oriented (and mirrored) picture, which
    // starts at the origin; `orientedSize` gets that picture's size.
    static QTransform applyOrientation(QSize size, PixelOrientation orientation, bool flipHorizontally,
                                       QSize* orientedSize);
    // Both write the `frameCount` frames `next` gives, the first of `firstSize`.
    static std::optional<QUrl> compositeAndWrite(const FrameSource& next, qsizetype frameCount, QSize firstSize,
                                                 const std::optional<QImage>& imageOverlay,
                                                 const std::optional<QList<PixelBuffer>>& animatedFrames,
                                                 PixelOrientation orientation, bool flipHorizontally,
                                                 std::optional<QSize> fillTo);
    static std::optional<QUrl> writeFrames(const FrameSource& next, qsizetype frameCount, QSize firstSize,
                                           const QTransform& transform);

    // Second and third stages: intro, outro and soundtrack.
    static QCoro::Task<std::optional<Composition>> buildComposition(QString mainPath, Options options,
                                                                    Intermediates intermediates);
    static std::optional<qint64> appendClip(const QString& path, CompositionTrack& videoTrack,
                                            CompositionTrack* audioTrack, qint64 atNs);
    static QCoro::Task<std::optional<QString>> resolveAssetURL(QString text, Intermediates intermediates);
    static QCoro::Task<std::optional<AudioMix>> buildAudioMix(Composition* composition, Options options,
                                                              Intermediates intermediates);

    // Last stage (`export` is a C++ keyword).
    static std::optional<QUrl> exportComposition(const Composition& composition, std::optional<AudioMix> audioMix,
                                                 const Options& options);
    // A new picture of exactly `size` holding `buffer` scaled to fill it and
    // centred; null when it cannot be made.
    static PixelBuffer resize(const PixelBuffer& buffer, QSize size, PixelBufferScaler& scaler);
};
