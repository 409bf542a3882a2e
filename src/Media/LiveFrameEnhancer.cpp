#include "LiveFrameEnhancer.h"

#include "Core/DebugLog.h"
#include "EffectPixels.h"
#include "ImageBufferPool.h"

#include <QSize>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <mutex>

// The frame flows through in rows: each input row is decoded to linear light
// and widened (horizontal Lanczos), six widened rows make one doubled row
// (vertical Lanczos), and thirteen doubled rows make one blurred row for the
// unsharp mask, which is then encoded to sRGB. Rings of rows replace
// whole-frame buffers, so the work stays in the processor's caches.

namespace {

typedef float EnhanceVector __attribute__((vector_size(16)));

constexpr int enhanceLanczosTaps = 6;
constexpr int enhanceBlurRadius = 6;   // 3σ for σ = 2
constexpr int enhanceWidenedRing = 8;
constexpr int enhanceDoubledRing = 16;
constexpr float enhanceAmount = 0.7f;

// Lanczos weights (a = 3) of the two output phases of a doubling: output
// pixel 2i samples the input at i − 0.25 from taps i − 3 … i + 2, output
// pixel 2i + 1 at i + 0.25 from taps i − 2 … i + 3.
struct EnhanceLanczos {
    std::array<float, enhanceLanczosTaps> even{};
    std::array<float, enhanceLanczosTaps> odd{};

    EnhanceLanczos() {
        const auto kernel = [](double d) {
            if (d == 0.0) return 1.0;
            if (std::abs(d) >= 3.0) return 0.0;
            const double pd = M_PI * d;
            return 3.0 * std::sin(pd) * std::sin(pd / 3.0) / (pd * pd);
        };
        double evenSum = 0, oddSum = 0;
        for (int k = 0; k < enhanceLanczosTaps; ++k) {
            even[std::size_t(k)] = float(kernel(2.75 - k));   // taps i − 3 + k
            odd[std::size_t(k)] = float(kernel(2.25 - k));    // taps i − 2 + k
            evenSum += even[std::size_t(k)];
            oddSum += odd[std::size_t(k)];
        }
        for (int k = 0; k < enhanceLanczosTaps; ++k) {
            even[std::size_t(k)] = float(even[std::size_t(k)] / evenSum);
            odd[std::size_t(k)] = float(odd[std::size_t(k)] / oddSum);
        }
    }
};

// The Gaussian of σ = 2 over 13 taps, centre first.
struct EnhanceGaussian {
    std::array<float, enhanceBlurRadius + 1> weights{};

    EnhanceGaussian() {
        double sum = 0;
        std::array<double, enhanceBlurRadius + 1> raw{};
        for (int k = 0; k <= enhanceBlurRadius; ++k) {
            raw[std::size_t(k)] = std::exp(-double(k * k) / (2.0 * 4.0));
            sum += k == 0 ? raw[0] : 2.0 * raw[std::size_t(k)];
        }
        for (int k = 0; k <= enhanceBlurRadius; ++k) weights[std::size_t(k)] = float(raw[std::size_t(k)] / sum);
    }
};

const EnhanceLanczos& enhanceLanczos() {
    static const EnhanceLanczos weights;
    return weights;
}

const EnhanceGaussian& enhanceGaussian() {
    static const EnhanceGaussian weights;
    return weights;
}

// Two neighbouring pixels (one 256-bit register where the processor has
// them). They never cross a function boundary, so the ABI note is moot.
#pragma GCC diagnostic ignored "-Wpsabi"
typedef float EnhancePair __attribute__((vector_size(32)));

[[gnu::always_inline]] inline EnhancePair enhanceLoad(const EnhanceVector* at) {
    EnhancePair pair;
    std::memcpy(&pair, at, sizeof pair);
    return pair;
}

[[gnu::always_inline]] inline void enhanceStore(EnhanceVector* at, EnhancePair pair) {
    std::memcpy(at, &pair, sizeof pair);
}

[[gnu::always_inline]] inline EnhancePair enhanceSpread(float first, float second) {
    const EnhanceVector zero = {0, 0, 0, 0};
    return __builtin_shufflevector(zero + first, zero + second, 0, 1, 2, 3, 4, 5, 6, 7);
}

template <bool withAlpha>
struct EnhancePass {
    const QImage& source;
    EffectPixels::PixelLayout layout;
    int inWidth;
    int inHeight;
    int outWidth;
    int outHeight;
    bool doubled;
    const float* linear;
    EnhanceVector* decoded;       // one input row, padded by 3 pixels on both sides
    EnhanceVector* widened;       // enhanceWidenedRing rows of outWidth
    EnhanceVector* doubledRows;   // enhanceDoubledRing rows of outWidth
    EnhanceVector* column;        // one vertically blurred row, padded by enhanceBlurRadius
    int widenedReady = -1;        // last input row widened
    int doubledReady = -1;        // last output row made

    EnhanceVector* widenedRow(int inputRow) { return widened + std::size_t(inputRow % enhanceWidenedRing) * outWidth; }
    EnhanceVector* doubledRow(int outputRow) {
        return doubledRows + std::size_t(outputRow % enhanceDoubledRing) * outWidth;
    }

    // Input row `y` as premultiplied linear light, edges repeated 3 pixels out.
    [[gnu::always_inline]] void decode(int y, EnhanceVector* out) {
        const std::uint8_t* in = source.constScanLine(y);
        const int r = layout.r, g = layout.g, b = layout.b, a = layout.a;
        const bool premultiplied = layout.premultiplied;
        const float* const table = linear;
        for (int x = 0; x < inWidth; ++x) {
            const std::uint8_t* p = in + 4 * x;
            if constexpr (withAlpha) {
                const std::uint8_t alpha = p[a];
                std::uint8_t red = p[r], green = p[g], blue = p[b];
                if (premultiplied && alpha != 255) {
                    red = EffectPixels::unpremultiplied(red, alpha);
                    green = EffectPixels::unpremultiplied(green, alpha);
                    blue = EffectPixels::unpremultiplied(blue, alpha);
                }
                const float opacity = float(alpha) / 255.0f;
                out[x + 3] = EnhanceVector{table[red] * opacity, table[green] * opacity, table[blue] * opacity, opacity};
            } else {
                out[x + 3] = EnhanceVector{table[p[r]], table[p[g]], table[p[b]], 1.0f};
            }
        }
        for (int k = 0; k < 3; ++k) {
            out[k] = out[3];
            out[inWidth + 3 + k] = out[inWidth + 2];
        }
    }

    // Input row `y` decoded and doubled across: output pixels 2i and 2i + 1
    // come from one pass over the six taps, as a pair.
    [[gnu::always_inline]] void widen(int y) {
        EnhanceVector* row = widenedRow(y);
        decode(y, decoded);
        const EnhanceLanczos& lanczos = enhanceLanczos();
        EnhancePair weights[enhanceLanczosTaps];
        for (int k = 0; k < enhanceLanczosTaps; ++k)
            weights[k] = enhanceSpread(lanczos.even[std::size_t(k)], lanczos.odd[std::size_t(k)]);
        for (int i = 0; i < inWidth; ++i) {
            const EnhanceVector* taps = decoded + i;   // taps[k] is input i − 3 + k
            EnhancePair sum = enhanceLoad(taps) * weights[0];
            for (int k = 1; k < enhanceLanczosTaps; ++k) sum += enhanceLoad(taps + k) * weights[k];
            enhanceStore(row + 2 * i, sum);
        }
    }

    [[gnu::always_inline]] const EnhanceVector* widenedAt(int y) {
        y = std::clamp(y, 0, inHeight - 1);
        while (widenedReady < y) widen(++widenedReady);
        return widenedRow(y);
    }

    // Makes output rows up to `y` (clamped) and gives row `y`.
    [[gnu::always_inline]] const EnhanceVector* doubledAt(int y) {
        y = std::clamp(y, 0, outHeight - 1);
        while (doubledReady < y) {
            const int target = ++doubledReady;
            EnhanceVector* out = doubledRow(target);
            if (!doubled) {
                // Without doubling the "doubled" row is the decoded input row.
                decode(target, decoded);
                std::copy(decoded + 3, decoded + 3 + inWidth, out);
                continue;
            }
            const int i = target / 2;
            const bool odd = target % 2 == 1;
            const EnhanceLanczos& lanczos = enhanceLanczos();
            const auto& weights = odd ? lanczos.odd : lanczos.even;
            const int firstTap = odd ? i - 2 : i - 3;
            const EnhanceVector* rows[enhanceLanczosTaps];
            for (int k = 0; k < enhanceLanczosTaps; ++k) rows[k] = widenedAt(firstTap + k);
            for (int x = 0; x < outWidth; x += 2) {   // doubled rows are even in width
                EnhancePair sum = enhanceLoad(rows[0] + x) * weights[0];
                for (int k = 1; k < enhanceLanczosTaps; ++k) sum += enhanceLoad(rows[k] + x) * weights[std::size_t(k)];
                enhanceStore(out + x, sum);
            }
        }
        return doubledRow(y);
    }

    // One finished pixel: the sharpened value encoded to sRGB bytes, as a
    // word in RGBA byte order.
    [[gnu::always_inline]] static std::uint32_t encodePixel(EnhanceVector value, const std::uint8_t* encode) {
        const EnhanceVector zero = {0, 0, 0, 0};
        const EnhanceVector top = zero + float(EffectPixels::encodeSteps - 1);
        std::uint8_t bytes[4];
        if constexpr (withAlpha) {
            const float a = std::clamp(value[3], 0.0f, 1.0f);
            if (a <= 0.0f) return 0;
            value = value / a;
            const std::uint8_t alpha = std::uint8_t(std::lround(a * 255.0f));
            EnhanceVector scaled = value * float(EffectPixels::encodeSteps - 1) + 0.5f;
            scaled = scaled > zero ? scaled : zero;
            scaled = scaled < top ? scaled : top;
            bytes[0] = EffectPixels::premultiplied(encode[int(scaled[0])], alpha);
            bytes[1] = EffectPixels::premultiplied(encode[int(scaled[1])], alpha);
            bytes[2] = EffectPixels::premultiplied(encode[int(scaled[2])], alpha);
            bytes[3] = alpha;
        } else {
            EnhanceVector scaled = value * float(EffectPixels::encodeSteps - 1) + 0.5f;
            scaled = scaled > zero ? scaled : zero;
            scaled = scaled < top ? scaled : top;
            bytes[0] = encode[int(scaled[0])];
            bytes[1] = encode[int(scaled[1])];
            bytes[2] = encode[int(scaled[2])];
            bytes[3] = 255;
        }
        std::uint32_t word;
        std::memcpy(&word, bytes, 4);
        return word;
    }

    [[gnu::always_inline]] void sharpenRow(int y, std::uint8_t* target) {
        const EnhanceGaussian& gaussian = enhanceGaussian();
        float weights[enhanceBlurRadius + 1];
        for (int k = 0; k <= enhanceBlurRadius; ++k) weights[k] = gaussian.weights[std::size_t(k)];
        const EnhanceVector* rows[2 * enhanceBlurRadius + 1];
        // Rows below first, so the ring never drops a row still needed.
        for (int k = 2 * enhanceBlurRadius; k >= 0; --k) rows[k] = doubledAt(y + k - enhanceBlurRadius);
        const int width = outWidth;
        const int pairs = width / 2 * 2;
        EnhanceVector* blurred = column + enhanceBlurRadius;
        for (int x = 0; x < pairs; x += 2) {
            EnhancePair sum = enhanceLoad(rows[enhanceBlurRadius] + x) * weights[0];
            for (int k = 1; k <= enhanceBlurRadius; ++k)
                sum += (enhanceLoad(rows[enhanceBlurRadius - k] + x) + enhanceLoad(rows[enhanceBlurRadius + k] + x)) *
                       weights[k];
            enhanceStore(blurred + x, sum);
        }
        for (int x = pairs; x < width; ++x) {
            EnhanceVector sum = rows[enhanceBlurRadius][x] * weights[0];
            for (int k = 1; k <= enhanceBlurRadius; ++k)
                sum += (rows[enhanceBlurRadius - k][x] + rows[enhanceBlurRadius + k][x]) * weights[k];
            blurred[x] = sum;
        }
        for (int k = 1; k <= enhanceBlurRadius; ++k) {
            blurred[-k] = blurred[0];
            blurred[width - 1 + k] = blurred[width - 1];
        }
        const EnhanceVector* sharp = rows[enhanceBlurRadius];
        const std::uint8_t* encode = EffectPixels::linearToSrgbTable();
        for (int x = 0; x < pairs; x += 2) {
            EnhancePair blur = enhanceLoad(blurred + x) * weights[0];
            for (int k = 1; k <= enhanceBlurRadius; ++k)
                blur += (enhanceLoad(blurred + x - k) + enhanceLoad(blurred + x + k)) * weights[k];
            const EnhancePair original = enhanceLoad(sharp + x);
            const EnhancePair value = original + (original - blur) * enhanceAmount;
            const std::uint32_t words[2] = {
                encodePixel(__builtin_shufflevector(value, value, 0, 1, 2, 3), encode),
                encodePixel(__builtin_shufflevector(value, value, 4, 5, 6, 7), encode),
            };
            std::memcpy(target + 4 * x, words, 8);
        }
        for (int x = pairs; x < width; ++x) {
            EnhanceVector blur = blurred[x] * weights[0];
            for (int k = 1; k <= enhanceBlurRadius; ++k) blur += (blurred[x - k] + blurred[x + k]) * weights[k];
            const std::uint32_t word = encodePixel(sharp[x] + (sharp[x] - blur) * enhanceAmount, encode);
            std::memcpy(target + 4 * x, &word, 4);
        }
    }

    [[gnu::always_inline]] void run(QImage& output) {
        std::uint8_t* bits = output.bits();
        const qsizetype stride = output.bytesPerLine();
        for (int y = 0; y < outHeight; ++y) sharpenRow(y, bits + y * stride);
    }
};

template <bool withAlpha>
void enhanceRun(EnhancePass<withAlpha>& pass, QImage& output) {
    pass.run(output);
}

#if defined(__x86_64__)
// The same pass for processors with AVX2 and FMA: pixel pairs fill 256-bit
// registers and the multiply-adds fuse.
template <bool withAlpha>
[[gnu::target("avx2,fma")]] void enhanceRunAvx2(EnhancePass<withAlpha>& pass, QImage& output) {
    pass.run(output);
}

bool enhanceHasAvx2() {
    static const bool supported = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    return supported;
}
#endif

template <bool withAlpha>
QImage enhanceFrame(const QImage& source, const EffectPixels::PixelLayout& layout) {
    const bool doubled = source.width() < LiveFrameEnhancer::upscaleBelowWidth;
    const int outWidth = doubled ? 2 * source.width() : source.width();
    const int outHeight = doubled ? 2 * source.height() : source.height();
    QImage output = ImageBufferPool::image(QSize(outWidth, outHeight), QImage::Format_RGBA8888_Premultiplied);
    if (output.isNull()) return output;

    const std::size_t decodedCount = std::size_t(source.width()) + 6;
    const std::size_t ringCount = std::size_t(enhanceWidenedRing + enhanceDoubledRing) * std::size_t(outWidth);
    const std::size_t columnCount = std::size_t(outWidth) + 2 * enhanceBlurRadius;
    const ImageBufferPool::Block block((decodedCount + ringCount + columnCount) * sizeof(EnhanceVector));
    if (!block.data()) return {};
    auto* memory = reinterpret_cast<EnhanceVector*>(block.data());

    EnhancePass<withAlpha> pass{source,
                                layout,
                                source.width(),
                                source.height(),
                                outWidth,
                                outHeight,
                                doubled,
                                EffectPixels::srgbToLinearTable(),
                                memory,
                                memory + decodedCount,
                                memory + decodedCount + std::size_t(enhanceWidenedRing) * std::size_t(outWidth),
                                memory + decodedCount + ringCount};
#if defined(__x86_64__)
    if (enhanceHasAvx2()) {
        enhanceRunAvx2(pass, output);
        return output;
    }
#endif
    enhanceRun(pass, output);
    return output;
}

std::mutex enhanceLogLock;
QSize enhanceLastLoggedSize(0, 0);

}  // namespace

QImage LiveFrameEnhancer::enhanceNow(const QImage& frame) {
    if (frame.isNull()) return frame;
    const QImage source = EffectPixels::workingImage(frame);
    const EffectPixels::PixelLayout layout = *EffectPixels::layoutOf(source.format());
    const QImage result = layout.hasAlpha ? enhanceFrame<true>(source, layout) : enhanceFrame<false>(source, layout);
    return result.isNull() ? frame : result;
}

QCoro::Task<QImage> LiveFrameEnhancer::enhance(QImage frame) {
    // The future is a named local: g++ 12 destroys a lambda that is a
    // temporary of a co_await expression twice, dropping the frame's share
    // of its pixels once too often.
    QFuture<QImage> enhanced = QtConcurrent::run(QThreadPool::globalInstance(), [frame] { return enhanceNow(frame); });
    co_return co_await enhanced;
}

void LiveFrameEnhancer::logSizeIfChanged(const QImage& frame) {
    if (frame.isNull()) return;
    {
        std::lock_guard lock(enhanceLogLock);
        if (frame.size() == enhanceLastLoggedSize) return;
        enhanceLastLoggedSize = frame.size();
    }
    DebugLog::log(QStringLiteral("DEBUG: DSLR live view frame is %1x%2 px").arg(frame.width()).arg(frame.height()));
}
