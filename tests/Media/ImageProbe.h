#pragma once

// Looking at rendered pixels in the media tests: where something was drawn,
// and solid test pictures.

#include <QColor>
#include <QImage>
#include <QList>
#include <QRect>

#include <cstdlib>

namespace ImageProbe {

// A picture of one colour.
inline QImage solid(QSize size, QColor colour, QImage::Format format = QImage::Format_RGB32) {
    QImage image(size, format);
    image.fill(colour);
    return image;
}

// Vertical bands of the given colours, equally wide, left to right.
inline QImage bands(QSize size, const QList<QColor>& colours) {
    QImage image(size, QImage::Format_RGB32);
    for (int x = 0; x < size.width(); ++x) {
        const QRgb colour = colours[qsizetype(x) * colours.size() / size.width()].rgb();
        for (int y = 0; y < size.height(); ++y) image.setPixel(x, y, colour);
    }
    return image;
}

inline bool near(QRgb a, QRgb b, int tolerance = 6) {
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance && std::abs(qAlpha(a) - qAlpha(b)) <= tolerance;
}

// The pixel as straight ARGB, whatever the image's format.
inline QRgb at(const QImage& image, int x, int y) {
    return image.pixel(x, y);
}

// The smallest rectangle holding every pixel that differs from `background`
// by more than `tolerance` in any channel (empty when none does).
inline QRect inkBounds(const QImage& image, QRgb background, int tolerance = 40) {
    const QImage straight = image.convertToFormat(QImage::Format_ARGB32);
    int left = straight.width(), top = straight.height(), right = -1, bottom = -1;
    for (int y = 0; y < straight.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(straight.constScanLine(y));
        for (int x = 0; x < straight.width(); ++x) {
            if (near(row[x], background, tolerance)) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0) return QRect();
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// Runs of rows that hold ink: [first row, last row] of each band, top down.
inline QList<std::pair<int, int>> inkRows(const QImage& image, QRgb background, int tolerance = 40) {
    const QImage straight = image.convertToFormat(QImage::Format_ARGB32);
    QList<std::pair<int, int>> runs;
    for (int y = 0; y < straight.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(straight.constScanLine(y));
        bool ink = false;
        for (int x = 0; x < straight.width() && !ink; ++x) ink = !near(row[x], background, tolerance);
        if (!ink) continue;
        if (!runs.isEmpty() && runs.last().second == y - 1)
            runs.last().second = y;
        else
            runs.append({y, y});
    }
    return runs;
}

}  // namespace ImageProbe
