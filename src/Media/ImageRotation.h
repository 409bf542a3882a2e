#pragma once

#include <QImage>

namespace ImageRotation {

// The picture turned by a whole number of degrees about its centre, a
// positive angle turning it counterclockwise as seen in the result. 0 gives
// the same image. Otherwise the result is a new premultiplied ARGB image
// whose width and height are swapped for 90 and 270 (kept for other angles,
// the corners then cut); when it cannot be made the same image comes back.
QImage rotated(const QImage& image, int degrees);

}  // namespace ImageRotation
