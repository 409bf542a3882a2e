#pragma once

// Pixel helpers shared by the effects (colour looks, beauty, background
// removal, the live frame enhancer).
//
// The effects do their colour arithmetic in linear light: 8-bit sRGB values
// are decoded to linear floats, worked on, and encoded back to sRGB. The
// tables here are that conversion, made once per process.

#include <QImage>

#include <cstdint>
#include <functional>
#include <optional>

namespace EffectPixels {

// sRGB byte → linear light 0…1.
const float* srgbToLinearTable();

// Linear light → sRGB byte: index with `encodeIndex(value)`.
inline constexpr int encodeSteps = 16384;
const std::uint8_t* linearToSrgbTable();
inline int encodeIndex(float linear) {
    const float scaled = linear * float(encodeSteps - 1) + 0.5f;
    if (!(scaled > 0.0f)) return 0;   // also NaN
    if (scaled >= float(encodeSteps - 1)) return encodeSteps - 1;
    return int(scaled);
}
inline std::uint8_t encodeLinear(float linear) { return linearToSrgbTable()[encodeIndex(linear)]; }

// The exact sRGB transfer functions (for building tables and for tests).
float srgbToLinear(float encoded);
float linearToSrgb(float linear);

// Byte offsets of the channels within one 4-byte pixel of a 32-bit format.
struct PixelLayout {
    int r = 0;
    int g = 1;
    int b = 2;
    int a = 3;
    bool hasAlpha = false;
    bool premultiplied = false;
};

// The layout of a 32-bit RGB format the effects work on directly (RGB32,
// ARGB32 and its premultiplied form, RGBX8888, RGBA8888 and its
// premultiplied form); nothing for other formats.
std::optional<PixelLayout> layoutOf(QImage::Format format);

// The image itself when its format has a layout, else a copy converted to
// ARGB32_Premultiplied (formats with alpha) or RGB32.
QImage workingImage(const QImage& image);

// Un-premultiplies one colour byte by an alpha byte, and back.
inline std::uint8_t unpremultiplied(std::uint8_t value, std::uint8_t alpha) {
    if (alpha == 0) return 0;
    const unsigned result = (unsigned(value) * 255u + alpha / 2u) / alpha;
    return std::uint8_t(result > 255u ? 255u : result);
}
inline std::uint8_t premultiplied(std::uint8_t value, std::uint8_t alpha) {
    return std::uint8_t((unsigned(value) * alpha + 127u) / 255u);
}

// One pixel's colour in linear light (not premultiplied) and its alpha 0…1.
struct LinearPixel {
    float r, g, b, a;
};

// The pixel at `pixel` (4 bytes laid out as `layout`); `toLinear` is
// srgbToLinearTable().
inline LinearPixel linearPixelOf(const std::uint8_t* pixel, const PixelLayout& layout, const float* toLinear) {
    const std::uint8_t alpha = layout.hasAlpha ? pixel[layout.a] : 255;
    std::uint8_t r = pixel[layout.r], g = pixel[layout.g], b = pixel[layout.b];
    if (alpha != 255 && layout.premultiplied) {
        r = unpremultiplied(r, alpha);
        g = unpremultiplied(g, alpha);
        b = unpremultiplied(b, alpha);
    }
    return {toLinear[r], toLinear[g], toLinear[b], float(alpha) / 255.0f};
}

// Below this many pixels a picture is worked on by the calling thread alone:
// starting and joining a helper costs more than it saves (and on a busy
// machine the helper may wait long for a core).
inline constexpr qint64 splitMinimumPixels = qint64(1) << 17;
// `threads` for a picture of `size`, or 1 below splitMinimumPixels.
inline int bandThreadsFor(QSize size, int threads) {
    return qint64(size.width()) * size.height() < splitMinimumPixels ? 1 : threads;
}

// Runs `work(firstRow, endRow)` over [0, rows) split into `threads` bands,
// the first band on the calling thread. Returns when all are done.
void forRowBands(int rows, int threads, const std::function<void(int, int)>& work);

// `result` given the point size of `source` (its device pixel ratio).
QImage withPointSizeOf(QImage result, const QImage& source);

}  // namespace EffectPixels
