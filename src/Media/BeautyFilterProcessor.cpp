#include "BeautyFilterProcessor.h"

#include "EffectPixels.h"
#include "ImageBufferPool.h"
#include "Platform/FaceDetector.h"

#include <QThread>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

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

// beautyWeight() for many pixels: squared distances settle the pixels well
// inside an inner circle or well outside an outer one without a square root;
// only those near a circle take alphaAt()'s exact path, so every pixel gets
// the same weight as beautyWeight() gives it.
struct BeautyPatchBounds {
    double innerSquared;   // a little inside the inner circle
    double outerSquared;   // a little outside the outer circle
    static BeautyPatchBounds of(const BeautyPatch& patch) {
        return {patch.inner * patch.inner * (1.0 - 1e-9), patch.outer * patch.outer * (1.0 + 1e-9)};
    }
};

double beautyWeightFast(const QList<BeautyPatch>& patches, const std::vector<BeautyPatchBounds>& bounds, double x,
                        double y) {
    double clear = 1.0;
    for (qsizetype i = 0; i < patches.size(); ++i) {
        const BeautyPatch& patch = patches[i];
        const double dx = x - patch.centreX;
        const double dy = y - patch.centreY;
        const double squared = dx * dx + dy * dy;
        if (squared <= bounds[size_t(i)].innerSquared) return 1.0;
        if (squared >= bounds[size_t(i)].outerSquared) continue;
        clear *= 1.0 - patch.alphaAt(x, y);
    }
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

int beautyThreads() { return std::clamp(QThread::idealThreadCount(), 1, 8); }

// A wide blur has nothing finer than a few pixels in it, so it is worked out
// on a grid of cells `step` pixels wide (each cell the mean of its pixels)
// and read back between the grid's points. The cells' averaging and the
// reading back blur a little themselves; the grid's own blur is narrowed so
// that the three together have the asked deviation.
int beautyGridStep(double sigma) { return std::max(1, int(sigma / 4.0)); }

double beautyGridSigma(double sigma, int step) {
    if (step == 1) return sigma;
    const double k = step;
    const double added = (k * k - 1.0) / 12.0 + k * k / 6.0;
    return std::sqrt(std::max(sigma * sigma - added, 0.25)) / k;
}

// The pixels of `area` as premultiplied linear light with alpha, each grid
// cell (`step` × `step` pixels, fewer at the area's right and bottom edges)
// the mean of its pixels.
void beautyToLinearGrid(const QImage& source, const PixelLayout& layout, const cv::Rect& area, int step,
                        cv::Mat& out) {
    const float* linear = EffectPixels::srgbToLinearTable();
    EffectPixels::forRowBands(out.rows, beautyThreads(), [&](int begin, int end) {
        for (int gy = begin; gy < end; ++gy) {
            float* row = out.ptr<float>(gy);
            std::fill(row, row + 4 * out.cols, 0.0f);
            const int top = area.y + gy * step;
            const int bottom = std::min(top + step, area.y + area.height);
            for (int y = top; y < bottom; ++y) {
                const std::uint8_t* in = source.constScanLine(y) + 4 * area.x;
                for (int gx = 0, x = 0; gx < out.cols; ++gx) {
                    float* cell = row + 4 * gx;
                    for (const int stop = std::min(x + step, area.width); x < stop; ++x) {
                        const EffectPixels::LinearPixel c = EffectPixels::linearPixelOf(in + 4 * x, layout, linear);
                        cell[0] += c.r * c.a;
                        cell[1] += c.g * c.a;
                        cell[2] += c.b * c.a;
                        cell[3] += c.a;
                    }
                }
            }
            const int rowsIn = bottom - top;
            for (int gx = 0; gx < out.cols; ++gx) {
                const int columnsIn = std::min(step, area.width - gx * step);
                const float scale = 1.0f / float(rowsIn * columnsIn);
                for (int channel = 0; channel < 4; ++channel) row[4 * gx + channel] *= scale;
            }
        }
    });
}

// Where pixel `index` (0 at the area's edge) falls between two grid points:
// the first point and the second one's share.
struct BeautyGridTap {
    int first;
    int second;
    float share;
};

BeautyGridTap beautyGridTap(int index, int step, int points) {
    const double position = (index + 0.5) / step - 0.5;
    const int first = std::clamp(int(std::floor(position)), 0, points - 1);
    const int second = std::min(first + 1, points - 1);
    const float share = float(std::clamp(position - first, 0.0, 1.0));
    return {first, second, share};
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

    // Faces, found on a copy of at most detectionMaxSide pixels. The copy
    // shrinks by whole cells first (cv::resize's fast path for a whole
    // factor) and only that much smaller picture takes the area resize of any
    // factor. The few rows and columns beyond the last whole cell are left
    // out of the search; `searched` is the part of the photo the copy shows.
    QList<QRectF> boxes;
    QSize searched(width, height);
    {
        const double scale = double(detectionMaxSide) / std::max(width, height);
        if (scale < 1.0) {
            const int cell = std::max(1, int(1.0 / scale));
            searched = QSize(width - width % cell, height - height % cell);
            const QSize small(std::max(1, int(std::lround(searched.width() * scale))),
                              std::max(1, int(std::lround(searched.height() * scale))));
            QImage copy = ImageBufferPool::image(small, source.format());
            if (copy.isNull()) return image;
            const cv::Mat from = cv::Mat(height, width, CV_8UC4, const_cast<uchar*>(source.constBits()),
                                         size_t(source.bytesPerLine()))(cv::Rect(0, 0, searched.width(), searched.height()));
            cv::Mat to(copy.height(), copy.width(), CV_8UC4, copy.bits(), size_t(copy.bytesPerLine()));
            if (cell > 1) {
                QImage cells = ImageBufferPool::image(searched / cell, source.format());
                if (cells.isNull()) return image;
                cv::Mat between(cells.height(), cells.width(), CV_8UC4, cells.bits(), size_t(cells.bytesPerLine()));
                cv::resize(from, between, between.size(), 0, 0, cv::INTER_AREA);
                cv::resize(between, to, to.size(), 0, 0, cv::INTER_AREA);
            } else {
                cv::resize(from, to, to.size(), 0, 0, cv::INTER_AREA);
            }
            boxes = FaceDetector::detectRectangles(copy);
        } else {
            boxes = FaceDetector::detectRectangles(source);
        }
    }
    if (boxes.isEmpty()) return image;

    // Face boxes in the photo's pixels, top-left origin.
    QList<BeautyPatch> patches;
    for (const QRectF& box : boxes) {
        const double w = searched.width();
        const double h = searched.height();
        const QRectF face(box.x() * w, (1.0 - box.y() - box.height()) * h, box.width() * w, box.height() * h);
        patches.append(BeautyPatch::of(face));
    }

    QImage output = ImageBufferPool::image(source.size(), source.format());
    if (output.isNull()) return image;
    uchar* outBits = output.bits();
    const qsizetype outStride = output.bytesPerLine();
    EffectPixels::forRowBands(height, beautyThreads(), [&](int begin, int end) {
        for (int y = begin; y < end; ++y)
            std::memcpy(outBits + y * outStride, source.constScanLine(y), size_t(width) * 4);
    });

    const double sigma = double(strength) * 1.2;
    const int margin = int(std::ceil(3.0 * sigma)) + 1;
    const int step = beautyGridStep(sigma);
    const cv::Rect whole(0, 0, width, height);
    const float* linear = EffectPixels::srgbToLinearTable();
    std::vector<BeautyPatchBounds> bounds;
    for (const BeautyPatch& patch : patches) bounds.push_back(BeautyPatchBounds::of(patch));
    for (const BeautyPatch& patch : patches) {
        const cv::Rect square =
            cv::Rect(int(std::floor(patch.centreX - patch.outer)), int(std::floor(patch.centreY - patch.outer)),
                     int(std::ceil(2 * patch.outer)) + 2, int(std::ceil(2 * patch.outer)) + 2) &
            whole;
        if (square.empty()) continue;
        const cv::Rect area = cv::Rect(square.x - margin, square.y - margin, square.width + 2 * margin,
                                       square.height + 2 * margin) &
                              whole;
        const int gridWidth = (area.width + step - 1) / step;
        const int gridHeight = (area.height + step - 1) / step;
        const std::size_t bytes = std::size_t(gridWidth) * std::size_t(gridHeight) * 4 * sizeof(float);
        const ImageBufferPool::Block blurBlock(bytes);
        const ImageBufferPool::Block scratchBlock(bytes);
        if (!blurBlock.data() || !scratchBlock.data()) return image;
        cv::Mat blurred(gridHeight, gridWidth, CV_32FC4, blurBlock.data());
        cv::Mat scratch(gridHeight, gridWidth, CV_32FC4, scratchBlock.data());
        beautyToLinearGrid(source, layout, area, step, blurred);
        beautyGaussian(blurred, scratch, beautyGridSigma(sigma, step));

        std::vector<BeautyGridTap> columnTaps;
        columnTaps.reserve(size_t(square.width));
        for (int x = square.x; x < square.x + square.width; ++x)
            columnTaps.push_back(beautyGridTap(x - area.x, step, gridWidth));

        // Blur over photo through the patches' weight. Each pixel is worked
        // out from the photo, so squares that overlap write the same values.
        EffectPixels::forRowBands(square.height, beautyThreads(), [&](int begin, int end) {
        std::vector<float> between(size_t(gridWidth) * 4);
        for (int y = square.y + begin; y < square.y + end; ++y) {
            // The blur's row at y, read between the grid's rows.
            const BeautyGridTap rowTap = beautyGridTap(y - area.y, step, gridHeight);
            const float* upper = blurred.ptr<float>(rowTap.first);
            const float* lower = blurred.ptr<float>(rowTap.second);
            for (int i = 0; i < 4 * gridWidth; ++i)
                between[size_t(i)] = upper[i] + rowTap.share * (lower[i] - upper[i]);

            const std::uint8_t* in = source.constScanLine(y);
            std::uint8_t* out = outBits + y * outStride;
            for (int x = square.x; x < square.x + square.width; ++x) {
                const double weight = beautyWeightFast(patches, bounds, x + 0.5, y + 0.5);
                if (weight <= 0.0) continue;
                const BeautyGridTap& tap = columnTaps[size_t(x - square.x)];
                const float* left = between.data() + 4 * tap.first;
                const float* right = between.data() + 4 * tap.second;
                float k[4];
                for (int channel = 0; channel < 4; ++channel)
                    k[channel] = left[channel] + tap.share * (right[channel] - left[channel]);
                const std::uint8_t* p = in + 4 * x;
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
