#pragma once

#include <QByteArray>
#include <QImage>

#include <optional>

// A picture as JPEG or PNG bytes, at its pixel size, with no metadata added.
// JPEG goes through TurboJPEG (4:2:0, quality 0...1 as a percentage); a
// picture with alpha is written with its premultiplied colours. Pure
// functions on any thread. Compressors and their output buffers (each as big
// as the largest stripe encoded, about 36 MB for a 24 MP picture) are shared
// by all threads for reuse; at most keptCompressorLimit stay while idle. A
// null picture, or a quality that is not a number, gives nothing.
class PhotoExporter {
public:
    PhotoExporter() = delete;

    // Two pictures encoded at once, each in two stripes.
    static constexpr int keptCompressorLimit = 4;

    static std::optional<QByteArray> jpegData(const QImage& image, double quality);
    static std::optional<QByteArray> pngData(const QImage& image);

    // For tests: the idle compressors kept for the next picture.
    static int keptCompressorCount();
};
