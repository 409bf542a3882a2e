/*
 * Turns a picture grey, cutting a tall 32-bit one into horizontal bands that helper threads and
 * the calling thread convert side by side. The bands share no rows, so the threads fill one result
 * without a lock, and the call returns once the helpers have been joined.
 */
#include "GreyImage.h"

#include <QColorSpace>

#include <algorithm>
#include <cstring>
#include <thread>
#include <vector>

namespace GreyImage {

QImage of(const QImage& image, int threads) {
    // Keeps bands at 64 rows or more: a picture 200 rows high gets at most 3 threads, and one
    // under 128 rows goes to Qt whole.
    threads = std::clamp(threads, 1, std::max(1, image.height() / 64));
    if (image.isNull() || image.format() == QImage::Format_Grayscale8 || image.depth() != 32 || threads == 1)
        return image.convertToFormat(QImage::Format_Grayscale8);
    QImage grey(image.size(), QImage::Format_Grayscale8);
    if (grey.isNull()) return grey;
    const auto convertRows = [&image, &grey](int top, int bottom) {
        // The rows in place, with the picture's colour space, which the
        // conversion takes into account.
        QImage band(image.constScanLine(top), image.width(), bottom - top, image.bytesPerLine(), image.format());
        band.setColorSpace(image.colorSpace());
        const QImage greyBand = band.convertToFormat(QImage::Format_Grayscale8);
        for (int y = top; y < bottom; ++y)
            std::memcpy(grey.scanLine(y), greyBand.constScanLine(y - top), size_t(image.width()));
    };
    std::vector<std::thread> helpers;
    for (int band = 1; band < threads; ++band)
        helpers.emplace_back(convertRows, int(qint64(image.height()) * band / threads),
                             int(qint64(image.height()) * (band + 1) / threads));
    convertRows(0, int(qint64(image.height()) / threads));
    for (std::thread& helper : helpers) helper.join();
    return grey;
}

}  // namespace GreyImage
