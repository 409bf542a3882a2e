#pragma once

#include "Platform/PixelBuffer.h"

#include <QRect>

#include <memory>

// Scales a rectangle of one BGRA picture onto the whole of another with
// GStreamer's video converter: several threads, a cubic filter. The
// converter is kept from one call to the next while the sizes stay the same.
//
// One scaler for one thread at a time.
class PixelBufferScaler {
public:
    PixelBufferScaler();
    ~PixelBufferScaler();
    PixelBufferScaler(const PixelBufferScaler&) = delete;
    PixelBufferScaler& operator=(const PixelBufferScaler&) = delete;

    // Draws `sourceRect` of `source` (clipped to the picture) over all of
    // `target`. False when either is null or the rectangle is empty.
    bool scale(const PixelBuffer& source, QRect sourceRect, const PixelBuffer& target);

    // The part of a picture of `source` size that fills `target` when scaled
    // by max(target / source) and centred: the aspect-fill crop.
    static QRect fillCrop(QSize source, QSize target);

    struct Impl;

private:
    std::unique_ptr<Impl> d;
};
