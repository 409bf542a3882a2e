/*
 * Supplies the conversion tables, channel offsets and row splitting that pixel loops build on. The
 * two tables are filled from the transfer functions on first use and then only read, so threads
 * can share them. For an image that is not null, workingImage returns a format that layoutOf
 * recognises, so its offsets can then be used for direct access to the bytes.
 */
#include "EffectPixels.h"

#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

namespace EffectPixels {

// The curve is a straight line near black and a power above it. The pieces meet at the threshold:
// 0.04045 / 12.92 is about 0.0031308, the limit linearToSrgb tests.
float srgbToLinear(float encoded) {
    if (encoded <= 0.04045f) return encoded / 12.92f;
    return std::pow((encoded + 0.055f) / 1.055f, 2.4f);
}

float linearToSrgb(float linear) {
    if (linear <= 0.0031308f) return linear * 12.92f;
    return 1.055f * std::pow(linear, 1.0f / 2.4f) - 0.055f;
}

const float* srgbToLinearTable() {
    static const std::vector<float> table = [] {
        std::vector<float> values(256);
        for (int i = 0; i < 256; ++i) values[std::size_t(i)] = srgbToLinear(float(i) / 255.0f);
        return values;
    }();
    // The vector is static and never resized, so the pointer stays valid for callers to keep.
    return table.data();
}

const std::uint8_t* linearToSrgbTable() {
    static const std::vector<std::uint8_t> table = [] {
        std::vector<std::uint8_t> values(encodeSteps);
        for (int i = 0; i < encodeSteps; ++i) {
            // Entry i stands for i / 16383, the scale encodeIndex uses, so the last entry is
            // exactly 1 and becomes 255.
            const float encoded = linearToSrgb(float(i) / float(encodeSteps - 1));
            values[std::size_t(i)] = std::uint8_t(std::lround(std::clamp(encoded, 0.0f, 1.0f) * 255.0f));
        }
        return values;
    }();
    return table.data();
}

std::optional<PixelLayout> layoutOf(QImage::Format format) {
    // QImage's 0xAARRGGBB formats are words: their byte order follows the CPU.
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    constexpr PixelLayout word{2, 1, 0, 3};
#else
    constexpr PixelLayout word{1, 2, 3, 0};
#endif
    constexpr PixelLayout bytes{0, 1, 2, 3};
    PixelLayout layout;
    switch (format) {
    case QImage::Format_RGB32:
        // hasAlpha stays false here, so linearPixelOf ignores the fourth byte and takes the pixel
        // as opaque.
        return word;
    case QImage::Format_ARGB32:
        layout = word;
        layout.hasAlpha = true;
        return layout;
    case QImage::Format_ARGB32_Premultiplied:
        layout = word;
        layout.hasAlpha = layout.premultiplied = true;
        return layout;
    case QImage::Format_RGBX8888:
        return bytes;
    case QImage::Format_RGBA8888:
        layout = bytes;
        layout.hasAlpha = true;
        return layout;
    case QImage::Format_RGBA8888_Premultiplied:
        layout = bytes;
        layout.hasAlpha = layout.premultiplied = true;
        return layout;
    default:
        return std::nullopt;
    }
}

QImage workingImage(const QImage& image) {
    // Returning the image shares its pixels, so no copy is made until someone writes to it.
    if (image.isNull() || layoutOf(image.format())) return image;
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                         : QImage::Format_RGB32);
}

void forRowBands(int rows, int threads, const std::function<void(int, int)>& work) {
    if (rows <= 0) return;
    // At most one band per row, so no band is empty; zero or negative counts become 1.
    threads = std::clamp(threads, 1, rows);
    std::vector<std::thread> helpers;
    helpers.reserve(std::size_t(threads - 1));
    for (int band = 1; band < threads; ++band) {
        // Each band begins where the one before ends. Ten rows over three threads give 0–3, 3–6
        // and 6–10. The product is 64-bit so that it cannot overflow.
        const int begin = int(qint64(rows) * band / threads);
        const int end = int(qint64(rows) * (band + 1) / threads);
        // `work` is captured by reference, which holds because the helpers are joined before this
        // function returns.
        helpers.emplace_back([&work, begin, end] { work(begin, end); });
    }
    work(0, int(qint64(rows) / threads));
    for (std::thread& helper : helpers) helper.join();
}

QImage withPointSizeOf(QImage result, const QImage& source) {
    if (!result.isNull() && result.devicePixelRatio() != source.devicePixelRatio())
        result.setDevicePixelRatio(source.devicePixelRatio());
    return result;
}

}  // namespace EffectPixels
