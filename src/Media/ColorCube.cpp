#include "ColorCube.h"

#include "EffectPixels.h"
#include "ImageBufferPool.h"
#include "StraightPixel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

using EffectPixels::PixelLayout;

// Per channel and input byte: the byte offset of the table cell below the
// value (already multiplied by the channel's stride; unsigned, so that the
// sum of three needs no widening) and the fraction towards the next cell.
// The top byte uses the last cell with fraction 1, so the next cell always
// exists.
struct ColorCube::Axis {
    struct Step {
        std::uint32_t offset;
        float fraction;
    };
    Step steps[3][256];
};

namespace {

// Four floats loaded from any 4-byte aligned address.
typedef float CubeVector __attribute__((vector_size(16), aligned(4)));
typedef std::int32_t CubeIndexVector __attribute__((vector_size(16)));
// Two neighbouring table entries (one 256-bit register where the processor
// has them). They never cross a function boundary, so the ABI note is moot.
#pragma GCC diagnostic ignored "-Wpsabi"
typedef float CubeSpan __attribute__((vector_size(32)));

std::shared_ptr<const ColorCube::Axis> cubeAxes(int size) {
    auto axes = std::make_shared<ColorCube::Axis>();
    const float* linear = EffectPixels::srgbToLinearTable();
    const std::uint32_t entry = sizeof(float[4]);
    const std::uint32_t strides[3] = {entry, entry * std::uint32_t(size), entry * std::uint32_t(size * size)};
    for (int channel = 0; channel < 3; ++channel) {
        for (int value = 0; value < 256; ++value) {
            const float position = linear[value] * float(size - 1);
            int cell = int(position);
            if (cell > size - 2) cell = size - 2;
            axes->steps[channel][value] = {std::uint32_t(cell) * strides[channel], position - float(cell)};
        }
    }
    return axes;
}

struct CubeRowJob {
    const CubeVector* table;
    const ColorCube::Axis* axes;
    int size;
    PixelLayout layout;
    const std::uint8_t* encode;
    // Vignette: factor = 1 − scale·(dx² + dy²), dx and dy from the centre.
    float vignetteScale;
    float centreX;
    float centreY;
};

// The pixel byte orders the rows are compiled for: any (shifts read from the
// layout), QImage's 32-bit words on a little-endian processor (blue, green,
// red, alpha in memory) and RGBA bytes.
enum CubeOrder { cubeAnyOrder, cubeWordOrder, cubeByteOrder };

// The shifts of one row's pixel words, read once into locals (the byte
// stores of the loops could otherwise alias the job and force reloads), as
// constants for the byte orders the rows are compiled for.
template <int order>
PixelWordShifts cubeShifts(const PixelLayout& layout) {
    if constexpr (order == cubeWordOrder) return {16, 8, 0, 24};
    if constexpr (order == cubeByteOrder) return {0, 8, 16, 24};
    return PixelWordShifts::of(layout);
}

// Pixels [from, width) of one row, one at a time.
template <bool withVignette, bool withAlpha, int order>
[[gnu::always_inline]] inline void cubeRow(const CubeRowJob& job, const std::uint8_t* source, std::uint8_t* target,
                                           int from, int width, int row) {
    const PixelWordShifts shift = cubeShifts<order>(job.layout);
    const bool premultiplied = job.layout.premultiplied;
    const CubeVector* const table = job.table;
    const std::uint8_t* const encode = job.encode;
    const int strideG = job.size;
    const int strideB = job.size * job.size;
    const ColorCube::Axis::Step* const stepsR = job.axes->steps[0];
    const ColorCube::Axis::Step* const stepsG = job.axes->steps[1];
    const ColorCube::Axis::Step* const stepsB = job.axes->steps[2];
    const CubeVector zero = {0, 0, 0, 0};
    const CubeVector top = zero + float(EffectPixels::encodeSteps - 1);
    const float vignetteScale = job.vignetteScale;
    const float centreX = job.centreX;
    const float dy = float(row) + 0.5f - job.centreY;
    const float dy2 = dy * dy;
    for (int x = from; x < width; ++x) {
        std::uint32_t pixel;
        std::memcpy(&pixel, source + 4 * x, 4);
        const StraightPixel in = StraightPixel::read<withAlpha>(pixel, shift, premultiplied);
        const ColorCube::Axis::Step sr = stepsR[in.r];
        const ColorCube::Axis::Step sg = stepsG[in.g];
        const ColorCube::Axis::Step sb = stepsB[in.b];
        // Each load takes two neighbouring entries, red index i and i + 1:
        // green and blue are interpolated on both at once, red last.
        const float* c = reinterpret_cast<const float*>(reinterpret_cast<const char*>(table) +
                                                        std::size_t(sr.offset + sg.offset + sb.offset));
        CubeSpan low, highG, highB, highGB;
        std::memcpy(&low, c, sizeof low);
        std::memcpy(&highG, c + 4 * strideG, sizeof highG);
        std::memcpy(&highB, c + 4 * strideB, sizeof highB);
        std::memcpy(&highGB, c + 4 * (strideB + strideG), sizeof highGB);
        const CubeSpan alongG0 = low + (highG - low) * sg.fraction;
        const CubeSpan alongG1 = highB + (highGB - highB) * sg.fraction;
        const CubeSpan alongB = alongG0 + (alongG1 - alongG0) * sb.fraction;
        const CubeVector red0 = __builtin_shufflevector(alongB, alongB, 0, 1, 2, 3);
        const CubeVector red1 = __builtin_shufflevector(alongB, alongB, 4, 5, 6, 7);
        CubeVector colour = red0 + (red1 - red0) * sr.fraction;
        if constexpr (withVignette) {
            const float dx = float(x) + 0.5f - centreX;
            float factor = 1.0f - vignetteScale * (dx * dx + dy2);
            if (factor < 0.0f) factor = 0.0f;
            colour *= factor;
        }
        // Scale to the encode table; NaN and negatives go to 0, large values
        // to the top (each comparison fails for NaN).
        CubeVector scaled = colour * float(EffectPixels::encodeSteps - 1) + 0.5f;
        scaled = scaled > zero ? scaled : zero;
        scaled = scaled < top ? scaled : top;
        const CubeIndexVector index = __builtin_convertvector(scaled, CubeIndexVector);
        const std::uint32_t result =
            in.word<withAlpha>(encode[index[0]], encode[index[1]], encode[index[2]], shift, premultiplied);
        std::memcpy(target + 4 * x, &result, 4);
    }
}

// Rows [begin, end) of one image.
struct CubeBand {
    const std::uint8_t* source;
    qsizetype sourceStride;
    std::uint8_t* target;
    qsizetype targetStride;
    int width;
};

template <bool withVignette, bool withAlpha, int order>
void cubeRows(const CubeRowJob& job, const CubeBand& band, int begin, int end) {
    for (int y = begin; y < end; ++y)
        cubeRow<withVignette, withAlpha, order>(job, band.source + y * band.sourceStride,
                                                band.target + y * band.targetStride, 0, band.width, y);
}

#if defined(__x86_64__)
// The same rows for processors with AVX2 and FMA (most since 2013). A
// pixel's work is one long chain of dependent steps (its bytes, their cells,
// the cells' entries, three interpolations, the index into the encode table,
// the encoded bytes), so the rows go in runs of pixels, each in two passes
// with short chains that the processor overlaps across pixels: the first
// interpolates four pixels at a time (each stage on all four before the next;
// red, scaling and clamping on two pixels per 256-bit operation) and keeps
// their encode indices, the second encodes and writes them. The arithmetic is
// the single-pixel one's, operation for operation, so both give the same
// bytes.
constexpr int cubeRunPixels = 256;

template <bool withVignette, bool withAlpha, int order>
[[gnu::target("avx2,fma")]] void cubeRowsAvx2(const CubeRowJob& job, const CubeBand& band, int begin, int end) {
    const PixelWordShifts shift = cubeShifts<order>(job.layout);
    const bool premultiplied = job.layout.premultiplied;
    const char* const table = reinterpret_cast<const char*>(job.table);
    const std::uint8_t* const encode = job.encode;
    const std::ptrdiff_t strideG = 4 * job.size;
    const std::ptrdiff_t strideB = 4 * job.size * job.size;
    const ColorCube::Axis::Step* const stepsR = job.axes->steps[0];
    const ColorCube::Axis::Step* const stepsG = job.axes->steps[1];
    const ColorCube::Axis::Step* const stepsB = job.axes->steps[2];
    const __m256 zero = _mm256_setzero_ps();
    const __m256 top = _mm256_set1_ps(float(EffectPixels::encodeSteps - 1));
    const __m256 half = _mm256_set1_ps(0.5f);
    const float vignetteScale = job.vignetteScale;
    const int width = band.width;
    const int wholeQuads = width / 4 * 4;
    // Per pixel of a run, its 16-bit encode indices: red, green, blue, unused.
    alignas(32) std::uint16_t indices[4 * cubeRunPixels];
    for (int y = begin; y < end; ++y) {
        const std::uint8_t* source = band.source + y * band.sourceStride;
        std::uint8_t* target = band.target + y * band.targetStride;
        const float dy = float(y) + 0.5f - job.centreY;
        const float dy2 = dy * dy;
        for (int run = 0; run < wholeQuads; run += cubeRunPixels) {
            const int runEnd = std::min(run + cubeRunPixels, wholeQuads);
            for (int x = run; x < runEnd; x += 4) {
                StraightPixel in[4];
                float fractionR[4];
                __m256 alongB[4];
                #pragma GCC unroll 4
                for (int k = 0; k < 4; ++k) {
                    std::uint32_t pixel;
                    std::memcpy(&pixel, source + 4 * (x + k), 4);
                    in[k] = StraightPixel::read<withAlpha>(pixel, shift, premultiplied);
                }
                #pragma GCC unroll 4
                for (int k = 0; k < 4; ++k) {
                    const ColorCube::Axis::Step& sr = stepsR[in[k].r];
                    const ColorCube::Axis::Step& sg = stepsG[in[k].g];
                    const ColorCube::Axis::Step& sb = stepsB[in[k].b];
                    const float* corner =
                        reinterpret_cast<const float*>(table + std::size_t(sr.offset + sg.offset + sb.offset));
                    fractionR[k] = sr.fraction;
                    const __m256 low = _mm256_loadu_ps(corner);
                    const __m256 highG = _mm256_loadu_ps(corner + strideG);
                    const __m256 highB = _mm256_loadu_ps(corner + strideB);
                    const __m256 highGB = _mm256_loadu_ps(corner + strideB + strideG);
                    const __m256 fractionG = _mm256_broadcast_ss(&sg.fraction);
                    const __m256 alongG0 = _mm256_fmadd_ps(_mm256_sub_ps(highG, low), fractionG, low);
                    const __m256 alongG1 = _mm256_fmadd_ps(_mm256_sub_ps(highGB, highB), fractionG, highB);
                    alongB[k] =
                        _mm256_fmadd_ps(_mm256_sub_ps(alongG1, alongG0), _mm256_broadcast_ss(&sb.fraction), alongG0);
                }
                __m256i index[2];
                #pragma GCC unroll 2
                for (int pair = 0; pair < 2; ++pair) {
                    const __m256 a = alongB[2 * pair];
                    const __m256 b = alongB[2 * pair + 1];
                    const __m256 red0 = _mm256_permute2f128_ps(a, b, 0x20);
                    const __m256 red1 = _mm256_permute2f128_ps(a, b, 0x31);
                    const __m256 fraction =
                        _mm256_set_m128(_mm_set1_ps(fractionR[2 * pair + 1]), _mm_set1_ps(fractionR[2 * pair]));
                    __m256 colour = _mm256_fmadd_ps(_mm256_sub_ps(red1, red0), fraction, red0);
                    if constexpr (withVignette) {
                        float factor[2];
                        for (int k = 0; k < 2; ++k) {
                            const float dx = float(x + 2 * pair + k) + 0.5f - job.centreX;
                            factor[k] = 1.0f - vignetteScale * (dx * dx + dy2);
                            if (factor[k] < 0.0f) factor[k] = 0.0f;
                        }
                        colour = _mm256_mul_ps(colour, _mm256_set_m128(_mm_set1_ps(factor[1]), _mm_set1_ps(factor[0])));
                    }
                    // NaN and negatives go to 0, large values to the top.
                    __m256 scaled = _mm256_fmadd_ps(colour, top, half);
                    scaled = _mm256_min_ps(_mm256_max_ps(scaled, zero), top);
                    index[pair] = _mm256_cvttps_epi32(scaled);
                }
                // Packing leaves pixels 0, 2, 1, 3: put them back in order.
                const __m256i packed = _mm256_packus_epi32(index[0], index[1]);
                _mm256_store_si256(reinterpret_cast<__m256i*>(indices + 4 * (x - run)),
                                   _mm256_permute4x64_epi64(packed, 0xD8));
            }
            for (int x = run; x < runEnd; ++x) {
                const std::uint16_t* i = indices + 4 * (x - run);
                std::uint32_t pixel;
                std::memcpy(&pixel, source + 4 * x, 4);
                StraightPixel in{0, 0, 0, 255u, false};
                if constexpr (withAlpha) {
                    in.alpha = (pixel >> shift.a) & 255u;
                    in.clear = premultiplied && in.alpha == 0;
                }
                const std::uint32_t result = in.word<withAlpha>(encode[i[0]], encode[i[1]], encode[i[2]], shift, premultiplied);
                std::memcpy(target + 4 * x, &result, 4);
            }
        }
        cubeRow<withVignette, withAlpha, order>(job, source, target, wholeQuads, width, y);
    }
}

bool cubeHasAvx2() {
    static const bool supported = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    return supported;
}
#endif

using CubeRowsFunction = void (*)(const CubeRowJob&, const CubeBand&, int, int);

template <int order>
CubeRowsFunction cubeRowsFor(bool vignette, bool alpha) {
#if defined(__x86_64__)
    if (cubeHasAvx2()) {
        if (vignette) return alpha ? cubeRowsAvx2<true, true, order> : cubeRowsAvx2<true, false, order>;
        return alpha ? cubeRowsAvx2<false, true, order> : cubeRowsAvx2<false, false, order>;
    }
#endif
    if (vignette) return alpha ? cubeRows<true, true, order> : cubeRows<true, false, order>;
    return alpha ? cubeRows<false, true, order> : cubeRows<false, false, order>;
}

CubeRowsFunction cubeRowsFunction(const PixelLayout& layout, bool vignette) {
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    if (layout.r == 2 && layout.g == 1 && layout.b == 0 && layout.a == 3)
        return cubeRowsFor<cubeWordOrder>(vignette, layout.hasAlpha);
    if (layout.r == 0 && layout.g == 1 && layout.b == 2 && layout.a == 3)
        return cubeRowsFor<cubeByteOrder>(vignette, layout.hasAlpha);
#endif
    return cubeRowsFor<cubeAnyOrder>(vignette, layout.hasAlpha);
}

}  // namespace

ColorCube::ColorCube(int size) : m_size(size) {
    const std::size_t count = std::size_t(size) * std::size_t(size) * std::size_t(size);
    m_entries = std::shared_ptr<float[]>(new float[count * 4]);
    m_axes = cubeAxes(size);
}

ColorCube::ColorCube(int size, const float* rgbaEntries) : ColorCube(size) {
    const std::size_t count = std::size_t(size) * std::size_t(size) * std::size_t(size);
    std::copy(rgbaEntries, rgbaEntries + count * 4, m_entries.get());
}

ColorCube::ColorCube(int size, QByteArray rgbaEntries) : m_size(size) {
    const auto kept = std::make_shared<QByteArray>(std::move(rgbaEntries));
    m_entries = std::shared_ptr<float[]>(kept, reinterpret_cast<float*>(kept->data()));
    m_axes = cubeAxes(size);
}

ColorCube ColorCube::sampled(int size, const std::function<Colour(float, float, float)>& look) {
    ColorCube cube(size);
    float* entry = cube.m_entries.get();
    const float step = 1.0f / float(size - 1);
    for (int b = 0; b < size; ++b) {
        for (int g = 0; g < size; ++g) {
            for (int r = 0; r < size; ++r) {
                const Colour colour = look(float(r) * step, float(g) * step, float(b) * step);
                entry[0] = colour[0];
                entry[1] = colour[1];
                entry[2] = colour[2];
                entry[3] = 1.0f;
                entry += 4;
            }
        }
    }
    return cube;
}

QImage ColorCube::applied(const QImage& image, std::optional<Vignette> vignette) const {
    const QImage source = EffectPixels::workingImage(image);
    if (source.isNull()) return source;
    const PixelLayout layout = *EffectPixels::layoutOf(source.format());
    QImage result = ImageBufferPool::image(source.size(), source.format());
    if (result.isNull()) return image;

    CubeRowJob job{reinterpret_cast<const CubeVector*>(m_entries.get()),
                   m_axes.get(),
                   m_size,
                   layout,
                   EffectPixels::linearToSrgbTable(),
                   0.0f,
                   float(source.width()) / 2.0f,
                   float(source.height()) / 2.0f};
    if (vignette) {
        const float halfDiagonal = std::hypot(job.centreX, job.centreY);
        const float reach = vignette->radius * halfDiagonal;
        job.vignetteScale = reach > 0.0f ? vignette->intensity / (reach * reach) : 0.0f;
    }
    const CubeRowsFunction rows = cubeRowsFunction(layout, vignette.has_value());
    const CubeBand band{source.constBits(), source.bytesPerLine(), result.bits(), result.bytesPerLine(), source.width()};
    EffectPixels::forRowBands(source.height(), EffectPixels::bandThreadsFor(source.size(), 2), [&](int begin, int end) { rows(job, band, begin, end); });
    return EffectPixels::withPointSizeOf(result, image);
}
