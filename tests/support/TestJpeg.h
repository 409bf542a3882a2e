#pragma once

// JPEG files as the app's own Qt writer makes them, for tests that read them back.

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>

namespace TestJpeg {

inline QByteArray written(const QImage& image, int quality, bool progressive = false) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    writer.setProgressiveScanWrite(progressive);
    writer.write(image);
    return bytes;
}

}  // namespace TestJpeg
