#pragma once

#include <QCoro/QCoroTask>
#include <QImage>
#include <QString>
#include <QSize>
#include <QUrl>

#include <functional>
#include <optional>

// A video message made in one pass from its recording, when the event asks
// for no animated overlay: the recording is decoded once,
// each frame turned upright by the recording's display matrix, mirrored when
// asked, filled into the output size as the re-encoding fills it, the overlay
// still stretched over it, and written once as H.264 High profile at the
// event's bit rate with the booth's speed preset; the recording's sound is
// copied undecoded. An intro and an outro clip are joined on before and
// after it in the same pass, framed the same way (never mirrored), at 30
// frames a second; clips that carry sound are refused (the join would have
// to mix it), and so is a run whose clip cannot be read. The result is
// "<UUID>-video-final.mp4" in the temporary folder; a failed run leaves no
// file.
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
        QString introFile;              // joined on before; none when empty
        QString outroFile;              // joined on after; none when empty
    };

    VideoMessageTail() = delete;

    // The intro and outro files are removed once the run has ended.
    static void run(QUrl sourceURL, Options options, Completion completion);
    // The same work on the calling thread.
    static std::optional<QUrl> runNow(const QUrl& sourceURL, const Options& options);

    // An intro or outro clip fetched into a temporary file for run(); none
    // when the address is not an absolute http(s) one or the download fails.
    // Call and await on the GUI thread.
    static QCoro::Task<std::optional<QString>> downloadClip(QString url);
};
