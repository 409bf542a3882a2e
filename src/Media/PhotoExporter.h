#pragma once

#include <QByteArray>
#include <QImage>

#include <optional>

// A picture as JPEG or PNG bytes, at its pixel size, with no metadata added.
// JPEG goes through TurboJPEG (4:2:0, quality 0...1 as a percentage); a
// picture with alpha is written with its premultiplied colours. Pure
// functions on any thread; each thread keeps one compressor and its output
// buffer for reuse. A null picture, or a quality that is not a number,
// gives nothing.
class PhotoExporter {
public:
    PhotoExporter() = delete;

    static std::optional<QByteArray> jpegData(const QImage& image, double quality);
    static std::optional<QByteArray> pngData(const QImage& image);
};
