#include "BeautyFilterProcessor.h"

#include "EffectPixels.h"
#include "ImageBufferPool.h"
#include "Platform/FaceDetector.h"

#include <QThread>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>

using EffectPixels::PixelLayout;

namespace {

struct BeautyPatch {
    double centreX;
    double centreY;
    double inner;
    double outer;

    static BeautyPatch of(const QRectF& face) {
        return {face.center().x(), face.center().y(), std::min(face.width(), face.height()) * 0.55,
                std::max(face.width(), face.height()) * 0.75};
    }
    // The gradient's alpha: 1 inside the inner radius, 0 from the outer one.
    double alphaAt(double x, double y) const {
        const double distance = std::hypot(x - centreX, y - centreY);
        if (distance <= inner) return 1.0;
        if (distance >= outer) return 0.0;
        return (outer - distance) / (outer - inner);
    }
};

// Source-over of every patch: 1 − Π(1 − alpha).
double beautyWeight(const QList<BeautyPatch>& patches, double x, double y) {
    double clear = 1.0;
    for (const BeautyPatch& patch : patches) clear *= 1.0 - patch.alphaAt(x, y);
    return 1.0 - clear;
}

// A Gaussian blur of standard deviation `sigma`, replicating the edges. Wide
// ones are three box passes of matched widths, whose cost does not grow with
// the radius; their result differs from the exact Gaussian by a few per cent
// of a step at most.
void beautyGaussian(cv::Mat& image, cv::Mat& scratch, double sigma) {
    if (sigma < 3.0) {
        cv::GaussianBlur(image, image, cv::Size(0, 0), sigma, sigma, cv::BORDER_REPLICATE);
        return;
    }
    const double ideal = std::sqrt(12.0 * sigma * sigma / 3.0 + 1.0);
    int lower = int(std::floor(ideal));
    if (lower % 2 == 0) --lower;
    const int upper = lower + 2;
    const double lowerCount =
        (12.0 * sigma * sigma - 3.0 * lower * lower - 12.0 * lower - 9.0) / (-4.0 * lower - 4.0);
    const int lowerPasses = int(std::lround(lowerCount));
    for (int pass = 0; pass < 3; ++pass) {
        const int width = pass < lowerPasses ? lower : upper;
        cv::boxFilter(image, scratch, -1, cv::Size(width, width), cv::Point(-1, -1), true, cv::BORDER_REPLICATE);
        std::swap(image, scratch);
    }
}

int beautyThreads() { return std::clamp(QThread::idealThreadCount(), 1, 4); }

// Pixels of a region as premultiplied linear light with alpha.
void beautyToLinear(const QImage& source, const PixelLayout& layout, const cv::Rect& area, cv::Mat& out) {
    const float* linear = EffectPixels::srgbToLinearTable();
    EffectPixels::forRowBands(area.height, beautyThreads(), [&](int begin, int end) {
    for (int y = begin; y < end; ++y) {
        const std::uint8_t* in = source.constScanLine(area.y + y) + 4 * area.x;
        float* row = out.ptr<float>(y);
        for (int x = 0; x < area.width; ++x) {
            const EffectPixels::LinearPixel c = EffectPixels::linearPixelOf(in + 4 * x, layout, linear);
            row[4 * x] = c.r * c.a;
            row[4 * x + 1] = c.g * c.a;
            row[4 * x + 2] = c.b * c.a;
            row[4 * x + 3] = c.a;
        }
    }
    });
}

}  // namespace

double BeautyFilterProcessor::maskWeight(QPointF point, const QList<QRectF>& faces) {
    QList<BeautyPatch> patches;
    for (const QRectF& face : faces) patches.append(BeautyPatch::of(face));
    return beautyWeight(patches, point.x(), point.y());
}

QImage BeautyFilterProcessor::apply(const QImage& image, qint64 strength) {
    if (strength <= 0 || image.isNull()) return image;
    const QImage source = EffectPixels::workingImage(image);
    const PixelLayout layout = *EffectPixels::layoutOf(source.format());
    const int width = source.width();
    const int height = source.height();

    // Faces, found on a copy of at most detectionMaxSide pixels.
    QList<QRectF> boxes;
    {
        const double scale = double(detectionMaxSide) / std::max(width, height);
        if (scale < 1.0) {
            const QSize small(std::max(1, int(std::lround(width * scale))), std::max(1, int(std::lround(height * scale))));
            QImage copy = ImageBufferPool::image(small, source.format());
            if (copy.isNull()) return image;
            const cv::Mat from(height, width, CV_8UC4, const_cast<uchar*>(source.constBits()), size_t(source.bytesPerLine()));
            cv::Mat to(copy.height(), copy.width(), CV_8UC4, copy.bits(), size_t(copy.bytesPerLine()));
            cv::resize(from, to, to.size(), 0, 0, cv::INTER_AREA);
            boxes = FaceDetector::detectRectangles(copy);
        } else {
            boxes = FaceDetector::detectRectangles(source);
        }
    }
    if (boxes.isEmpty()) return image;

    // Face boxes in the photo's pixels, top-left origin.
    QList<BeautyPatch> patches;
    for (const QRectF& box : boxes) {
        const QRectF face(box.x() * width, (1.0 - box.y() - box.height()) * height, box.width() * width,
                          box.height() * height);
        patches.append(BeautyPatch::of(face));
    }

    QImage output = ImageBufferPool::image(source.size(), source.format());
    if (output.isNull()) return image;
    uchar* outBits = output.bits();
    const qsizetype outStride = output.bytesPerLine();
    for (int y = 0; y < height; ++y)
        std::memcpy(outBits + y * outStride, source.constScanLine(y), size_t(width) * 4);

    const double sigma = double(strength) * 1.2;
    const int margin = int(std::ceil(3.0 * sigma)) + 1;
    const cv::Rect whole(0, 0, width, height);
    const float* linear = EffectPixels::srgbToLinearTable();
    for (const BeautyPatch& patch : patches) {
        const cv::Rect square =
            cv::Rect(int(std::floor(patch.centreX - patch.outer)), int(std::floor(patch.centreY - patch.outer)),
                     int(std::ceil(2 * patch.outer)) + 2, int(std::ceil(2 * patch.outer)) + 2) &
            whole;
        if (square.empty()) continue;
        const cv::Rect area = cv::Rect(square.x - margin, square.y - margin, square.width + 2 * margin,
                                       square.height + 2 * margin) &
                              whole;
        const std::size_t bytes = std::size_t(area.area()) * 4 * sizeof(float);
        const ImageBufferPool::Block blurBlock(bytes);
        const ImageBufferPool::Block scratchBlock(bytes);
        if (!blurBlock.data() || !scratchBlock.data()) return image;
        cv::Mat blurred(area.height, area.width, CV_32FC4, blurBlock.data());
        cv::Mat scratch(area.height, area.width, CV_32FC4, scratchBlock.data());
        beautyToLinear(source, layout, area, blurred);
        beautyGaussian(blurred, scratch, sigma);

        // Blur over photo through the patches' weight. Each pixel is worked
        // out from the photo, so squares that overlap write the same values.
        EffectPixels::forRowBands(square.height, beautyThreads(), [&](int begin, int end) {
        for (int y = square.y + begin; y < square.y + end; ++y) {
            const std::uint8_t* in = source.constScanLine(y);
            std::uint8_t* out = outBits + y * outStride;
            const float* blurRow = blurred.ptr<float>(y - area.y);
            for (int x = square.x; x < square.x + square.width; ++x) {
                const double weight = beautyWeight(patches, x + 0.5, y + 0.5);
                if (weight <= 0.0) continue;
                const std::uint8_t* p = in + 4 * x;
                const float* k = blurRow + 4 * (x - area.x);
                const float w = float(weight);
                const EffectPixels::LinearPixel c = EffectPixels::linearPixelOf(p, layout, linear);
                const float a = c.a;
                const float outA = w * k[3] + (1.0f - w) * a;
                std::uint8_t* o = out + 4 * x;
                if (outA <= 0.0f) {
                    o[layout.r] = o[layout.g] = o[layout.b] = 0;
                    if (layout.hasAlpha) o[layout.a] = 0;
                    continue;
                }
                std::uint8_t outR = EffectPixels::encodeLinear((w * k[0] + (1.0f - w) * c.r * a) / outA);
                std::uint8_t outG = EffectPixels::encodeLinear((w * k[1] + (1.0f - w) * c.g * a) / outA);
                std::uint8_t outB = EffectPixels::encodeLinear((w * k[2] + (1.0f - w) * c.b * a) / outA);
                const std::uint8_t outAlpha =
                    layout.hasAlpha ? std::uint8_t(std::lround(std::clamp(outA, 0.0f, 1.0f) * 255.0f)) : 255;
                if (layout.premultiplied && outAlpha != 255) {
                    outR = EffectPixels::premultiplied(outR, outAlpha);
                    outG = EffectPixels::premultiplied(outG, outAlpha);
                    outB = EffectPixels::premultiplied(outB, outAlpha);
                }
                o[layout.r] = outR;
                o[layout.g] = outG;
                o[layout.b] = outB;
                o[layout.a] = outAlpha;
            }
        }
        });
    }
    return EffectPixels::withPointSizeOf(output, image);
}
