#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>

#include <optional>

// Packs frames into one endlessly looping animated GIF held in memory.
//
// One palette serves every frame: libimagequant builds it from downscaled
// copies of all the frames, then each frame is mapped onto it with
// Floyd-Steinberg error diffusion and written through giflib (a NETSCAPE2.0
// loop count of 0, the same delay on every frame in hundredths of a second).
// The GIF has the first frame's pixel size; a later frame of another size is
// scaled to fill it and centred. Pixels less than half opaque become the
// transparent colour.
//
// A pure function on any thread; the frames are mapped on up to `threads`
// worker threads at once, and its big scratch buffers come from the image
// buffer pool. Any failure gives nothing.
class GIFEncoder {
public:
    GIFEncoder() = delete;

    static std::optional<QByteArray> encode(const QList<QImage>& images, double frameDelay, int threads = 2);

    // The delay as GIF writes it: hundredths of a second, rounded, 0...65535.
    static int delayCentiseconds(double frameDelay);
};
