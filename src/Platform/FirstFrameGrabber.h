#pragma once

#include <QImage>
#include <QSize>
#include <QUrl>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>

// Which frame FirstFrameGrabber takes, and the largest size it gives.
struct FirstFrameStill {
    std::chrono::milliseconds at{0};
    QSize maxSize;  // empty: the video's own size
};

// The first frame of a video, from a local file or an http(s) address, at
// the video's own pixel size and turned upright by its orientation (a clip
// recorded on its side comes out standing). One GStreamer pipeline:
// uridecodebin → videoflip (following the orientation tag) → an app sink
// that keeps the frame the pipeline prerolls with.
//
// A blocking call for any thread but the GUI thread. Nothing for any other
// scheme, a missing or unreadable source, one without video (known once
// every stream is), an answer that is not a video, a picture over
// 8192 × 8192 pixels, a cancellation, or a source that has not given its
// first frame within `limit` (a stalled or endless download).
//
// With a `Still`, the frame is the one shown at `at` (the first frame when
// the video is shorter, or cannot seek) and is scaled down, proportions
// kept, to fit `maxSize` when it is larger.
class FirstFrameGrabber {
public:
    FirstFrameGrabber() = delete;
    using Cancel = std::shared_ptr<std::atomic_bool>;
    static constexpr std::chrono::milliseconds defaultLimit{20000};

    using Still = FirstFrameStill;

    static std::optional<QImage> grab(const QUrl& url, std::chrono::milliseconds limit = defaultLimit,
                                      const Cancel& cancel = {}, const Still& still = {});
};
