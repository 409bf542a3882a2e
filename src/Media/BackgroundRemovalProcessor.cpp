/*
 * Cuts the subject out of a photo and lays it over another picture. apply() drives the work: it
 * normalises the photo, fits the background to its size with aspectFilled(), gets a grey mask from
 * keying or segmentation, then mixes the two pictures in blendThroughMask(). The blend reads
 * photo, background and mask by the same row and column without bounds checks, so sizes and
 * formats must agree before it runs. No state is kept between calls; buffers come from
 * ImageBufferPool, and a null one ends the work early.
 */
#include "BackgroundRemovalProcessor.h"

#include "BiRefNetSegmenter.h"
#include "Core/DebugLog.h"
#include "EffectPixels.h"
#include "ImageBufferPool.h"
#include "Platform/PersonSegmentation.h"

#include <QThread>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>

using EffectPixels::PixelLayout;

namespace {

// Between 1 and 4 threads: a single core gives 1, sixteen give 4.
int backgroundThreads() { return std::clamp(QThread::idealThreadCount(), 1, 4); }

// Wraps the image's memory without copying, so the image must outlive the matrix. The const_cast
// is for reading: a write through the matrix would bypass Qt's detach and change every QImage
// sharing those pixels.
cv::Mat backgroundMatOf(const QImage& image, int type) {
    return cv::Mat(image.height(), image.width(), type, const_cast<uchar*>(image.constBits()),
                   size_t(image.bytesPerLine()));
}

// weight × photo + (1 − weight) × background, pixel by pixel, in linear
// light. The background has the photo's format, and so has the output.
void blendThroughMask(const QImage& photo, const QImage& background, const QImage& mask, QImage& output) {
    // The optional is dereferenced unchecked, so the photo must have a format layoutOf() knows.
    // This one layout is used for the background and the output too.
    const PixelLayout layout = *EffectPixels::layoutOf(photo.format());
    const float* linear = EffectPixels::srgbToLinearTable();
    const std::uint8_t* encode = EffectPixels::linearToSrgbTable();
    const int width = photo.width();
    // Taken once before the bands start, because the non-const bits() may detach the image, which
    // must not happen from inside several threads. Each band then writes its own rows.
    std::uint8_t* outBits = output.bits();
    const qsizetype outStride = output.bytesPerLine();
    EffectPixels::forRowBands(photo.height(), backgroundThreads(), [&](int begin, int end) {
        const int r = layout.r, g = layout.g, b = layout.b, a = layout.a;
        const bool hasAlpha = layout.hasAlpha;
        const bool premultiplied = layout.premultiplied;
        for (int y = begin; y < end; ++y) {
            const std::uint8_t* front = photo.constScanLine(y);
            const std::uint8_t* back = background.constScanLine(y);
            const std::uint8_t* weights = mask.constScanLine(y);
            std::uint8_t* out = outBits + y * outStride;
            for (int x = 0; x < width; ++x) {
                const std::uint8_t* p = front + 4 * x;
                const std::uint8_t* q = back + 4 * x;
                const std::uint8_t weightByte = weights[x];
                // Whole subject or whole background: the pixel as it is.
                if (weightByte == 255 && (!hasAlpha || p[a] == 255)) {
                    std::memcpy(out + 4 * x, p, 4);
                    continue;
                }
                // A translucent background pixel goes on to the general path even at weight 0,
                // where the photo's term vanishes and the background's alpha is kept.
                if (weightByte == 0 && (!hasAlpha || q[a] == 255)) {
                    std::memcpy(out + 4 * x, q, 4);
                    continue;
                }
                const float w = float(weightByte) / 255.0f;
                // Two opaque pixels need no alpha arithmetic. Mask byte 128 gives w ≈ 0.502, so
                // white over black encodes to about 188, where averaging the stored bytes would
                // give 128.
                if (!hasAlpha || (p[a] == 255 && q[a] == 255)) {
                    std::uint8_t bytes[4];
                    bytes[r] = encode[EffectPixels::encodeIndex(w * linear[p[r]] + (1.0f - w) * linear[q[r]])];
                    bytes[g] = encode[EffectPixels::encodeIndex(w * linear[p[g]] + (1.0f - w) * linear[q[g]])];
                    bytes[b] = encode[EffectPixels::encodeIndex(w * linear[p[b]] + (1.0f - w) * linear[q[b]])];
                    // Also fills the unused fourth byte of a format without alpha.
                    bytes[a] = 255;
                    std::memcpy(out + 4 * x, bytes, 4);
                    continue;
                }
                // Premultiplied in linear light, blended, then divided again.
                const EffectPixels::LinearPixel f = EffectPixels::linearPixelOf(p, layout, linear);
                const EffectPixels::LinearPixel k = EffectPixels::linearPixelOf(q, layout, linear);
                // Each side counts by its mask share times its own alpha. With w = 0.5, an opaque
                // photo pixel and a fully transparent background, alpha is 0.5 and dividing by it
                // gives back the photo's colour undimmed, so hidden background colour cannot leak
                // in.
                const float alpha = w * f.a + (1.0f - w) * k.a;
                // Stays all zero when the blended alpha is 0, which also avoids dividing by zero
                // below.
                std::uint8_t bytes[4] = {0, 0, 0, 0};
                if (alpha > 0.0f) {
                    const std::uint8_t alphaByte = std::uint8_t(std::min(alpha, 1.0f) * 255.0f + 0.5f);
                    const float wf = w * f.a;
                    const float wk = (1.0f - w) * k.a;
                    std::uint8_t red = encode[EffectPixels::encodeIndex((wf * f.r + wk * k.r) / alpha)];
                    std::uint8_t green = encode[EffectPixels::encodeIndex((wf * f.g + wk * k.g) / alpha)];
                    std::uint8_t blue = encode[EffectPixels::encodeIndex((wf * f.b + wk * k.b) / alpha)];
                    // The colours were divided by alpha above, so a premultiplied format needs
                    // them multiplied again after encoding. At alpha 255 that would change
                    // nothing.
                    if (premultiplied && alphaByte != 255) {
                        red = EffectPixels::premultiplied(red, alphaByte);
                        green = EffectPixels::premultiplied(green, alphaByte);
                        blue = EffectPixels::premultiplied(blue, alphaByte);
                    }
                    bytes[r] = red;
                    bytes[g] = green;
                    bytes[b] = blue;
                    bytes[a] = hasAlpha ? alphaByte : 255;
                }
                std::memcpy(out + 4 * x, bytes, 4);
            }
        }
    });
}

}  // namespace

std::optional<QImage> BackgroundRemovalProcessor::greenScreenMask(const QImage& photo, qint64 smoothness,
                                                                   qint64 sensitivity) {
    const QImage source = EffectPixels::workingImage(photo);
    if (source.isNull()) return std::nullopt;
    const PixelLayout layout = *EffectPixels::layoutOf(source.format());
    const double s = double(std::clamp<qint64>(smoothness, 0, 20));
    const double t = double(std::clamp<qint64>(sensitivity, 0, 20));
    // The slope of the key's edge: smoothness 0 gives m = 50, a nearly hard cut, and 20 gives
    // about 2.4, a wide ramp.
    const float m = float(1.0 / (0.02 + 0.4 * s / 20.0));
    // How far green may exceed the mean of red and blue before the pixel starts to fade: 0.5 at
    // sensitivity 0, down to 0.05 at 20. It stays above zero, so neutral greys remain fully
    // subject.
    const float th = float(0.5 - 0.45 * t / 20.0);

    QImage mask = ImageBufferPool::image(source.size(), QImage::Format_Grayscale8);
    if (mask.isNull()) return std::nullopt;
    const float* linear = EffectPixels::srgbToLinearTable();
    const int width = source.width();
    std::uint8_t* maskBits = mask.bits();
    const qsizetype maskStride = mask.bytesPerLine();
    EffectPixels::forRowBands(source.height(), backgroundThreads(), [&](int begin, int end) {
        const PixelLayout pixelLayout = layout;
        for (int y = begin; y < end; ++y) {
            const std::uint8_t* in = source.constScanLine(y);
            std::uint8_t* out = maskBits + y * maskStride;
            for (int x = 0; x < width; ++x) {
                const EffectPixels::LinearPixel c = EffectPixels::linearPixelOf(in + 4 * x, pixelLayout, linear);
                // The weight falls from 1 at a green excess of th to 0 at th + 1 ÷ m. With both
                // settings at 10, th is 0.275 and 1 ÷ m is 0.22, so an excess up to 0.275 is kept
                // and one from 0.495 is removed. Pure green has an excess of 1 and goes to 0 at
                // every setting.
                const float weight = 1.0f + m * ((c.r + c.b) * 0.5f - c.g + th);
                out[x] = std::uint8_t(std::clamp(weight, 0.0f, 1.0f) * 255.0f + 0.5f);
            }
        }
    });
    const double sigma = 0.15 * s;
    // Smoothness 0 ends here: with an empty kernel size, GaussianBlur() derives the kernel from
    // sigma and needs a positive one.
    if (sigma <= 0) return mask;
    // Blurred into a second buffer: OpenCV would copy a blur in place.
    QImage blurred = ImageBufferPool::image(mask.size(), QImage::Format_Grayscale8);
    if (blurred.isNull()) return std::nullopt;
    const cv::Mat plane(mask.height(), mask.width(), CV_8U, mask.bits(), size_t(mask.bytesPerLine()));
    cv::Mat soft(blurred.height(), blurred.width(), CV_8U, blurred.bits(), size_t(blurred.bytesPerLine()));
    // Replicated borders keep a subject that touches the frame's edge from fading there.
    cv::GaussianBlur(plane, soft, cv::Size(0, 0), sigma, sigma, cv::BORDER_REPLICATE);
    return blurred;
}

std::optional<QImage> BackgroundRemovalProcessor::personSegmentationMask(const QImage& photo) {
    return PersonSegmentation::personMask(photo);
}

QImage BackgroundRemovalProcessor::aspectFilled(const QImage& background, QSize extent) {
    if (extent.isEmpty()) return {};
    if (background.isNull() || background.width() <= 0 || background.height() <= 0) {
        QImage black = ImageBufferPool::image(extent, QImage::Format_RGB32);
        if (!black.isNull()) black.fill(Qt::black);
        return black;
    }
    const QImage source = EffectPixels::workingImage(background);
    // The larger ratio makes the picture cover the frame in both directions. A 4000 × 3000
    // background for a 1080 × 1920 frame has ratios 0.27 and 0.64, so 0.64 is used and 1687.5
    // source columns are needed: cropX is 1156, 1688 columns are kept and no row is cut.
    const double scale = std::max(double(extent.width()) / source.width(), double(extent.height()) / source.height());
    // The part of the background that covers the frame, cropped equally on
    // both sides.
    const int cropX = int(std::lround((source.width() - extent.width() / scale) / 2.0));
    const int cropY = int(std::lround((source.height() - extent.height() / scale) / 2.0));
    // Rounding can crop everything from a very thin picture: 2 rows of which half a row is needed
    // give cropY 1 and 0 rows left, raised here to 1 so that the resize has input.
    const int keptWidth = std::max(1, source.width() - 2 * std::max(0, cropX));
    const int keptHeight = std::max(1, source.height() - 2 * std::max(0, cropY));
    const cv::Rect kept(std::max(0, cropX), std::max(0, cropY), keptWidth, keptHeight);

    QImage result = ImageBufferPool::image(extent, source.format());
    if (result.isNull()) return result;
    const cv::Mat from = backgroundMatOf(source, CV_8UC4)(kept);
    cv::Mat to(result.height(), result.width(), CV_8UC4, result.bits(), size_t(result.bytesPerLine()));
    // Both axes share one scale apart from rounding, so the width alone decides. Area averaging
    // takes in every source pixel when shrinking; linear interpolation suits enlarging.
    const bool shrinking = keptWidth > extent.width();
    cv::resize(from, to, to.size(), 0, 0, shrinking ? cv::INTER_AREA : cv::INTER_LINEAR);
    return result;
}

// Each early exit returns `photo` itself rather than the converted `source`, so the caller keeps
// the original format as well as the pixels.
QImage BackgroundRemovalProcessor::apply(const QImage& photo, const QString& mode,
                                         const std::optional<QImage>& backgroundImage, qint64 smoothness,
                                         qint64 sensitivity) {
    if (!backgroundImage) return photo;
    if (photo.isNull() || backgroundImage->isNull()) return photo;
    const QImage source = EffectPixels::workingImage(photo);
    const QSize extent = source.size();
    QImage background = aspectFilled(*backgroundImage, extent);
    if (background.isNull()) return photo;
    // The blend reads both pictures through the photo's channel layout, so a different byte order
    // or alpha form would give wrong colours.
    if (background.format() != source.format()) background = background.convertToFormat(source.format());

    std::optional<QImage> mask;
    if (mode == QLatin1String("greenScreen")) {
        mask = greenScreenMask(source, smoothness, sensitivity);
    } else {
        mask = BiRefNetSegmenter::mask(source, extent);
        // Reached when the network gave nothing, such as when its model file is absent.
        if (!mask) mask = personSegmentationMask(source);
    }
    // The blend reads one mask byte per photo pixel, so a smaller mask would be read past its end
    // and a wider pixel format would be misread.
    if (!mask || mask->size() != extent || mask->format() != QImage::Format_Grayscale8) {
        DebugLog::log(QStringLiteral("DEBUG: background — NO MASK produced (mode=") + mode +
                      QStringLiteral("), photo left unchanged"));
        return photo;
    }
    DebugLog::log(QStringLiteral("DEBUG: background — mask produced (mode=") + mode + QStringLiteral(")"));

    QImage output = ImageBufferPool::image(extent, source.format());
    if (output.isNull()) return photo;
    blendThroughMask(source, background, *mask, output);
    return EffectPixels::withPointSizeOf(output, photo);
}
