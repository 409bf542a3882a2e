#pragma once

#include <QImage>

#include <functional>

namespace ImageRotation {

// Makes the blank canvas a turn is drawn on; a null image means it could not
// be made. Tests inject a failing one: a huge QImage is not null here.
using CanvasMaker = std::function<QImage(QSize size, QImage::Format format)>;

// The picture turned by a whole number of degrees about its centre, a
// positive angle turning it counterclockwise as seen in the result. 0 gives
// the very same image. Otherwise the result is a new premultiplied ARGB
// image at device pixel ratio 1, drawn at the input's pixel size: its
// width and height are swapped for exactly 90 and 270 and kept for every
// other angle (−90 and 450 included), the turned picture then clipped at
// the canvas edges with the uncovered corners left transparent. 90, 180 and
// 270 move pixels exactly; other angles are drawn with smooth sampling.
// Nothing is reported: a null or empty input, or a canvas that cannot be
// made, gives the input back. Pure; safe on any thread.
QImage rotated(const QImage& image, int degrees);
QImage rotated(const QImage& image, int degrees, const CanvasMaker& makeCanvas);

}  // namespace ImageRotation
