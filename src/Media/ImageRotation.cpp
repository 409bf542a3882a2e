#include "Media/ImageRotation.h"

#include "Media/ImageBufferPool.h"

#include <QPainter>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ImageRotation {

namespace {

constexpr QImage::Format canvasFormat = QImage::Format_ARGB32_Premultiplied;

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

// A quarter turn walks the source in strips of 32 rows. Each source column
// of a strip becomes 32 neighbouring pixels of one output row, two whole
// 64-byte cache lines, written one right after the other from eight 4 × 4
// squares transposed in registers. Every output line is thus written in one
// go and left finished. Visiting the squares in 32 × 32 tiles instead kept
// 64 partly written lines open at a time and took twice as long on a
// 960 × 640 turn (no page faults either way: the result's block is reused).
// Edges that do not fill a strip or a square are copied pixel by pixel.
constexpr int stripRows = 32;

// Counterclockwise: the source's right column becomes the top row, so the
// source pixel (x, y) lands at (y, w − 1 − x).
// Clockwise: the source's right column becomes the bottom row, so the
// source pixel (x, y) lands at (h − 1 − y, x).
inline std::uint32_t* target(const Planes& p, bool clockwise, int x, int y) {
    return clockwise ? p.out + qsizetype(x) * p.outStride + (p.h - 1 - y)
                     : p.out + qsizetype(p.w - 1 - x) * p.outStride + y;
}

void turnQuarter(const Planes& p, bool clockwise) {
    const int w4 = p.w & ~3;
    const int hStrips = p.h - p.h % stripRows;
#if defined(__SSE2__)
    constexpr int squares = stripRows / 4;
    const __m128i opaque = _mm_set1_epi32(int(p.opaque));
    // From one output row to the next one of the same square, in pixels:
    // down the result counterclockwise, up it clockwise.
    const qsizetype nextLine = clockwise ? p.outStride : -p.outStride;
    for (int y = 0; y < hStrips; y += stripRows) {
        const std::uint32_t* strip = p.in + qsizetype(y) * p.inStride;
        // The strip's pixels of a column start at the output pixel of its
        // first (counterclockwise) or last (clockwise) row.
        const int firstY = clockwise ? y + stripRows - 1 : y;
        for (int x = 0; x < w4; x += 4) {
            std::uint32_t* line = target(p, clockwise, x, firstY);
            for (int q = 0; q < squares; ++q) {
                const std::uint32_t* row = strip + qsizetype(4 * q) * p.inStride + x;
                __m128i r0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row));
                __m128i r1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + p.inStride));
                __m128i r2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 2 * p.inStride));
                __m128i r3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 3 * p.inStride));
                // Clockwise the output rows run from the lowest source row up.
                if (clockwise) {
                    std::swap(r0, r3);
                    std::swap(r1, r2);
                }
                const __m128i a = _mm_unpacklo_epi32(r0, r1);  // r0[0] r1[0] r0[1] r1[1]
                const __m128i b = _mm_unpacklo_epi32(r2, r3);
                const __m128i c = _mm_unpackhi_epi32(r0, r1);  // r0[2] r1[2] r0[3] r1[3]
                const __m128i d = _mm_unpackhi_epi32(r2, r3);
                // Column x + i of the square goes to the output row of
                // source column x + i, at the square's place in the strip.
                std::uint32_t* out = line + 4 * (clockwise ? squares - 1 - q : q);
                const auto store = [](std::uint32_t* at, __m128i four) {
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(at), four);
                };
                store(out, _mm_or_si128(_mm_unpacklo_epi64(a, b), opaque));
                store(out + nextLine, _mm_or_si128(_mm_unpackhi_epi64(a, b), opaque));
                store(out + 2 * nextLine, _mm_or_si128(_mm_unpacklo_epi64(c, d), opaque));
                store(out + 3 * nextLine, _mm_or_si128(_mm_unpackhi_epi64(c, d), opaque));
            }
        }
    }
#else
    for (int y = 0; y < hStrips; ++y) {
        const std::uint32_t* in = p.in + qsizetype(y) * p.inStride;
        for (int x = 0; x < w4; ++x) *target(p, clockwise, x, y) = in[x] | p.opaque;
    }
#endif
    // The right columns and the bottom rows left over.
    for (int y = 0; y < p.h; ++y) {
        const std::uint32_t* in = p.in + qsizetype(y) * p.inStride;
        for (int x = y < hStrips ? w4 : 0; x < p.w; ++x) *target(p, clockwise, x, y) = in[x] | p.opaque;
    }
}

void turn90(const Planes& p) { turnQuarter(p, false); }
void turn270(const Planes& p) { turnQuarter(p, true); }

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

// Canvases above the C library's largest reused block (32 MiB) come from
// the pool: malloc maps each of them fresh, and a 96 MB photo's page faults
// cost more than the turn itself. Smaller ones stay plain: malloc reuses
// them, and the pool's blocks turn small pictures no faster.
QImage makeBlankCanvas(QSize size, QImage::Format format) {
    constexpr qint64 pooledCanvasBytes = qint64(32) << 20;
    if (qint64(size.width()) * size.height() * 4 > pooledCanvasBytes) return ImageBufferPool::image(size, format);
    return QImage(size, format);
}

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
