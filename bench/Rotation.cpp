// Whole-degree turns of DSLR frames and photos beside OpenCV on the same
// picture in the same run: the quarter turns against cv::rotate, 45 degrees
// against cv::warpAffine with bilinear sampling. Before timing, the quarter
// turns' pixels are compared with cv::rotate's; any difference ends the run
// with status 1.
//
// Both sides make a fresh result every call, as ImageRotation::rotated must
// (it hands back a new image), and OpenCV runs on one thread as ours does.

#include "BenchTable.h"
#include "Core/ProcessHeap.h"
#include "Media/ImageRotation.h"

#include <QImage>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// A picture with detail everywhere, so a wrong pixel cannot hide in a flat area.
QImage photo(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) row[x] = 0xff000000u | quint32((x * 7) & 0xff) << 16 | quint32((y * 5) & 0xff) << 8 | quint32((x ^ y) & 0xff);
    }
    return image;
}

const QImage& source(int width, int height) {
    static const QImage small = photo(960, 640);
    static const QImage large = photo(6000, 4000);
    return width == 960 ? small : large;
}

cv::Mat wrap(const QImage& image) {
    return cv::Mat(image.height(), image.width(), CV_8UC4, const_cast<uchar*>(image.constBits()),
                   size_t(image.bytesPerLine()));
}

int rotateCode(int degrees) {
    return degrees == 90 ? cv::ROTATE_90_COUNTERCLOCKWISE : degrees == 270 ? cv::ROTATE_90_CLOCKWISE : cv::ROTATE_180;
}

bool samePixels(const QImage& ours, const cv::Mat& theirs) {
    if (ours.width() != theirs.cols || ours.height() != theirs.rows) return false;
    for (int y = 0; y < ours.height(); ++y)
        if (std::memcmp(ours.constScanLine(y), theirs.ptr(y), size_t(ours.width()) * 4) != 0) return false;
    return true;
}

void ours(benchmark::State& state, int width, int height, int degrees) {
    const QImage& picture = source(width, height);
    for (auto _ : state) {
        QImage turned = ImageRotation::rotated(picture, degrees);
        benchmark::DoNotOptimize(turned.constBits());
    }
}

void openCV(benchmark::State& state, int width, int height, int degrees) {
    const cv::Mat picture = wrap(source(width, height));
    const cv::Mat turn =
        cv::getRotationMatrix2D(cv::Point2f(float(width) / 2, float(height) / 2), double(degrees), 1.0);
    for (auto _ : state) {
        cv::Mat turned;
        if (degrees % 90 == 0) cv::rotate(picture, turned, rotateCode(degrees));
        else cv::warpAffine(picture, turned, turn, picture.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar::all(0));
        benchmark::DoNotOptimize(turned.data);
    }
}

struct Case {
    int width, height, degrees;
    std::string name(const char* side) const {
        return std::string(side) + "_" + std::to_string(width) + "x" + std::to_string(height) + "_" + std::to_string(degrees);
    }
};

const Case cases[] = {{960, 640, 90}, {960, 640, 180}, {960, 640, 270}, {960, 640, 45}, {6000, 4000, 90}};

}  // namespace

int main(int argc, char** argv) {
    ProcessHeap::limitHeaps();  // as the app does
    cv::setNumThreads(1);
    for (const Case& c : cases) {
        if (c.degrees % 90 != 0) continue;
        const QImage turned = ImageRotation::rotated(source(c.width, c.height), c.degrees);
        cv::Mat theirs;
        cv::rotate(wrap(source(c.width, c.height)), theirs, rotateCode(c.degrees));
        if (!samePixels(turned, theirs)) {
            std::fprintf(stderr, "%s differs from cv::rotate\n", c.name("Rotate").c_str());
            return 1;
        }
    }

    std::vector<BenchTable::Row> rows;
    for (const Case& c : cases) {
        const bool large = c.width > 1000;
        const double minTime = large ? 2.0 : 0.5;
        benchmark::RegisterBenchmark(c.name("Rotate").c_str(), ours, c.width, c.height, c.degrees)
            ->Unit(benchmark::kMillisecond)->MinTime(minTime);
        benchmark::RegisterBenchmark(c.name("OpenCV").c_str(), openCV, c.width, c.height, c.degrees)
            ->Unit(benchmark::kMillisecond)->MinTime(minTime);
        const std::string peer = c.degrees % 90 == 0 ? "cv::rotate" : "cv::warpAffine";
        const std::string label = std::to_string(c.width) + "x" + std::to_string(c.height) + " at " + std::to_string(c.degrees);
        rows.push_back({"rotate " + label + " vs OpenCV", BenchTable::Figure(c.name("Rotate")),
                        BenchTable::Figure(c.name("OpenCV")), peer, "ms", BenchTable::ratioAtMost(1.5)});
        if (!large && c.degrees % 90 == 0)
            rows.push_back({"rotate " + label, BenchTable::Figure(c.name("Rotate")), std::nullopt, "", "ms",
                            BenchTable::atMost(2)});
    }
    return BenchTable::run(argc, argv, rows);
}
