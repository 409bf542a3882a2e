#include "ColorCube.h"

#include "EffectPixels.h"
#include "PixelBufferPool.h"

#include <cmath>
#include <cstdint>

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

template <bool withVignette, bool withAlpha>
void cubeRow(const CubeRowJob& job, const std::uint8_t* source, std::uint8_t* target, int width, int row) {
    const PixelLayout& layout = job.layout;
    const int strideG = job.size;
    const int strideB = job.size * job.size;
    const auto& stepsR = job.axes->steps[0];
    const auto& stepsG = job.axes->steps[1];
    const auto& stepsB = job.axes->steps[2];
    const CubeVector zero = {0, 0, 0, 0};
    const CubeVector top = zero + float(EffectPixels::encodeSteps - 1);
    const float dy = float(row) + 0.5f - job.centreY;
    const float dy2 = dy * dy;
    for (int x = 0; x < width; ++x) {
        const std::uint8_t* in = source + 4 * x;
        std::uint8_t* out = target + 4 * x;
        std::uint8_t r = in[layout.r];
        std::uint8_t g = in[layout.g];
        std::uint8_t b = in[layout.b];
        std::uint8_t alpha = 255;
        if constexpr (withAlpha) {
            alpha = in[layout.a];
            if (alpha == 0 && layout.premultiplied) {
                out[layout.r] = out[layout.g] = out[layout.b] = out[layout.a] = 0;
                continue;
            }
            if (alpha != 255 && layout.premultiplied) {
                r = EffectPixels::unpremultiplied(r, alpha);
                g = EffectPixels::unpremultiplied(g, alpha);
                b = EffectPixels::unpremultiplied(b, alpha);
            }
        }
        const auto& sr = stepsR[r];
        const auto& sg = stepsG[g];
        const auto& sb = stepsB[b];
        const CubeVector* c = job.table + (sr.offset + sg.offset + sb.offset);
        const float fr = sr.fraction;
        const CubeVector c00 = c[0] + (c[1] - c[0]) * fr;
        const CubeVector c10 = c[strideG] + (c[strideG + 1] - c[strideG]) * fr;
        const CubeVector c01 = c[strideB] + (c[strideB + 1] - c[strideB]) * fr;
        const CubeVector c11 = c[strideB + strideG] + (c[strideB + strideG + 1] - c[strideB + strideG]) * fr;
        const CubeVector c0 = c00 + (c10 - c00) * sg.fraction;
        const CubeVector c1 = c01 + (c11 - c01) * sg.fraction;
        CubeVector colour = c0 + (c1 - c0) * sb.fraction;
        if constexpr (withVignette) {
            const float dx = float(x) + 0.5f - job.centreX;
            float factor = 1.0f - job.vignetteScale * (dx * dx + dy2);
            if (factor < 0.0f) factor = 0.0f;
            colour *= factor;
        }
        // Scale to the encode table; NaN and negatives go to 0, large values
        // to the top (each comparison fails for NaN).
        CubeVector scaled = colour * float(EffectPixels::encodeSteps - 1) + 0.5f;
        scaled = scaled > zero ? scaled : zero;
        scaled = scaled < top ? scaled : top;
        const CubeIndexVector index = __builtin_convertvector(scaled, CubeIndexVector);
        std::uint8_t outR = job.encode[index[0]];
        std::uint8_t outG = job.encode[index[1]];
        std::uint8_t outB = job.encode[index[2]];
        if constexpr (withAlpha) {
            if (alpha != 255 && layout.premultiplied) {
                outR = EffectPixels::premultiplied(outR, alpha);
                outG = EffectPixels::premultiplied(outG, alpha);
                outB = EffectPixels::premultiplied(outB, alpha);
            }
        }
        out[layout.r] = outR;
        out[layout.g] = outG;
        out[layout.b] = outB;
        out[layout.a] = alpha;
    }
}

using CubeRowFunction = void (*)(const CubeRowJob&, const std::uint8_t*, std::uint8_t*, int, int);

CubeRowFunction cubeRowFunction(bool vignette, bool alpha) {
    if (vignette) return alpha ? cubeRow<true, true> : cubeRow<true, false>;
    return alpha ? cubeRow<false, true> : cubeRow<false, false>;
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
    QImage result = PixelBufferPool::image(source.size(), source.format());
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
    const CubeRowFunction row = cubeRowFunction(vignette.has_value(), layout.hasAlpha);
    const int width = source.width();
    const qsizetype sourceStride = source.bytesPerLine();
    const qsizetype targetStride = result.bytesPerLine();
    const std::uint8_t* sourceBits = source.constBits();
    std::uint8_t* targetBits = result.bits();
    EffectPixels::forRowBands(source.height(), 2, [&](int begin, int end) {
        for (int y = begin; y < end; ++y)
            row(job, sourceBits + y * sourceStride, targetBits + y * targetStride, width, y);
    });
    return EffectPixels::withPointSizeOf(result, image);
}
