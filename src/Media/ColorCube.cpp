#include "ColorCube.h"

#include "EffectPixels.h"
#include "ImageBufferPool.h"

#include <cmath>
#include <cstdint>
#include <cstring>

using EffectPixels::PixelLayout;

// Per channel and input byte: the offset of the table cell below the value
// (already multiplied by the channel's stride) and the fraction towards the
// next cell. The top byte uses the last cell with fraction 1, so the next
// cell always exists.
struct ColorCube::Axis {
    struct Step {
        std::int32_t offset;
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
    const std::int32_t strides[3] = {1, size, size * size};
    for (int channel = 0; channel < 3; ++channel) {
        for (int value = 0; value < 256; ++value) {
            const float position = linear[value] * float(size - 1);
            int cell = int(position);
            if (cell > size - 2) cell = size - 2;
            axes->steps[channel][value] = {cell * strides[channel], position - float(cell)};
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

// Bit position of byte `index` within a pixel read as one native word.
int cubeShift(int index) {
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    return 8 * index;
#else
    return 8 * (3 - index);
#endif
}

// The pixel byte orders the rows are compiled for: any (shifts read from the
// layout), QImage's 32-bit words on a little-endian processor (blue, green,
// red, alpha in memory) and RGBA bytes.
enum CubeOrder { cubeAnyOrder, cubeWordOrder, cubeByteOrder };

template <bool withVignette, bool withAlpha, int order>
[[gnu::always_inline]] inline void cubeRow(const CubeRowJob& job, const std::uint8_t* source, std::uint8_t* target,
                                           int width, int row) {
    // Everything the loop reads goes into locals first: the byte stores
    // below could otherwise alias the job and force reloads.
    const int shiftR = order == cubeWordOrder ? 16 : order == cubeByteOrder ? 0 : cubeShift(job.layout.r);
    const int shiftG = order == cubeAnyOrder ? cubeShift(job.layout.g) : 8;
    const int shiftB = order == cubeWordOrder ? 0 : order == cubeByteOrder ? 16 : cubeShift(job.layout.b);
    const int shiftA = order == cubeAnyOrder ? cubeShift(job.layout.a) : 24;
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
    for (int x = 0; x < width; ++x) {
        std::uint32_t pixel;
        std::memcpy(&pixel, source + 4 * x, 4);
        unsigned r = (pixel >> shiftR) & 255u;
        unsigned g = (pixel >> shiftG) & 255u;
        unsigned b = (pixel >> shiftB) & 255u;
        unsigned alpha = 255;
        if constexpr (withAlpha) {
            alpha = (pixel >> shiftA) & 255u;
            if (alpha == 0 && premultiplied) {
                const std::uint32_t clear = 0;
                std::memcpy(target + 4 * x, &clear, 4);
                continue;
            }
            if (alpha != 255 && premultiplied) {
                r = EffectPixels::unpremultiplied(std::uint8_t(r), std::uint8_t(alpha));
                g = EffectPixels::unpremultiplied(std::uint8_t(g), std::uint8_t(alpha));
                b = EffectPixels::unpremultiplied(std::uint8_t(b), std::uint8_t(alpha));
            }
        }
        const ColorCube::Axis::Step sr = stepsR[r];
        const ColorCube::Axis::Step sg = stepsG[g];
        const ColorCube::Axis::Step sb = stepsB[b];
        // Each load takes two neighbouring entries, red index i and i + 1:
        // green and blue are interpolated on both at once, red last.
        const float* c = reinterpret_cast<const float*>(table + (sr.offset + sg.offset + sb.offset));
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
        unsigned outR = encode[index[0]];
        unsigned outG = encode[index[1]];
        unsigned outB = encode[index[2]];
        if constexpr (withAlpha) {
            if (alpha != 255 && premultiplied) {
                outR = EffectPixels::premultiplied(std::uint8_t(outR), std::uint8_t(alpha));
                outG = EffectPixels::premultiplied(std::uint8_t(outG), std::uint8_t(alpha));
                outB = EffectPixels::premultiplied(std::uint8_t(outB), std::uint8_t(alpha));
            }
        }
        const std::uint32_t result = (outR << shiftR) | (outG << shiftG) | (outB << shiftB) | (alpha << shiftA);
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
                                                band.target + y * band.targetStride, band.width, y);
}

#if defined(__x86_64__)
// The same rows compiled for processors with AVX2 and FMA (most since 2013):
// two entries share each 256-bit operation and the multiply-adds fuse.
template <bool withVignette, bool withAlpha, int order>
[[gnu::target("avx2,fma")]] void cubeRowsAvx2(const CubeRowJob& job, const CubeBand& band, int begin, int end) {
    for (int y = begin; y < end; ++y)
        cubeRow<withVignette, withAlpha, order>(job, band.source + y * band.sourceStride,
                                               band.target + y * band.targetStride, band.width, y);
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
    EffectPixels::forRowBands(source.height(), 2, [&](int begin, int end) { rows(job, band, begin, end); });
    return EffectPixels::withPointSizeOf(result, image);
}
