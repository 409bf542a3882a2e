#include "Media/ReviewBackdrop.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace ReviewBackdrop {

namespace {

// The photo as 32-bit pixels, converted only when it is held otherwise.
QImage backdropPixels(const QImage& photo) {
    switch (photo.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        return photo;
    default:
        return photo.convertToFormat(QImage::Format_RGB32);
    }
}

cv::Mat backdropMat(const QImage& image) {
    return cv::Mat(image.height(), image.width(), CV_8UC4, const_cast<uchar*>(image.constBits()),
                   size_t(image.bytesPerLine()));
}

// A pixel's four 8-bit channels spread into four 16-bit lanes, so sixteen
// pixels add up without one channel carrying into the next.
inline uint64_t backdropLanes(uint32_t pixel) {
    return uint64_t(pixel & 0xFFu) | (uint64_t(pixel & 0xFF00u) << 8) | (uint64_t(pixel & 0xFF0000u) << 16) |
           (uint64_t(pixel & 0xFF000000u) << 24);
}

// A lane's sum of sixteen samples divided by sixteen, ties to even (as
// OpenCV's area average rounds).
inline uint32_t backdropMeanOfSixteen(uint64_t sums, int lane) {
    const uint32_t sum = uint32_t(sums >> (16 * lane)) & 0xFFFFu;
    const uint32_t whole = sum >> 4;
    const uint32_t rest = sum & 15u;
    return whole + ((rest > 8 || (rest == 8 && (whole & 1))) ? 1 : 0);
}

// Where each of `samples` evenly spread nearest-pixel samples falls in a
// line of `length` pixels, as OpenCV's nearest-pixel resize places them.
std::vector<int> backdropSampleOffsets(int length, int samples) {
    const double step = 1. / (double(samples) / length);
    std::vector<int> offsets(static_cast<size_t>(samples));
    for (int i = 0; i < samples; ++i) offsets[size_t(i)] = std::min(int(std::floor(i * step)), length - 1);
    return offsets;
}

// `source` made `size` by averaging, for each of its pixels, the source
// pixels nearest to a 4 x 4 grid of points over its area: the same pixels
// as a nearest-pixel resize to four times the size and then an area
// average, in one pass on the calling thread and with no picture between.
// The work is a few hundred thousand pixels: threads would cost more than
// they save, and on a loaded machine the slowest of them decides.
void backdropSampledShrink(const cv::Mat& source, cv::Mat& out, cv::Size size) {
    const std::vector<int> columns = backdropSampleOffsets(source.cols, size.width * 4);
    const std::vector<int> rows = backdropSampleOffsets(source.rows, size.height * 4);
    out.create(size, CV_8UC4);
    for (int y = 0; y < size.height; ++y) {
        const uint32_t* lines[4];
        for (int r = 0; r < 4; ++r) lines[r] = source.ptr<uint32_t>(rows[size_t(y * 4 + r)]);
        auto* target = out.ptr<uint32_t>(y);
        for (int x = 0; x < size.width; ++x) {
            const int* at = columns.data() + x * 4;
            uint64_t sums = 0;
            for (const uint32_t* line : lines)
                sums += backdropLanes(line[at[0]]) + backdropLanes(line[at[1]]) + backdropLanes(line[at[2]]) +
                        backdropLanes(line[at[3]]);
            target[x] = backdropMeanOfSixteen(sums, 0) | (backdropMeanOfSixteen(sums, 1) << 8) |
                        (backdropMeanOfSixteen(sums, 2) << 16) | (backdropMeanOfSixteen(sums, 3) << 24);
        }
    }
}

// `source` scaled to `size` with every pixel of the result averaging the
// source below it. A big photo is averaged over a 4 x 4 grid of its pixels
// under each pixel of the result, so the averaging never walks the whole
// photo.
void backdropShrink(const cv::Mat& source, cv::Mat& out, cv::Size size) {
    if (source.cols > size.width * 8 && source.rows > size.height * 8) {
        backdropSampledShrink(source, out, size);
    } else {
        cv::resize(source, out, size, 0, 0, cv::INTER_AREA);
    }
}

QImage backdropImageOf(const cv::Mat& mat) {
    QImage out(mat.cols, mat.rows, QImage::Format_RGB32);
    for (int y = 0; y < mat.rows; ++y)
        std::memcpy(out.scanLine(y), mat.ptr(y), size_t(mat.cols) * 4);
    return out;
}

}  // namespace

QRect fillCrop(QSize imageSize, QSize windowSize) {
    if (imageSize.isEmpty() || windowSize.isEmpty()) return {};
    const QSize shown = windowSize.scaled(imageSize, Qt::KeepAspectRatio);
    return QRect(QPoint((imageSize.width() - shown.width()) / 2, (imageSize.height() - shown.height()) / 2),
                 shown);
}

QImage make(const QImage& photo, QSize windowSize, double blurRadius) {
    const QRect crop = fillCrop(photo.size(), windowSize);
    if (crop.isEmpty()) return {};
    const QImage pixels = backdropPixels(photo);
    const cv::Mat region = backdropMat(pixels)(cv::Rect(crop.x(), crop.y(), crop.width(), crop.height()));
    const cv::Size small(std::max(1, windowSize.width() / downscale), std::max(1, windowSize.height() / downscale));
    cv::Mat shrunk;
    backdropShrink(region, shrunk, small);
    const double sigma = std::max(0.1, blurRadius / 2 / downscale);
    cv::Mat blurred;
    cv::GaussianBlur(shrunk, blurred, cv::Size(), sigma, sigma, cv::BORDER_REFLECT);
    return backdropImageOf(blurred);
}

QImage makeFullSize(const QImage& photo, QSize windowSize, double blurRadius) {
    const QRect crop = fillCrop(photo.size(), windowSize);
    if (crop.isEmpty()) return {};
    const QImage pixels = backdropPixels(photo);
    const cv::Mat region = backdropMat(pixels)(cv::Rect(crop.x(), crop.y(), crop.width(), crop.height()));
    cv::Mat scaled;
    cv::resize(region, scaled, cv::Size(windowSize.width(), windowSize.height()), 0, 0, cv::INTER_AREA);
    cv::Mat blurred;
    const double sigma = blurRadius / 2;
    cv::GaussianBlur(scaled, blurred, cv::Size(), sigma, sigma, cv::BORDER_REFLECT);
    return backdropImageOf(blurred);
}

}  // namespace ReviewBackdrop
