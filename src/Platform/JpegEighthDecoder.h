#pragma once

#include <QByteArrayView>
#include <QImage>

#include <optional>

// A JPEG at one eighth of its size (each 8x8 block one pixel), read on
// several threads. At that scale only each block's DC is needed, but all
// the compressed data must still be read to find them, and that is serial
// work: each part of the scan is read on its own thread, from restart
// markers where the file has them, and otherwise from guessed starts that
// are checked: the reader of the part before runs on until it meets a
// point the next part's reader passed through, and from there the next
// part's reading is the true one. A part where no such point turns up is
// read on by the reader that knows where it is, so the result never
// depends on a guess. The pixels are those TurboJPEG gives at scale 1/8
// (chroma halved both ways scaled 2x2 from its low frequencies, other chroma
// widened by copying, the JFIF colour conversion), within one level.
namespace JpegEighthDecoder {

// Nothing for files this reader leaves to the general decoder: progressive
// or arithmetic coding, 12 bits, CMYK or RGB, uncommon sampling, pictures
// under 8 pixels wide or tall, a scan
// that is cut short or holds bits that are no code, and, unless `pieces`
// says how many parts to read in, a scan too small to be worth threads.
// Any thread; parts run on the global thread pool.
std::optional<QImage> decode(QByteArrayView bytes, int pieces = 0);

}  // namespace JpegEighthDecoder
