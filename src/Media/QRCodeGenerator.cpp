/*
 * Turns text into a QR picture in two steps, each under its own mutex: a cache lookup by text and
 * whole size, then, on a miss, encoding to one pixel per module and enlarging to the requested
 * side. No lock is held while scaling, and cache hits do not wait for an encoding. Two threads
 * that miss on the same key both render it, and the later insert replaces the earlier one.
 */
#include "QRCodeGenerator.h"

#include "Core/ServiceOrigin.h"

#include <QCache>
#include <QMutex>

#include <qrencode.h>

#include <cmath>

namespace {

QMutex qrCacheMutex;
QCache<QString, QImage>& qrImageCache() {
    static QCache<QString, QImage> images(QRCodeGenerator::cacheCapacity);
    return images;
}

// libqrencode keeps shared tables; one encoding at a time.
QMutex qrEncodeMutex;

std::optional<QString> qrCacheKey(const QString& text, double pixelSize) {
    if (!std::isfinite(pixelSize)) return std::nullopt;
    const double whole = std::trunc(pixelSize);
    if (whole < 1 || whole > QRCodeGenerator::maxPixelSize) return std::nullopt;
    return text + QLatin1Char('|') + QString::number(qint64(whole));
}

// The code's modules as one pixel each, with a one-module white border.
QImage moduleImage(const QByteArray& bytes) {
    QRcode* code = nullptr;
    {
        QMutexLocker lock(&qrEncodeMutex);
        code = QRcode_encodeData(int(bytes.size()),
                                 reinterpret_cast<const unsigned char*>(bytes.constData()), 0,
                                 QR_ECLEVEL_M);
    }
    // Null when the bytes cannot be encoded, for instance because they exceed the largest code's
    // capacity.
    if (!code) return {};
    const int border = 1;
    // A 21-module code gives a 23-pixel side.
    const int side = code->width + 2 * border;
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 0; y < code->width; ++y) {
        for (int x = 0; x < code->width; ++x) {
            // Only the lowest bit of a libqrencode module byte says black or white; the others
            // describe its role.
            if (code->data[y * code->width + x] & 1) image.setPixel(x + border, y + border, qRgb(0, 0, 0));
        }
    }
    QRcode_free(code);
    return image;
}

}  // namespace

std::optional<QImage> QRCodeGenerator::image(const QString& text, double pixelSize) {
    const std::optional<QString> key = qrCacheKey(text, pixelSize);
    if (!key) return std::nullopt;
    {
        QMutexLocker lock(&qrCacheMutex);
        // Copied while locked, because another thread's insert may evict and delete the cached
        // object.
        if (const QImage* cached = qrImageCache().object(*key)) return *cached;
    }
    const QImage modules = moduleImage(text.toUtf8());
    if (modules.isNull()) return std::nullopt;
    const int side = int(std::trunc(pixelSize));
    const QImage scaled = modules.scaled(side, side, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    if (scaled.isNull()) return std::nullopt;
    {
        QMutexLocker lock(&qrCacheMutex);
        // The cache owns the new image; each costs the default 1, so the capacity counts images,
        // not bytes.
        qrImageCache().insert(*key, new QImage(scaled));
    }
    return scaled;
}

void QRCodeGenerator::warmUp() {
    (void)image(serviceOrigin().toString(), 64);
}

bool QRCodeGenerator::isCached(const QString& text, double pixelSize) {
    const std::optional<QString> key = qrCacheKey(text, pixelSize);
    QMutexLocker lock(&qrCacheMutex);
    return key && qrImageCache().contains(*key);
}

void QRCodeGenerator::clearCache() {
    QMutexLocker lock(&qrCacheMutex);
    qrImageCache().clear();
}
