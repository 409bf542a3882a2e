// The review screen's backdrop: the photo cut to the window's shape, made
// small and blurred.

#include "Media/ReviewBackdrop.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include <cstring>
#include <random>

namespace {

// Noise in every channel, so any pixel read from the wrong place shows.
QImage backdropNoisePhoto(int width, int height, QImage::Format format, unsigned seed) {
    // Each line is written as QRgb, so the format must use four bytes a pixel. One draw of the
    // generator fills a whole pixel, alpha included, and a fixed seed gives the same picture on
    // every run.
    QImage image(width, height, format);
    std::mt19937 random(seed);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) line[x] = random();
    }
    // Format_RGB32 wants 0xFF in its top byte, which the noise has just overwritten. The backdrops
    // are later compared with that byte included, so it is set opaque here; formats with alpha
    // keep their noise.
    if (format == QImage::Format_RGB32)
        for (int y = 0; y < height; ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < width; ++x) line[x] |= 0xFF000000u;
        }
    return image;
}

// The backdrop made the straightforward way with OpenCV: the crop sampled to
// four times the small size by nearest pixels, averaged down by areas, then
// blurred as the backdrop is.
QImage referenceBackdrop(const QImage& photo, QSize window, double blurRadius) {
    const QRect crop = ReviewBackdrop::fillCrop(photo.size(), window);
    // The matrix borrows the photo's pixels instead of copying them, so the photo must outlive it.
    // The const_cast only satisfies the constructor, as nothing here writes through the matrix.
    const cv::Mat whole(photo.height(), photo.width(), CV_8UC4, const_cast<uchar*>(photo.constBits()),
                        size_t(photo.bytesPerLine()));
    const cv::Mat region = whole(cv::Rect(crop.x(), crop.y(), crop.width(), crop.height()));
    // Whole-number division drops the remainder: a 1000 x 700 window gives 125 x 87.
    const cv::Size small(window.width() / ReviewBackdrop::downscale, window.height() / ReviewBackdrop::downscale);
    cv::Mat coarse, shrunk, blurred;
    cv::resize(region, coarse, cv::Size(small.width * 4, small.height * 4), 0, 0, cv::INTER_NEAREST);
    cv::resize(coarse, shrunk, small, 0, 0, cv::INTER_AREA);
    // The radius is in window pixels and sigma in small ones: 40 / 2 / 8 = 2.5.
    const double sigma = blurRadius / 2 / ReviewBackdrop::downscale;
    cv::GaussianBlur(shrunk, blurred, cv::Size(), sigma, sigma, cv::BORDER_REFLECT);
    QImage out(blurred.cols, blurred.rows, QImage::Format_RGB32);
    for (int y = 0; y < blurred.rows; ++y) std::memcpy(out.scanLine(y), blurred.ptr(y), size_t(blurred.cols) * 4);
    return out;
}

// Every byte of every line, alpha included.
bool backdropSameBytes(const QImage& a, const QImage& b) {
    // Sizes are compared first, so memcmp below reads within both images.
    if (a.size() != b.size() || a.format() != b.format()) return false;
    for (int y = 0; y < a.height(); ++y)
        if (std::memcmp(a.constScanLine(y), b.constScanLine(y), size_t(a.width()) * 4) != 0) return false;
    return true;
}

}  // namespace

TEST(ReviewBackdrop, ABigPhotoShrinksToTheSamePixelsAsSamplingThenAveraging) {
    const struct {
        const char* name;
        QSize photo;
        QSize window;
        QImage::Format format;
    } cases[] = {
        {"landscape photo, wide window (crop cuts rows)", {2400, 1800}, {1920, 1080}, QImage::Format_RGB32},
        {"portrait photo (crop cuts rows)", {1800, 2400}, {1024, 1366}, QImage::Format_RGB32},
        {"sizes that divide nothing evenly, alpha kept", {3001, 2003}, {1000, 700}, QImage::Format_ARGB32},
        {"a very wide photo (crop cuts columns)", {9000, 1100}, {1200, 900}, QImage::Format_ARGB32_Premultiplied},
    };
    // Each case gets its own noise, yet the same noise on every run.
    unsigned seed = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage photo = backdropNoisePhoto(c.photo.width(), c.photo.height(), c.format, seed++);
        const QImage made = ReviewBackdrop::make(photo, c.window, 40);
        const QImage expected = referenceBackdrop(photo, c.window, 40);
        ASSERT_EQ(made.size(), QSize(c.window.width() / 8, c.window.height() / 8));
        // The label says RGB32 for every input format, but the byte comparison below still covers
        // the fourth byte. Alpha must therefore be averaged and blurred just as the colours are.
        EXPECT_EQ(made.format(), QImage::Format_RGB32);
        EXPECT_TRUE(backdropSameBytes(made, expected));
    }
}

TEST(ReviewBackdrop, APhotoSmallerThanTheWindowStillFillsTheBackdrop) {
    const QImage photo = backdropNoisePhoto(300, 200, QImage::Format_RGB32, 7);
    const QImage made = ReviewBackdrop::make(photo, QSize(1920, 1080));
    EXPECT_EQ(made.size(), QSize(240, 135));
    // A null photo or an empty window gives a null image, not a blank backdrop.
    EXPECT_TRUE(ReviewBackdrop::make(QImage(), QSize(1920, 1080)).isNull());
    EXPECT_TRUE(ReviewBackdrop::make(photo, QSize()).isNull());
}
