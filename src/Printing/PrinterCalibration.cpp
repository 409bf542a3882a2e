/*
 * Adjusts a picture to a printer's calibration and converts calibrations to and from JSON. The
 * apply method corrects colour first and then redraws the result, scaled and shifted, on a white
 * page of the same pixel size. Colour work runs in linear light over float planes: decode, levels
 * and vibrance, gains, an optional blur for sharpening, then one conversion back to bytes. The
 * planes belong to the calling thread and are reused between calls, while row bands share the work
 * among several threads.
 */
#include "PrinterCalibration.h"

#include "Core/Json.h"
#include "Media/EffectPixels.h"
#include "Media/ImageBufferPool.h"

#include <QJsonDocument>
#include <QPainter>
#include <QThread>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace PrintCanvas {

// Returns a null image for an empty or oversized request, which callers must test for. The sides
// are checked before they are multiplied, so an absurd width or height is refused without forming
// the product, and the casts to int see only bounded values.
QImage make(qint64 width, qint64 height) {
    if (width <= 0 || height <= 0 || width > maximumPixels || height > maximumPixels ||
        width * height > maximumPixels) {
        return {};
    }
    return ImageBufferPool::image(QSize(int(width), int(height)), QImage::Format_ARGB32_Premultiplied);
}

}  // namespace PrintCanvas

namespace {

// A missing or null member takes the fallback, but one of another type, such as the text "90",
// throws instead of being converted.
double calibrationNumber(const QJsonObject& object, const QString& key, double fallback) {
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull()) return fallback;
    if (!value.isDouble()) throw DecodingError(key, QStringLiteral("expected a number"));
    return value.toDouble();
}

// Scratch planes of the colour path, kept per thread: linear RGB
// interleaved, luminance and its blur.
struct CalibrationScratch {
    std::vector<float> rgb;
    std::vector<float> luminance;
    std::vector<float> blurred;
};
// Each calling thread gets its own scratch, so pictures can be corrected on several threads at
// once. The returned reference must be taken before the row bands start: a call from inside a band
// could yield another thread's planes.
CalibrationScratch& calibrationScratch() {
    thread_local CalibrationScratch scratch;
    return scratch;
}

// One thread per 256 full rows, at least 1 and at most 4 or the machine's thread count if lower:
// 400 rows use 1 thread, 1800 rows give 7 and are capped.
int calibrationThreads(int rows) { return std::clamp(rows / 256, 1, std::min(4, QThread::idealThreadCount())); }

}  // namespace

// Tells apply whether the colour pass is needed at all; scale and offsets do not count.
bool PrinterCalibration::hasColourAdjustments() const {
    return warmth != 0 || brightness != 0 || sharpness != 0 || autoCorrect;
}

// Scale and offsets keep their values.
void PrinterCalibration::resetColour() {
    warmth = 0;
    brightness = 0;
    sharpness = 0;
    autoCorrect = false;
}

// Missing members mean no change: 100 for the scale, 0 for the other numbers. The first member of
// a wrong type throws DecodingError, so no partly read calibration is returned.
PrinterCalibration PrinterCalibration::fromJson(const QJsonObject& object) {
    PrinterCalibration calibration;
    calibration.scale = calibrationNumber(object, QStringLiteral("scale"), 100);
    calibration.horizontalOffset = calibrationNumber(object, QStringLiteral("horizontalOffset"), 0);
    calibration.verticalOffset = calibrationNumber(object, QStringLiteral("verticalOffset"), 0);
    calibration.warmth = calibrationNumber(object, QStringLiteral("warmth"), 0);
    calibration.brightness = calibrationNumber(object, QStringLiteral("brightness"), 0);
    calibration.sharpness = calibrationNumber(object, QStringLiteral("sharpness"), 0);
    const QJsonValue autoCorrect = object.value(QStringLiteral("autoCorrect"));
    if (!autoCorrect.isUndefined() && !autoCorrect.isNull()) {
        if (!autoCorrect.isBool()) throw DecodingError(QStringLiteral("autoCorrect"), QStringLiteral("expected a Boolean"));
        calibration.autoCorrect = autoCorrect.toBool();
    }
    return calibration;
}

// Writes default values too, under the same keys that fromJson reads.
QJsonObject PrinterCalibration::toJson() const {
    return QJsonObject{{QStringLiteral("scale"), scale},
                       {QStringLiteral("horizontalOffset"), horizontalOffset},
                       {QStringLiteral("verticalOffset"), verticalOffset},
                       {QStringLiteral("warmth"), warmth},
                       {QStringLiteral("brightness"), brightness},
                       {QStringLiteral("sharpness"), sharpness},
                       {QStringLiteral("autoCorrect"), autoCorrect}};
}

// Turns every decoding failure into an empty result: text that does not parse, a top level that is
// not an object, or a member of the wrong type.
std::optional<PrinterCalibration> PrinterCalibration::decode(const QByteArray& data) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
    try {
        return fromJson(document.object());
    } catch (const DecodingError&) {
        return std::nullopt;
    }
}

// Returns a null image if the input is null, its layout is unsupported or memory runs out; apply
// then goes on with the uncorrected picture.
QImage PrinterCalibration::colourCorrected(const QImage& bitmap) const {
    if (bitmap.isNull()) return {};
    const QImage source = EffectPixels::workingImage(bitmap);
    const std::optional<EffectPixels::PixelLayout> layout = EffectPixels::layoutOf(source.format());
    if (source.isNull() || !layout) return {};
    const int width = source.width();
    const int height = source.height();
    // Widened before multiplying so that the pixel count does not overflow int.
    const std::size_t pixels = std::size_t(width) * std::size_t(height);
    QImage result = ImageBufferPool::image(source.size(), QImage::Format_ARGB32);
    if (result.isNull()) return {};

    CalibrationScratch& scratch = calibrationScratch();
    try {
        // The planes only grow, so after a larger picture they hold more than this one needs. Rows
        // are therefore addressed by this picture's width and not by the vector's size.
        if (scratch.rgb.size() < pixels * 3) scratch.rgb.resize(pixels * 3);
        if (sharpness > 0 && scratch.luminance.size() < pixels) {
            scratch.luminance.resize(pixels);
            scratch.blurred.resize(pixels);
        }
    } catch (const std::bad_alloc&) {
        return {};
    }
    float* rgb = scratch.rgb.data();
    const float* toLinear = EffectPixels::srgbToLinearTable();
    const int threads = calibrationThreads(height);

    // Decode to linear light.
    EffectPixels::forRowBands(height, threads, [&](int first, int end) {
        for (int y = first; y < end; ++y) {
            const auto* line = source.constScanLine(y);
            float* out = rgb + std::size_t(y) * width * 3;
            for (int x = 0; x < width; ++x) {
                const EffectPixels::LinearPixel p = EffectPixels::linearPixelOf(line + x * 4, *layout, toLinear);
                out[x * 3] = p.r;
                out[x * 3 + 1] = p.g;
                out[x * 3 + 2] = p.b;
            }
        }
    });

    // Levels and vibrance.
    float levelLow = 0, levelScale = 1;
    bool stretch = false;
    if (autoCorrect) {
        // Brightness is counted on the stored sRGB bytes, not on linear values. The weights 54,
        // 183 and 19 add up to 256, so the shift by 8 maps white to exactly 255 and the index
        // stays within the table.
        std::array<qint64, 256> histogram{};
        for (int y = 0; y < height; ++y) {
            const auto* line = source.constScanLine(y);
            for (int x = 0; x < width; ++x) {
                const auto* p = line + x * 4;
                histogram[(54 * p[layout->r] + 183 * p[layout->g] + 19 * p[layout->b]) >> 8]++;
            }
        }
        // Up to 0.5 percent of the pixels may be ignored at each end, so a few specks do not set
        // the range: 1200 by 1800 pixels allow 10800 per end. Below 200 pixels the tail is 0 and
        // only empty bins are skipped.
        const qint64 tail = qint64(pixels) / 200;
        int low = 0, high = 255;
        for (qint64 seen = 0; low < 255 && seen + histogram[low] <= tail; ++low) seen += histogram[low];
        for (qint64 seen = 0; high > 0 && seen + histogram[high] <= tail; --high) seen += histogram[high];
        // A range under 8 steps is left alone, since stretching an almost flat picture would
        // magnify its noise and a zero range would divide by zero. For low 20 and high 230 the
        // linear limits are about 0.007 and 0.791, which gives a scale of about 1.275.
        if (high - low >= 8 && (low > 0 || high < 255)) {
            stretch = true;
            levelLow = toLinear[low];
            levelScale = 1.0f / (toLinear[high] - levelLow);
        }
    }
    // Warmth 50 multiplies red by 1.15, green by 1.0375 and blue by 0.85; negative values cool the
    // picture.
    const float red = float(1 + 0.003 * warmth);
    const float green = float(1 + 0.00075 * warmth);
    const float blue = float(1 - 0.003 * warmth);
    // Brightness works in stops, 50 to the stop: 50 doubles the light and -50 halves it.
    const float exposure = float(std::exp2(0.02 * brightness));
    const bool sharpen = sharpness > 0;
    // Sharpness 100 adds 1.2 times the detail, 50 adds 0.6 times.
    const float amount = float(sharpness / 100 * 1.2);

    EffectPixels::forRowBands(height, threads, [&](int first, int end) {
        for (int y = first; y < end; ++y) {
            float* row = rgb + std::size_t(y) * width * 3;
            float* luminance = sharpen ? scratch.luminance.data() + std::size_t(y) * width : nullptr;
            for (int x = 0; x < width; ++x) {
                float r = row[x * 3], g = row[x * 3 + 1], b = row[x * 3 + 2];
                if (autoCorrect) {
                    if (stretch) {
                        r = std::clamp((r - levelLow) * levelScale, 0.0f, 1.0f);
                        g = std::clamp((g - levelLow) * levelScale, 0.0f, 1.0f);
                        b = std::clamp((b - levelLow) * levelScale, 0.0f, 1.0f);
                    }
                    const float top = std::max({r, g, b});
                    // Vibrance favours dull colours: the boost runs from 1.25 near grey down to
                    // 1.0 at full saturation. For 0.6, 0.5, 0.4 the saturation is 0.33, the boost
                    // 1.167 and the result about 0.617, 0.5, 0.383. The test on top avoids
                    // dividing by zero for black.
                    const float saturation = top > 0 ? (top - std::min({r, g, b})) / top : 0.0f;
                    const float mean = (r + g + b) / 3.0f;
                    const float boost = 1.0f + 0.25f * (1.0f - saturation);
                    r = mean + (r - mean) * boost;
                    g = mean + (g - mean) * boost;
                    b = mean + (b - mean) * boost;
                }
                r *= red * exposure;
                g *= green * exposure;
                b *= blue * exposure;
                row[x * 3] = r;
                row[x * 3 + 1] = g;
                row[x * 3 + 2] = b;
                // Taken after the gains so that sharpening works on the adjusted picture; the blur
                // below must therefore wait until all bands are done.
                if (luminance) luminance[x] = 0.2126f * r + 0.7152f * g + 0.0722f * b;
            }
        }
    });

    if (sharpen) {
        // Both matrices wrap the scratch planes without copying. The output already has the right
        // size and type, so OpenCV writes into it in place; otherwise it would allocate its own
        // memory and the last pass would read stale values. The zero kernel size lets OpenCV
        // derive it from the sigma of 1.6.
        const cv::Mat luminance(height, width, CV_32FC1, scratch.luminance.data());
        cv::Mat blurred(height, width, CV_32FC1, scratch.blurred.data());
        cv::GaussianBlur(luminance, blurred, cv::Size(0, 0), 1.6, 1.6, cv::BORDER_REPLICATE);
    }

    // One render to sRGB bytes, alpha kept.
    EffectPixels::forRowBands(height, threads, [&](int first, int end) {
        for (int y = first; y < end; ++y) {
            const float* row = rgb + std::size_t(y) * width * 3;
            const auto* in = source.constScanLine(y);
            auto* out = reinterpret_cast<QRgb*>(result.scanLine(y));
            const float* luminance = sharpen ? scratch.luminance.data() + std::size_t(y) * width : nullptr;
            const float* blurred = sharpen ? scratch.blurred.data() + std::size_t(y) * width : nullptr;
            for (int x = 0; x < width; ++x) {
                // The same amount is added to all three channels, so sharpening changes lightness
                // and not the differences between channels. Luminance 0.5 over a blur of 0.4 at
                // amount 0.6 adds 0.06.
                const float detail = sharpen ? amount * (luminance[x] - blurred[x]) : 0.0f;
                const int alpha = layout->hasAlpha ? in[x * 4 + layout->a] : 255;
                out[x] = qRgba(EffectPixels::encodeLinear(row[x * 3] + detail),
                               EffectPixels::encodeLinear(row[x * 3 + 1] + detail),
                               EffectPixels::encodeLinear(row[x * 3 + 2] + detail), alpha);
            }
        }
    });
    return result;
}

// The page keeps the bitmap's pixel size and the picture's size in points, so calibrations can be
// applied one after another and each one's percentages refer to the same page.
PrintPicture PrinterCalibration::apply(const PrintPicture& picture) const {
    if (*this == identity() || !picture.hasBitmap()) return picture;
    QImage bitmap = picture.image;
    if (hasColourAdjustments()) {
        QImage corrected = colourCorrected(bitmap);
        if (!corrected.isNull()) bitmap = std::move(corrected);
    }
    // Returns before any redraw, so a colour-only calibration does not resample the picture.
    if (scale == 100 && horizontalOffset == 0 && verticalOffset == 0) return {bitmap, picture.points};

    const int width = bitmap.width();
    const int height = bitmap.height();
    QImage page = PrintCanvas::make(width, height);
    if (page.isNull()) return picture;
    page.fill(Qt::white);
    const double s = scale / 100;
    // Scaling is about the page centre and offsets are percentages of the page. At 1200 by 1800
    // pixels, scale 90 with offsets 2 and 1 gives x = 24 + 60 = 84, y = -18 + 90 = 72 and a size
    // of 1080 by 1620.
    const QRectF target(horizontalOffset / 100 * width + (width - s * width) / 2,
                        // The page's y runs downwards: a positive offset moves the picture up.
                        -verticalOffset / 100 * height + (height - s * height) / 2, s * width, s * height);
    const QRectF visible = target.intersected(QRectF(0, 0, width, height));
    // A scale of zero, below zero or not finite, or a picture shifted wholly off the page, leaves
    // the page white.
    if (s > 0 && std::isfinite(s) && visible.isValid() && !visible.isEmpty()) {
        // Only the part that lands on the page is drawn, however large the scale.
        const QRectF from((visible.x() - target.x()) / s, (visible.y() - target.y()) / s, visible.width() / s,
                          visible.height() / s);
        QPainter painter(&page);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(visible, bitmap, from);
    }
    return {page, picture.points};
}
