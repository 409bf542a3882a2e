#pragma once

#include <QImage>
#include <QSize>
#include <QUrl>

#include <functional>
#include <optional>

// A video message made in one pass from its recording, when the event asks
// for no intro, outro or animated overlay: the recording is decoded once,
// each frame turned upright by the recording's display matrix, mirrored when
// asked, filled into the output size as the re-encoding fills it, the overlay
// still stretched over it, and written once as H.264 High profile at the
// event's bit rate with the booth's speed preset; the recording's sound is
// copied undecoded. The result is "<UUID>-video-final.mp4" in the temporary
// folder; a failed run leaves no file.
//
// run() returns at once; the work runs on a pool thread and `completion` is
// called exactly once, on the GUI thread, with the file or with nothing. Each
// run logs how long it took as a DEBUG line.
class VideoMessageTail {
public:
    using Completion = std::function<void(std::optional<QUrl> url)>;

    struct Options {
        QSize outputSize;               // each side 1 to PixelBuffer::maximumSide
        qint64 qualityMbps = 4;         // the bit rate; below 1 counts as 1
        bool flipHorizontally = false;
        QImage still;                   // laid over every frame; none when null
    };

    VideoMessageTail() = delete;

    static void run(QUrl sourceURL, Options options, Completion completion);
    // The same work on the calling thread.
    static std::optional<QUrl> runNow(const QUrl& sourceURL, const Options& options);
};
