#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QImageIOHandler>
#include <QSize>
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

// A JPEG decoded into `target` (32-bit RGB, the picture's pixel size), with
// the accurate DCT, so the pixels are those Qt's JPEG reader gives. The
// target's own pixels are written when it already has that size and format
// and shares them with no other image, so a stream of frames of one size
// decodes without allocating; otherwise it gets a fresh buffer. False for
// bytes that are no JPEG TurboJPEG reads, or whose picture would take more
// than `byteLimit` bytes; the target's pixels are then no picture to show.
// A truncated JPEG still decodes (its missing rows as the decoder fills
// them).
bool decodeJpegInto(QByteArrayView bytes, QImage& target, qint64 byteLimit);

QImage decodeFile(const QString& path);

// A JPEG file decoded at the smallest of the decoder's own scales (1/8,
// 1/4, 3/8 … whole) that still covers `atLeast` in both directions: the
// scaling happens inside the decoder, so a small picture of a big file costs
// little more than reading the file. The image keeps the stored orientation
// (no EXIF rotation). A null image for a file that is no readable JPEG, or
// whose decoded size would take more than `byteLimit` bytes.
QImage decodeFileScaled(const QString& path, QSize atLeast, qint64 byteLimit);

// The same from JPEG bytes in memory.
QImage decodeScaled(QByteArrayView bytes, QSize atLeast, qint64 byteLimit);

// A small picture of a big one, for thumbnails and cards: `size` (in the
// stored orientation) smoothly scaled from the decoder's covering scale of a
// JPEG, then turned as `orientation` says (mirrored and flipped first, then
// a quarter clockwise, as QImageReader's automatic transform), with the
// pixels Qt's reader gives for that size. A null image for bytes that are no
// JPEG TurboJPEG reads, or whose covering scale takes more than `byteLimit`
// bytes.
QImage decodeJpegToSize(QByteArrayView bytes, QSize size, QImageIOHandler::Transformations orientation,
                        qint64 byteLimit);

// The bytes Qt's image readers may allocate for one picture
// (QImageReader::allocationLimit), so a decode here refuses what they would.
qint64 readerByteLimit();

// `image` turned as a stored orientation says, as QImageReader's automatic
// transform does.
QImage oriented(QImage image, QImageIOHandler::Transformations orientation);

}  // namespace JpegDecoder
