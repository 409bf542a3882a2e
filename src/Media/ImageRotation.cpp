#include "Media/ImageRotation.h"

#include <QPainter>

#include <algorithm>
#include <cstdint>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ImageRotation {

namespace {

constexpr QImage::Format canvasFormat = QImage::Format_ARGB32_Premultiplied;

// Square blocks of pixels moved together, so the column-wise side of a
// quarter turn stays in cache.
constexpr int tile = 16;

// Pixels the copies read: 32-bit premultiplied ARGB words. RGB32 words are
// that too once their unused top byte is forced opaque.
struct Source {
    QImage image;
    std::uint32_t opaque = 0;
};

std::optional<Source> exactSource(const QImage& image) {
    if (image.format() == canvasFormat) return Source{image, 0};
    if (image.format() == QImage::Format_RGB32) return Source{image, 0xff000000u};
    QImage converted = image.convertToFormat(canvasFormat);
    if (converted.isNull()) return std::nullopt;
    return Source{std::move(converted), 0};
}

// Raw rows of both pictures, strides in words.
struct Planes {
    const std::uint32_t* in;
    qsizetype inStride;
    std::uint32_t* out;
    qsizetype outStride;
    int w, h;  // the source's size
    std::uint32_t opaque;
};

Planes planesOf(const Source& source, QImage& canvas) {
    return {reinterpret_cast<const std::uint32_t*>(source.image.constBits()), source.image.bytesPerLine() / 4,
            reinterpret_cast<std::uint32_t*>(canvas.bits()), canvas.bytesPerLine() / 4,
            source.image.width(), source.image.height(), source.opaque};
}

// Counterclockwise: the source's right column becomes the top row, so the
// source pixel (x, y) lands at (y, w − 1 − x). Each block is read row by row
// and written column by column.
void turn90(const Planes& p) {
    for (int ty = 0; ty < p.h; ty += tile) {
        const int yEnd = std::min(ty + tile, p.h);
        for (int tx = 0; tx < p.w; tx += tile) {
            const int xEnd = std::min(tx + tile, p.w);
            for (int y = ty; y < yEnd; ++y) {
                const std::uint32_t* in = p.in + y * p.inStride;
                std::uint32_t* out = p.out + y;
                for (int x = tx; x < xEnd; ++x) out[(p.w - 1 - x) * p.outStride] = in[x] | p.opaque;
            }
        }
    }
}

// Clockwise: the source's right column becomes the bottom row, so the
// source pixel (x, y) lands at (h − 1 − y, x).
void turn270(const Planes& p) {
    for (int ty = 0; ty < p.h; ty += tile) {
        const int yEnd = std::min(ty + tile, p.h);
        for (int tx = 0; tx < p.w; tx += tile) {
            const int xEnd = std::min(tx + tile, p.w);
            for (int y = ty; y < yEnd; ++y) {
                const std::uint32_t* in = p.in + y * p.inStride;
                std::uint32_t* out = p.out + (p.h - 1 - y);
                for (int x = tx; x < xEnd; ++x) out[x * p.outStride] = in[x] | p.opaque;
            }
        }
    }
}

// Each row reversed into the mirrored row, four pixels at a time where the
// processor has vector registers (the compiler does not vectorise a
// reversed read by itself).
void turn180(const Planes& p) {
    for (int y = 0; y < p.h; ++y) {
        const std::uint32_t* in = p.in + (p.h - 1 - y) * p.inStride;
        std::uint32_t* out = p.out + y * p.outStride;
        int x = 0;
#if defined(__SSE2__)
        const __m128i opaque = _mm_set1_epi32(int(p.opaque));
        for (; x + 4 <= p.w; x += 4) {
            const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + p.w - 4 - x));
            const __m128i reversed = _mm_shuffle_epi32(four, _MM_SHUFFLE(0, 1, 2, 3));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_or_si128(reversed, opaque));
        }
#endif
        for (; x < p.w; ++x) out[x] = in[p.w - 1 - x] | p.opaque;
    }
}

QImage makeBlankCanvas(QSize size, QImage::Format format) { return QImage(size, format); }

}  // namespace

QImage rotated(const QImage& image, int degrees) { return rotated(image, degrees, makeBlankCanvas); }

QImage rotated(const QImage& image, int degrees, const CanvasMaker& makeCanvas) {
    if (degrees == 0) return image;
    if (image.isNull() || image.width() <= 0 || image.height() <= 0) return image;

    // Pixel sizes throughout: the device pixel ratio plays no part.
    const int w = image.width();
    const int h = image.height();
    const bool swapsSides = degrees == 90 || degrees == 270;
    QImage canvas = makeCanvas(swapsSides ? QSize(h, w) : QSize(w, h), canvasFormat);
    if (canvas.isNull() || canvas.format() != canvasFormat) return image;
    canvas.setDevicePixelRatio(1);

    if (degrees == 90 || degrees == 180 || degrees == 270) {
        const std::optional<Source> source = exactSource(image);
        if (!source) return image;
        const Planes planes = planesOf(*source, canvas);
        if (degrees == 90) turn90(planes);
        else if (degrees == 270) turn270(planes);
        else turn180(planes);
        return canvas;
    }

    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    if (!painter.isActive()) return image;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.translate(canvas.width() / 2.0, canvas.height() / 2.0);
    // QPainter's y axis points down: a negative angle turns counterclockwise.
    painter.rotate(-degrees);
    painter.translate(-w / 2.0, -h / 2.0);
    // Target and source rectangles in pixels, so a high-density input is
    // drawn at its pixel size rather than its logical one.
    painter.drawImage(QRectF(0, 0, w, h), image, QRectF(0, 0, w, h));
    painter.end();
    return canvas;
}

}  // namespace ImageRotation
