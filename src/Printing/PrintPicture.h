#pragma once

#include <QImage>
#include <QSizeF>

// One picture on its way to a printer: the bitmap and its size in points
// (1/72 inch). The two are kept apart because preparation changes them
// separately: a fitted page has more pixels for the same points per pixel, a
// doubled strip twice the points. A plain value; any thread.
struct PrintPicture {
    QImage image;
    QSizeF points;

    // The booth's pictures are designed at `designPixelsPerInch` (a 4 × 6 inch
    // template is 1200 × 1800) and composed at a scale they carry as their
    // device pixel ratio: a 2 × 6 inch strip composed at 2x is 1200 × 3600
    // pixels with a ratio of 2, and 144 × 432 points.
    static constexpr double designPixelsPerInch = 300;
    static constexpr double pointsPerInch = 72;

    // A booth picture at its printed size.
    static PrintPicture fromImage(const QImage& image) {
        const double ratio = image.devicePixelRatio() > 0 ? image.devicePixelRatio() : 1.0;
        const double pointsPerPixel = pointsPerInch / designPixelsPerInch / ratio;
        return {image, QSizeF(image.width() * pointsPerPixel, image.height() * pointsPerPixel)};
    }
    bool hasBitmap() const { return !image.isNull() && image.width() > 0 && image.height() > 0; }
    // Points of one pixel across; 1 without a bitmap.
    double pointsPerPixel() const { return hasBitmap() ? points.width() / image.width() : 1.0; }
};

// The drawing surfaces of the print path: 8-bit RGB with premultiplied
// alpha, or a null image when the size is not positive or the surface would
// be larger than `maximumPixels` (a sheet of 6×9 inches at 1,200 dpi is
// 78 million): a picture of absurd proportions is passed on unchanged
// instead of asking for gigabytes.
namespace PrintCanvas {
inline constexpr qint64 maximumPixels = 100'000'000;
QImage make(qint64 width, qint64 height);
}  // namespace PrintCanvas
