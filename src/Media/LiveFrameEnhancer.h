#pragma once

#include <QImage>

#include <QCoro/QCoroTask>

// Makes a tethered DSLR's small live-view frames look better on the booth
// screen: frames narrower than 1,700 pixels are doubled in size with a
// Lanczos filter (three lobes), every frame is sharpened with an unsharp mask
// (σ 2 pixels, amount 0.7), and the result comes back as 8-bit sRGB RGBA
// (premultiplied), one point per pixel. The work happens in linear light, in
// one pass over the frame that keeps only a few rows in memory.
//
// Both DSLR controllers call `logSizeIfChanged` for every decoded frame and
// publish what `enhance` returns. Any missing image comes back unchanged;
// nothing is logged for failures.
class LiveFrameEnhancer {
public:
    LiveFrameEnhancer() = delete;

    static constexpr int upscaleBelowWidth = 1700;

    // Runs `enhanceNow` on the global thread pool and gives its result;
    // several frames may be in flight at once.
    static QCoro::Task<QImage> enhance(QImage frame);

    // Logs "DEBUG: DSLR live view frame is <w>x<h> px" when the frame's size
    // differs from the size logged last (process-wide, from the live-view
    // loop).
    static void logSizeIfChanged(const QImage& frame);

    // The synchronous work, on the calling thread.
    static QImage enhanceNow(const QImage& frame);
};
