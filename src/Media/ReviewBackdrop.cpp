#include "Media/ReviewBackdrop.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>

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

// `source` scaled to `size` with every pixel of the result averaging the
// source below it. A big photo is first sampled down to four times the size
// (nearest pixels), so the averaging never walks the whole photo.
void backdropShrink(const cv::Mat& source, cv::Mat& out, cv::Size size) {
    const cv::Size sampled(size.width * 4, size.height * 4);
    if (source.cols > sampled.width * 2 && source.rows > sampled.height * 2) {
        cv::Mat coarse;
        cv::resize(source, coarse, sampled, 0, 0, cv::INTER_NEAREST);
        cv::resize(coarse, out, size, 0, 0, cv::INTER_AREA);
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
