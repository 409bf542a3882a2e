/*
 * Fills an opaque image pixel by pixel from four layers of interpolated random colours, then
 * paints 24 shapes over it. The layers' grids, the grain and the shapes draw in turn from one
 * generator, so an added or removed draw changes everything after it. The grids' sizes follow the
 * width and height, so another size gives another picture, not a crop.
 */
#pragma once

// A photo-like test picture for the image benchmarks.

#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

#include <algorithm>
#include <array>
#include <vector>

namespace BenchPhotos {

// A photo-like picture: smooth colour fields at several scales, a few hard
// edges, a soft vignette and sensor noise. Seeded, so every run sees the same.
inline QImage syntheticPhoto(int width, int height) {
    QRandomGenerator random(20261216);
    QImage photo(width, height, QImage::Format_RGB32);
    // Value noise: random colours on coarse grids, interpolated, summed.
    struct Octave {
        int cell;
        double weight;
        std::vector<std::array<double, 3>> grid;
        int columns, rows;
    };
    std::vector<Octave> octaves;
    // The weights add up to 1, so the summed colour stays within the 0 to 256 range of the grid
    // values.
    for (auto [cell, weight] : {std::pair{600, 0.55}, {200, 0.25}, {60, 0.13}, {16, 0.07}}) {
        // Each pixel also reads the grid point to its right and below, hence the 2 extra: at width
        // 1000 and cell 600 there are 3 columns, and x = 999 reads columns 1 and 2.
        Octave o{cell, weight, {}, width / cell + 2, height / cell + 2};
        o.grid.resize(size_t(o.columns * o.rows));
        for (auto& c : o.grid) c = {random.bounded(256.0), random.bounded(256.0), random.bounded(256.0)};
        octaves.push_back(std::move(o));
    }
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(photo.scanLine(y));
        for (int x = 0; x < width; ++x) {
            double rgb[3] = {0, 0, 0};
            for (const Octave& o : octaves) {
                const double fx = double(x) / o.cell, fy = double(y) / o.cell;
                const int ix = int(fx), iy = int(fy);
                const double tx = fx - ix, ty = fy - iy;
                // Easing flattens the blend at grid points, so cell borders show no creases: 0.25
                // becomes about 0.16.
                const double sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
                const auto& a = o.grid[size_t(iy * o.columns + ix)];
                const auto& b = o.grid[size_t(iy * o.columns + ix + 1)];
                const auto& c = o.grid[size_t((iy + 1) * o.columns + ix)];
                const auto& d = o.grid[size_t((iy + 1) * o.columns + ix + 1)];
                for (int k = 0; k < 3; ++k)
                    rgb[k] += o.weight * ((a[k] * (1 - sx) + b[k] * sx) * (1 - sy) + (c[k] * (1 - sx) + d[k] * sx) * sy);
            }
            const double dx = (x - width / 2.0) / width, dy = (y - height / 2.0) / height;
            // Corners keep about 0.7 of their brightness, the middles of the edges 0.85.
            const double vignette = 1.0 - 0.6 * (dx * dx + dy * dy);
            // One draw serves all three channels, so the grain shifts brightness, not hue.
            const double grain = random.bounded(7.0) - 3.5;
            row[x] = qRgb(std::clamp(int(rgb[0] * vignette + grain), 0, 255),
                          std::clamp(int(rgb[1] * vignette + grain), 0, 255),
                          std::clamp(int(rgb[2] * vignette + grain), 0, 255));
        }
    }
    QPainter painter(&photo);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 24; ++i) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromHsv(random.bounded(360), 80 + random.bounded(170), 60 + random.bounded(195)));
        const QRectF box(random.bounded(double(width)), random.bounded(double(height)), 40 + random.bounded(300.0),
                         40 + random.bounded(300.0));
        if (i % 2) painter.drawEllipse(box);
        else painter.drawRect(box);
    }
    return photo;
}

}  // namespace BenchPhotos
