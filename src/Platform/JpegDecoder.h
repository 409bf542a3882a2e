#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// Decodes pictures from cameras: JPEG through TurboJPEG, any other format
// through Qt's readers. The result is a 32-bit RGB image of the picture's
// pixel size, or a null image when the bytes are no picture or it is larger
// than any camera makes. Large pictures get a buffer advised for huge pages
// (fresh big buffers page-fault slowly here). Any thread.
namespace JpegDecoder {

// More pixels than any camera's picture: larger ones are refused.
inline constexpr qint64 largestPixelCount = 150'000'000;

QImage decode(const QByteArray& bytes);
QImage decodeFile(const QString& path);

}  // namespace JpegDecoder
