#pragma once

#include "EffectPixels.h"

#include <QtGlobal>

#include <cstdint>

// One 32-bit pixel read as a native word, as the per-pixel effect loops
// (colour cubes, luma curves) take it apart and put it back together: its
// colour bytes un-premultiplied, its alpha, and the word rebuilt from new
// colour bytes with the alpha kept.

// Bit positions of the channels of a layout within a pixel word.
struct PixelWordShifts {
    int r, g, b, a;

    // Bit position of byte `index` within a pixel read as one native word.
    static constexpr int of(int index) {
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
        return 8 * index;
#else
        return 8 * (3 - index);
#endif
    }
    static PixelWordShifts of(const EffectPixels::PixelLayout& layout) {
        return {of(layout.r), of(layout.g), of(layout.b), of(layout.a)};
    }
};

struct StraightPixel {
    unsigned r, g, b, alpha;
    bool clear;   // premultiplied and fully transparent: written back as 0

    // The pixel in `word`; without alpha, opaque whatever the word holds.
    template <bool withAlpha>
    [[gnu::always_inline]] static StraightPixel read(std::uint32_t word, const PixelWordShifts& shift,
                                                     bool premultiplied) {
        StraightPixel out{(word >> shift.r) & 255u, (word >> shift.g) & 255u, (word >> shift.b) & 255u, 255u, false};
        if constexpr (withAlpha) {
            out.alpha = (word >> shift.a) & 255u;
            if (premultiplied && out.alpha != 255) {
                out.clear = out.alpha == 0;
                out.r = EffectPixels::unpremultiplied(std::uint8_t(out.r), std::uint8_t(out.alpha));
                out.g = EffectPixels::unpremultiplied(std::uint8_t(out.g), std::uint8_t(out.alpha));
                out.b = EffectPixels::unpremultiplied(std::uint8_t(out.b), std::uint8_t(out.alpha));
            }
        }
        return out;
    }

    // The word of new colour bytes with this pixel's alpha (premultiplied
    // again where the layout is).
    template <bool withAlpha>
    [[gnu::always_inline]] std::uint32_t word(unsigned outR, unsigned outG, unsigned outB, const PixelWordShifts& shift,
                                              bool premultiplied) const {
        if constexpr (withAlpha) {
            if (clear) return 0;
            if (alpha != 255 && premultiplied) {
                outR = EffectPixels::premultiplied(std::uint8_t(outR), std::uint8_t(alpha));
                outG = EffectPixels::premultiplied(std::uint8_t(outG), std::uint8_t(alpha));
                outB = EffectPixels::premultiplied(std::uint8_t(outB), std::uint8_t(alpha));
            }
        }
        return (outR << shift.r) | (outG << shift.g) | (outB << shift.b) | (alpha << shift.a);
    }
};
