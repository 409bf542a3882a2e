#include "LiveFrameEnhancer.h"

#include "Core/DebugLog.h"
#include "EffectPixels.h"
#include "PixelBufferPool.h"

#include <QSize>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>

#include <array>
#include <cmath>
#include <cstdint>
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
    // Rows, each padded by enhanceBlurRadius pixels on both sides.
    EnhanceVector* decoded;    // one input row (padded by 3)
    EnhanceVector* widened;    // enhanceWidenedRing rows of outWidth
    EnhanceVector* doubledRows;   // enhanceDoubledRing rows of outWidth
    EnhanceVector* column;     // one vertically blurred row, padded
    int widenedReady = -1;     // last input row widened
    int doubledReady = -1;     // last output row made

    EnhanceVector* widenedRow(int inputRow) { return widened + std::size_t(inputRow % enhanceWidenedRing) * outWidth; }
    EnhanceVector* doubledRow(int outputRow) {
        return doubledRows + std::size_t(outputRow % enhanceDoubledRing) * outWidth;
    }

    // Input row `y` as premultiplied linear light, edges repeated 3 pixels out.
    void decode(int y, EnhanceVector* out) {
        const std::uint8_t* in = source.constScanLine(y);
        for (int x = 0; x < inWidth; ++x) {
            const std::uint8_t* p = in + 4 * x;
            if constexpr (withAlpha) {
                const std::uint8_t alpha = p[layout.a];
                std::uint8_t r = p[layout.r], g = p[layout.g], b = p[layout.b];
                if (layout.premultiplied && alpha != 255) {
                    r = EffectPixels::unpremultiplied(r, alpha);
                    g = EffectPixels::unpremultiplied(g, alpha);
                    b = EffectPixels::unpremultiplied(b, alpha);
                }
                const float a = float(alpha) / 255.0f;
                out[x + 3] = EnhanceVector{linear[r] * a, linear[g] * a, linear[b] * a, a};
            } else {
                out[x + 3] = EnhanceVector{linear[p[layout.r]], linear[p[layout.g]], linear[p[layout.b]], 1.0f};
            }
        }
        for (int k = 0; k < 3; ++k) {
            out[k] = out[3];
            out[inWidth + 3 + k] = out[inWidth + 2];
        }
    }

    void widen(int y) {
        EnhanceVector* row = widenedRow(y);
        decode(y, decoded);
        const EnhanceLanczos& lanczos = enhanceLanczos();
        for (int i = 0; i < inWidth; ++i) {
            const EnhanceVector* taps = decoded + i;   // padded: taps[k] is input i − 3 + k
            EnhanceVector even = taps[0] * lanczos.even[0];
            EnhanceVector odd = taps[1] * lanczos.odd[0];
            for (int k = 1; k < enhanceLanczosTaps; ++k) {
                even += taps[k] * lanczos.even[std::size_t(k)];
                odd += taps[k + 1] * lanczos.odd[std::size_t(k)];
            }
            row[2 * i] = even;
            row[2 * i + 1] = odd;
        }
    }

    const EnhanceVector* widenedAt(int y) {
        y = std::clamp(y, 0, inHeight - 1);
        while (widenedReady < y) widen(++widenedReady);
        return widenedRow(y);
    }

    // Makes output rows up to `y` (clamped) and gives row `y`.
    const EnhanceVector* doubledAt(int y) {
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
            for (int x = 0; x < outWidth; ++x) {
                EnhanceVector sum = rows[0][x] * weights[0];
                for (int k = 1; k < enhanceLanczosTaps; ++k) sum += rows[k][x] * weights[std::size_t(k)];
                out[x] = sum;
            }
        }
        return doubledRow(y);
    }

    void sharpenRow(int y, std::uint8_t* target) {
        const EnhanceGaussian& gaussian = enhanceGaussian();
        const EnhanceVector* rows[2 * enhanceBlurRadius + 1];
        // Rows below first, so the ring never drops a row still needed.
        for (int k = 2 * enhanceBlurRadius; k >= 0; --k) rows[k] = doubledAt(y + k - enhanceBlurRadius);
        EnhanceVector* blurred = column + enhanceBlurRadius;
        for (int x = 0; x < outWidth; ++x) {
            EnhanceVector sum = rows[enhanceBlurRadius][x] * gaussian.weights[0];
            for (int k = 1; k <= enhanceBlurRadius; ++k)
                sum += (rows[enhanceBlurRadius - k][x] + rows[enhanceBlurRadius + k][x]) * gaussian.weights[std::size_t(k)];
            blurred[x] = sum;
        }
        for (int k = 1; k <= enhanceBlurRadius; ++k) {
            blurred[-k] = blurred[0];
            blurred[outWidth - 1 + k] = blurred[outWidth - 1];
        }
        const EnhanceVector* sharp = rows[enhanceBlurRadius];
        const std::uint8_t* encode = EffectPixels::linearToSrgbTable();
        const EnhanceVector zero = {0, 0, 0, 0};
        const EnhanceVector top = zero + float(EffectPixels::encodeSteps - 1);
        for (int x = 0; x < outWidth; ++x) {
            EnhanceVector blur = blurred[x] * gaussian.weights[0];
            for (int k = 1; k <= enhanceBlurRadius; ++k)
                blur += (blurred[x - k] + blurred[x + k]) * gaussian.weights[std::size_t(k)];
            EnhanceVector value = sharp[x] + (sharp[x] - blur) * enhanceAmount;
            std::uint8_t* out = target + 4 * x;
            if constexpr (withAlpha) {
                float a = std::clamp(value[3], 0.0f, 1.0f);
                if (a <= 0.0f) {
                    out[0] = out[1] = out[2] = out[3] = 0;
                    continue;
                }
                value = value / a;
                const std::uint8_t alpha = std::uint8_t(std::lround(a * 255.0f));
                value[3] = 0;
                EnhanceVector scaled = value * float(EffectPixels::encodeSteps - 1) + 0.5f;
                scaled = scaled > zero ? scaled : zero;
                scaled = scaled < top ? scaled : top;
                out[0] = EffectPixels::premultiplied(encode[int(scaled[0])], alpha);
                out[1] = EffectPixels::premultiplied(encode[int(scaled[1])], alpha);
                out[2] = EffectPixels::premultiplied(encode[int(scaled[2])], alpha);
                out[3] = alpha;
            } else {
                EnhanceVector scaled = value * float(EffectPixels::encodeSteps - 1) + 0.5f;
                scaled = scaled > zero ? scaled : zero;
                scaled = scaled < top ? scaled : top;
                out[0] = encode[int(scaled[0])];
                out[1] = encode[int(scaled[1])];
                out[2] = encode[int(scaled[2])];
                out[3] = 255;
            }
        }
    }

    void run(QImage& output) {
        std::uint8_t* bits = output.bits();
        const qsizetype stride = output.bytesPerLine();
        for (int y = 0; y < outHeight; ++y) sharpenRow(y, bits + y * stride);
    }
};

template <bool withAlpha>
QImage enhanceFrame(const QImage& source, const EffectPixels::PixelLayout& layout) {
    const bool doubled = source.width() < LiveFrameEnhancer::upscaleBelowWidth;
    const int outWidth = doubled ? 2 * source.width() : source.width();
    const int outHeight = doubled ? 2 * source.height() : source.height();
    QImage output = PixelBufferPool::image(QSize(outWidth, outHeight), QImage::Format_RGBA8888_Premultiplied);
    if (output.isNull()) return output;

    const std::size_t decodedCount = std::size_t(source.width()) + 6;
    const std::size_t ringCount = std::size_t(enhanceWidenedRing + enhanceDoubledRing) * std::size_t(outWidth);
    const std::size_t columnCount = std::size_t(outWidth) + 2 * enhanceBlurRadius;
    const PixelBufferPool::Block block((decodedCount + ringCount + columnCount) * sizeof(EnhanceVector));
    if (!block.data()) return {};
    EnhanceVector* memory = block.as<EnhanceVector>();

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
    pass.run(output);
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
    co_return co_await QtConcurrent::run(QThreadPool::globalInstance(), [frame] { return enhanceNow(frame); });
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
