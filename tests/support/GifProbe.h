/*
 * giflib pulls the bytes through readFromCursor, and DGifSlurp loads the whole file before any
 * frame is composed. decode() then paints each frame's rectangle onto one running canvas, stores
 * the canvas, and applies the disposal afterwards to prepare the next frame. `ok` is set after the
 * last frame, so an early return leaves it false, possibly with some fields already filled.
 */
#pragma once

// Reads a GIF back with giflib, as a viewer would show it: every frame
// composed over the ones before (frame rectangles, transparency, disposal),
// with its delay, and the loop count of the NETSCAPE2.0 extension. Shared by
// the media tests and the GIF benchmark.

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSize>

#include <gif_lib.h>

#include <algorithm>
#include <cstring>

namespace GifProbe {

// When `ok` is true, `frames`, `delays` and `transparentIndexes` have one entry per frame at
// matching positions.
struct Decoded {
    bool ok = false;
    QSize screen;
    int loopCount = -1;          // -1: no NETSCAPE2.0 extension
    QList<QImage> frames;        // ARGB32, composed as shown
    QList<int> delays;           // hundredths of a second
    QList<int> transparentIndexes;
    int globalColours = 0;
};

// Borrows the bytes, which must outlive the giflib handle reading through it.
struct ReadCursor {
    const QByteArray* bytes;
    qsizetype offset;
};

// Gives what is left when less than `length` remains: with 10 bytes, offset 8 and length 5 it
// copies 2 and returns 2. giflib takes a short count as a read error.
inline int readFromCursor(GifFileType* gif, GifByteType* out, int length) {
    auto* cursor = static_cast<ReadCursor*>(gif->UserData);
    const int count = int(std::min<qsizetype>(length, cursor->bytes->size() - cursor->offset));
    std::memcpy(out, cursor->bytes->constData() + cursor->offset, size_t(std::max(count, 0)));
    cursor->offset += std::max(count, 0);
    return std::max(count, 0);
}

inline Decoded decode(const QByteArray& bytes) {
    Decoded out;
    ReadCursor cursor{&bytes, 0};
    int error = 0;
    GifFileType* gif = DGifOpen(&cursor, readFromCursor, &error);
    if (!gif) return out;
    if (DGifSlurp(gif) != GIF_OK) {
        DGifCloseFile(gif, &error);
        return out;
    }
    out.screen = QSize(gif->SWidth, gif->SHeight);
    out.globalColours = gif->SColorMap ? gif->SColorMap->ColorCount : 0;
    QImage canvas(out.screen, QImage::Format_ARGB32);
    canvas.fill(Qt::transparent);
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        // The loop count sits in the block after the one naming the extension, hence the bound `e
        // + 1`.
        for (int e = 0; e + 1 < image.ExtensionBlockCount; ++e) {
            const ExtensionBlock& block = image.ExtensionBlocks[e];
            if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
                std::memcmp(block.Bytes, "NETSCAPE2.0", 11) == 0) {
                const ExtensionBlock& data = image.ExtensionBlocks[e + 1];
                // Sub-block id 1, then the count with its low byte first: 1, 44, 1 gives 44 + 256
                // = 300.
                if (data.ByteCount >= 3 && data.Bytes[0] == 1) out.loopCount = data.Bytes[1] | (data.Bytes[2] << 8);
            }
        }
        GraphicsControlBlock control{};
        // A zeroed block would make palette index 0 transparent in a frame without a graphics
        // control extension.
        control.TransparentColor = NO_TRANSPARENT_COLOR;
        DGifSavedExtensionToGCB(gif, i, &control);
        out.delays.append(control.DelayTime);
        out.transparentIndexes.append(control.TransparentColor);
        // A frame's own palette wins over the global one.
        const ColorMapObject* map = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
        if (!map) {
            DGifCloseFile(gif, &error);
            return out;
        }
        // A cheap shared copy: the first write to `canvas` detaches it, so `previous` keeps the
        // pixels from before this frame.
        const QImage previous = canvas;
        const GifImageDesc& desc = image.ImageDesc;
        for (int y = 0; y < desc.Height; ++y) {
            const int cy = desc.Top + y;
            if (cy < 0 || cy >= canvas.height()) continue;
            auto* row = reinterpret_cast<QRgb*>(canvas.scanLine(cy));
            for (int x = 0; x < desc.Width; ++x) {
                const int cx = desc.Left + x;
                if (cx < 0 || cx >= canvas.width()) continue;
                const int index = image.RasterBits[size_t(y) * size_t(desc.Width) + size_t(x)];
                // A transparent pixel lets the earlier frames show through; an index past the
                // palette is skipped too, as it has no colour to read.
                if (index == control.TransparentColor || index >= map->ColorCount) continue;
                const GifColorType c = map->Colors[index];
                row[cx] = qRgb(c.Red, c.Green, c.Blue);
            }
        }
        out.frames.append(canvas);
        // Runs after the append, so disposal shows only from the next frame on. Background
        // disposal clears the rectangle to transparent, not to the GIF's background colour.
        if (control.DisposalMode == DISPOSE_BACKGROUND) {
            for (int y = desc.Top; y < desc.Top + desc.Height && y < canvas.height(); ++y)
                for (int x = desc.Left; x < desc.Left + desc.Width && x < canvas.width(); ++x)
                    canvas.setPixel(x, y, 0);
        } else if (control.DisposalMode == DISPOSE_PREVIOUS) {
            canvas = previous;
        }
    }
    out.ok = true;
    DGifCloseFile(gif, &error);
    return out;
}

}  // namespace GifProbe
