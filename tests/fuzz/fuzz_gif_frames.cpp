// Any bytes as a GIF to play: the block walk, the pixel decoding, the frame
// areas and the three ways of taking a frame away.
//
// Checked for every input: opening and playing end (at most a bounded number
// of frames, once more after a rewind), and a valid file's canvas keeps the
// file's screen size and stays premultiplied ARGB.

#include "Media/GIFFrameDecoder.h"

#include <QByteArray>
#include <QImage>

#include <cstdint>
#include <cstdlib>

namespace {

constexpr int maximumFramesPlayed = 64;

void play(GIFFrameDecoder& decoder, QSize screen) {
    for (int i = 0; i < maximumFramesPlayed && decoder.next(); ++i) {
        if (decoder.canvas().size() != screen) std::abort();
        if (decoder.canvas().format() != QImage::Format_ARGB32_Premultiplied) std::abort();
        if (decoder.frameNumber() != i) std::abort();
        if (decoder.delayMs() < 0) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    GIFFrameDecoder decoder(bytes);
    if (!decoder.isValid()) return 0;
    const QSize screen = decoder.size();
    if (screen.isEmpty()) std::abort();
    play(decoder, screen);
    decoder.rewind();
    if (decoder.frameNumber() != -1) std::abort();
    play(decoder, screen);
    return 0;
}
