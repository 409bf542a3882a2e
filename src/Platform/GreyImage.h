#pragma once

#include <QImage>

// A picture's grey pixels as QImage::convertToFormat(Format_Grayscale8)
// makes them (luminance in linear light, in the picture's colour space). A
// 32-bit picture is turned grey in bands of rows on `threads` threads at
// once (Qt's own conversion runs on one); each pixel comes out the same.
// Only the pixels are kept: the result has no colour space, resolution or
// text of its own.
namespace GreyImage {

QImage of(const QImage& image, int threads);

}  // namespace GreyImage
