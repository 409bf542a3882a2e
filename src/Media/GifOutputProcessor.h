#pragma once

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

// Maps the event's GIF output-size key to a canvas and lays every frame onto
// it: scaled to fill, centred (the overflow cut off equally on both sides)
// and, when asked, mirrored left to right. Canvases are twice the point size
// in pixels (device pixel ratio 2), so the default "rect720p" frame reports
// 1280 x 720 points and carries 2560 x 1440 pixels.
//
// Pure functions on any thread; canvases come from the image buffer pool. A
// frame that cannot be laid out passes through unchanged.
class GifOutputProcessor {
public:
    GifOutputProcessor() = delete;

    // "rect1080p" 1920 x 1080, "rect1080x720" 1080 x 720, "square720p"
    // 720 x 720, "square1080p" 1080 x 1080; any other key (exact,
    // case-sensitive comparison) 1280 x 720. In points.
    static QSize size(const QString& key);

    // One output frame per input frame, in order.
    static QList<QImage> apply(const QList<QImage>& frames, const QString& outputSize, bool flip);
    // The same onto a canvas of the first frame's shape whose long edge is at
    // most `maxLongEdge` points (never enlarged); later frames of another
    // shape are fill-cropped to it.
    static QList<QImage> applyKeepingShape(const QList<QImage>& frames, double maxLongEdge, bool flip);

    // `frame` scaled to fill a `pixels` canvas, centred and optionally
    // mirrored, with the given device pixel ratio; a null image when the
    // canvas cannot be had. Shared with the GIF encoder.
    static QImage fillCropped(const QImage& frame, QSize pixels, bool flip, double devicePixelRatio);

    // No canvas side may pass this many pixels.
    static constexpr int maximumCanvasSide = 20000;
};
