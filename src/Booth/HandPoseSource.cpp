/*
 * Reduces each usable frame to a small brightness grid and compares it with the grid kept from the
 * call before. The new grid is stored before any comparison, so a first frame, or one whose grid
 * has another height, only sets the baseline. The changed cells then give the position, weighted
 * by how much they changed, while their share and spread give the confidence.
 */
#include "Booth/HandPoseSource.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

std::optional<HandPose> MotionHandPoseSource::detectHand(const CameraFrame& frame) {
    const QImage& image = frame.image;
    // Pixels are read as QRgb below, so other depths are refused; the stored grid stays as it was.
    if (image.isNull() || image.depth() != 32) return std::nullopt;

    const int width = gridWidth;
    const int height = std::max(1, int(std::lround(double(gridWidth) * image.height() / image.width())));
    QList<int> grid(width * height);
    // Average a few pixels of each cell (a 3 x 3 sampling), in 32-bit RGB.
    for (int gy = 0; gy < height; ++gy) {
        const int y0 = gy * image.height() / height;
        const int y1 = std::max(y0 + 1, (gy + 1) * image.height() / height);
        for (int gx = 0; gx < width; ++gx) {
            const int x0 = gx * image.width() / width;
            const int x1 = std::max(x0 + 1, (gx + 1) * image.width() / width);
            int sum = 0;
            int count = 0;
            for (int k = 0; k < 3; ++k) {
                // Samples at one, three and five sixths of the cell: rows 1, 5 and 8 of ten.
                const int y = y0 + (y1 - y0) * (2 * k + 1) / 6;
                const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
                for (int j = 0; j < 3; ++j) {
                    const QRgb pixel = line[x0 + (x1 - x0) * (2 * j + 1) / 6];
                    // The weights add up to 256, so the shift keeps brightness within 0 to 255.
                    sum += (qRed(pixel) * 77 + qGreen(pixel) * 150 + qBlue(pixel) * 29) >> 8;
                    ++count;
                }
            }
            grid[gy * width + gx] = sum / count;
        }
    }

    const bool comparable = m_previousWidth == width && m_previousHeight == height;
    QList<int> previous = std::exchange(m_previous, grid);
    m_previousWidth = width;
    m_previousHeight = height;
    if (!comparable) return std::nullopt;

    double weight = 0;
    double weightedX = 0;
    int moving = 0;
    std::vector<bool> changedColumn(size_t(width), false);
    for (int gy = 0; gy < height; ++gy) {
        for (int gx = 0; gx < width; ++gx) {
            const int change = std::abs(grid[gy * width + gx] - previous[gy * width + gx]);
            if (change <= changeThreshold) continue;
            ++moving;
            weight += change;
            weightedX += change * (gx + 0.5);
            changedColumn[size_t(gx)] = true;
        }
    }
    const double fraction = double(moving) / double(width * height);
    if (moving == 0 || fraction < noiseFraction) return std::nullopt;

    int regions = 0;
    // Far enough left that column 0 opens a group; after column 5, column 7 joins and column 8
    // starts another.
    int lastChanged = -regionGap - 2;
    for (int gx = 0; gx < width; ++gx) {
        if (!changedColumn[size_t(gx)]) continue;
        if (gx - lastChanged > regionGap) ++regions;
        lastChanged = gx;
    }

    double confidence = std::min(1.0, fraction / handFraction);
    // With half the cells changed the factor is 1 - 0.15 / 0.3 = 0.5.
    if (fraction > wholePictureFraction)
        confidence *= std::max(0.0, 1.0 - (fraction - wholePictureFraction) / 0.3);
    if (regions > maximumRegions) confidence = 0;
    return HandPose{weightedX / weight / width, float(confidence)};
}
