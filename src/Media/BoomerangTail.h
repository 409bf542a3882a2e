#pragma once

#include <QImage>
#include <QSize>
#include <QUrl>

#include <functional>
#include <optional>

// A boomerang made in one pass from its recording: the loop of
// BoomerangEncoder (every frame forward, then back from the last but one to
// the second, each lasting its recorded duration × 1/speed), every frame
// scaled to fill the output size as the slow-motion re-encoding does, the
// overlay still stretched over it, written once as a silent H.264
// High-profile "<UUID>-boomerang-final.mp4" in the temporary folder.
//
// The recording is decoded once; each frame is scaled and overlaid once and
// kept (the loop shows it twice), and the forward half is encoded while the
// recording is still being decoded. Like the re-encoding, the frames are
// turned upright by the recording's display matrix and the output carries
// none.
//
// run() returns at once; the work runs on a pool thread and `completion` is
// called exactly once, on the GUI thread, with the file or with nothing (a
// recording without video or with fewer than 4 frames, settings that cannot
// be written, a failed writer). A failed run leaves no file.
class BoomerangTail {
public:
    using Completion = std::function<void(std::optional<QUrl> url)>;

    struct Options {
        double speedMultiplier = 1;   // above 0
        QSize outputSize;             // each side 1 to PixelBuffer::maximumSide
        qint64 qualityMbps = 4;       // the bit rate; below 1 counts as 1
        QImage still;                 // laid over every frame; none when null
    };

    BoomerangTail() = delete;

    static void run(QUrl sourceURL, Options options, Completion completion);
    // The same work on the calling thread.
    static std::optional<QUrl> runNow(const QUrl& sourceURL, const Options& options);
};
