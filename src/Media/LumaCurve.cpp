/*
 * Recolours an image by brightness: each pixel's linear luma picks a colour from a table computed
 * beforehand. The caller's function runs only while sampled fills that table with sRGB bytes;
 * applied then repacks the bytes for the image's channel order and runs lumaRows over bands of
 * rows. The pixel's own alpha is carried over where the layout has one.
 */
#include "LumaCurve.h"

#include "EffectPixels.h"
#include "ImageBufferPool.h"
#include "StraightPixel.h"

#include <cstring>
#include <vector>

using EffectPixels::PixelLayout;

namespace {

constexpr int lumaSteps = EffectPixels::encodeSteps;

struct LumaRowJob {
    const float* weighted[3];        // byte → weight × linear value, per channel
    const std::uint32_t* words;      // luma step → output colour bytes in place, alpha 0
    PixelLayout layout;
};

// Handles rows begin to end − 1. Source and target have separate strides because their rows may be
// padded differently.
template <bool withAlpha>
void lumaRows(const LumaRowJob& job, const std::uint8_t* source, qsizetype sourceStride, std::uint8_t* target,
              qsizetype targetStride, int width, int begin, int end) {
    const PixelWordShifts shift = PixelWordShifts::of(job.layout);
    const bool premultiplied = job.layout.premultiplied;
    const float* const weightR = job.weighted[0];
    const float* const weightG = job.weighted[1];
    const float* const weightB = job.weighted[2];
    const std::uint32_t* const words = job.words;
    // Table words carry alpha 0, so OR-ing this in is enough to make a pixel opaque.
    const std::uint32_t opaque = 255u << shift.a;
    for (int y = begin; y < end; ++y) {
        const std::uint8_t* from = source + y * sourceStride;
        std::uint8_t* to = target + y * targetStride;
        for (int x = 0; x < width; ++x) {
            std::uint32_t pixel;
            std::memcpy(&pixel, from + 4 * x, 4);
            const StraightPixel in = StraightPixel::read<withAlpha>(pixel, shift, premultiplied);
            // The weights sum to 1, so the luma stays within 0…1 up to rounding.
            int step = int((weightR[in.r] + weightG[in.g] + weightB[in.b]) * float(lumaSteps - 1) + 0.5f);
            // Keeps a sum rounded above 1 from indexing past the table.
            if (step > lumaSteps - 1) step = lumaSteps - 1;
            std::uint32_t result = words[step];
            if constexpr (withAlpha) {
                // The table colour is unpacked and rebuilt through the pixel just read, since its
                // alpha differs from pixel to pixel and cannot be in the table.
                result = in.word<true>((result >> shift.r) & 255u, (result >> shift.g) & 255u, (result >> shift.b) & 255u,
                                       shift, premultiplied);
            } else {
                result |= opaque;
            }
            std::memcpy(to + 4 * x, &result, 4);
        }
    }
}

}  // namespace

LumaCurve LumaCurve::sampled(const std::function<Colour(float)>& look) {
    auto steps = std::shared_ptr<std::array<std::uint8_t, 4>[]>(new std::array<std::uint8_t, 4>[lumaSteps]);
    for (int i = 0; i < lumaSteps; ++i) {
        // Dividing by lumaSteps − 1 makes the first sample exactly 0 and the last exactly 1. The
        // function takes linear luma and returns linear colour, which is encoded here once instead
        // of per pixel.
        const Colour colour = look(float(i) / float(lumaSteps - 1));
        steps[i] = {EffectPixels::encodeLinear(colour[0]), EffectPixels::encodeLinear(colour[1]),
                    EffectPixels::encodeLinear(colour[2]), 0};
    }
    LumaCurve curve;
    curve.m_steps = std::move(steps);
    return curve;
}

// Needs the table that sampled fills. A null working image is returned as it is, and if no result
// buffer can be had the input comes back unchanged.
QImage LumaCurve::applied(const QImage& image) const {
    const QImage source = EffectPixels::workingImage(image);
    if (source.isNull()) return source;
    // The dereference relies on workingImage giving a format that layoutOf knows.
    const PixelLayout layout = *EffectPixels::layoutOf(source.format());
    QImage result = ImageBufferPool::image(source.size(), source.format());
    if (result.isNull()) return image;

    // 64 KiB of words in this layout's byte order, and three 1 KiB weight
    // tables: all stay in the processor's nearest caches.
    std::vector<std::uint32_t> words(static_cast<std::size_t>(lumaSteps));
    for (int i = 0; i < lumaSteps; ++i) {
        const std::array<std::uint8_t, 4>& step = m_steps[i];
        words[std::size_t(i)] = std::uint32_t(step[0]) << PixelWordShifts::of(layout.r) |
                                std::uint32_t(step[1]) << PixelWordShifts::of(layout.g) |
                                std::uint32_t(step[2]) << PixelWordShifts::of(layout.b);
    }
    const float* linear = EffectPixels::srgbToLinearTable();
    std::vector<float> weighted(3 * 256);
    // Multiplying the weights in beforehand leaves three lookups and two additions per pixel. Pure
    // red (255, 0, 0) has luma 0.2126, so with 16384 steps it lands on int(0.2126 × 16383 + 0.5) =
    // 3483.
    const float weights[3] = {0.2126f, 0.7152f, 0.0722f};
    for (int channel = 0; channel < 3; ++channel)
        for (int value = 0; value < 256; ++value)
            weighted[std::size_t(channel * 256 + value)] = weights[channel] * linear[value];

    const LumaRowJob job{{weighted.data(), weighted.data() + 256, weighted.data() + 512}, words.data(), layout};
    // Choosing the variant once keeps the alpha test out of the pixel loop.
    const auto rows = layout.hasAlpha ? lumaRows<true> : lumaRows<false>;
    const std::uint8_t* from = source.constBits();
    // Taken once before the bands start, because bits() may detach the image and must not be
    // called from several bands at once.
    std::uint8_t* to = result.bits();
    const qsizetype fromStride = source.bytesPerLine();
    const qsizetype toStride = result.bytesPerLine();
    const int width = source.width();
    // Bands share only tables they read, and each writes just its own rows, so no lock is needed.
    EffectPixels::forRowBands(source.height(), EffectPixels::bandThreadsFor(source.size(), 2), [&](int begin, int end) {
        rows(job, from, fromStride, to, toStride, width, begin, end);
    });
    return EffectPixels::withPointSizeOf(result, image);
}
