#include "PTPLiveViewFrame.h"

#include "Core/DebugLog.h"
#include "Model/PTPOperationCode.h"
#include "Platform/JpegDecoder.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QStandardPaths>

#include <algorithm>
#include <array>
#include <vector>
#include <atomic>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

std::atomic<bool> ptpSavedDebugRawFrame{false};
std::atomic<bool> ptpUseVectors{true};

inline int ptpClampByte(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

bool isPTPPackedLayout(RawFramePixelFormat format) {
    return format == RawFramePixelFormat::yuyv || format == RawFramePixelFormat::uyvy ||
           format == RawFramePixelFormat::yvyu || format == RawFramePixelFormat::vyuy;
}

// The RGB frame handed out last; reused when its previous user let go.
QImage& ptpKeptFrame(int width, int height) {
    static QImage kept;
    if (kept.isNull() || kept.width() != width || kept.height() != height || !kept.isDetached())
        kept = QImage(width, height, QImage::Format_RGB888);
    return kept;
}

// A JPEG decoded into the picture handed out last when its previous user
// has let go of it (TurboJPEG then writes into the same pixels), so a
// running live view does not fault in a fresh frame buffer every time. What
// TurboJPEG cannot read goes to Qt's reader, as large as Qt allows.
bool ptpDecodeJpeg(QByteArrayView jpeg, QImage& into) {
    static QImage kept;
    const qint64 qtLimit = qint64(QImageReader::allocationLimit()) * 1024 * 1024;
    const qint64 byteLimit = qtLimit > 0 ? qtLimit : JpegDecoder::largestPixelCount * 4;
    if (!kept.isDetached()) kept = QImage();
    if (JpegDecoder::decodeJpegInto(jpeg, kept, byteLimit)) {
        into = kept;
        return true;
    }
    const QByteArray bytes = QByteArray::fromRawData(jpeg.data(), jpeg.size());
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly)) return false;
    QImageReader reader(&buffer, "JPEG");
    if (!reader.read(&kept)) {
        kept = QImage();
        return false;
    }
    into = kept;
    return true;
}

// The colour terms of every chroma value (and pair), and the clamp of every
// sum they can give, worked out once: the conversion is then lookups only,
// with exactly the integer maths of the formulas.
struct PTPYuvTables {
    std::array<int, 256> r{};                 // 1402 × (V − 128) / 1000
    std::array<int, 256> b{};                 // 1772 × (U − 128) / 1000
    std::vector<qint16> g = std::vector<qint16>(65536);  // (344 × (U − 128) + 714 × (V − 128)) / 1000, at U × 256 + V
    std::array<uchar, 1024> clamp{};          // index: value + 384
    PTPYuvTables() {
        for (int c = 0; c < 256; ++c) {
            r[c] = 1402 * (c - 128) / 1000;
            b[c] = 1772 * (c - 128) / 1000;
        }
        for (int u = 0; u < 256; ++u)
            for (int v = 0; v < 256; ++v) g[u * 256 + v] = qint16((344 * (u - 128) + 714 * (v - 128)) / 1000);
        for (int i = 0; i < 1024; ++i) clamp[i] = uchar(ptpClampByte(i - 384));
    }
};

const PTPYuvTables& ptpYuvTables() {
    static const PTPYuvTables tables;
    return tables;
}

#if defined(__x86_64__)
// The packed conversion sixteen pixels at a time on processors with AVX2:
// the colour maths of eight pairs in 256-bit vectors, the clamping and
// interleaving in 128-bit ones. The colour terms are the same integers as
// the scalar form's: each product x is divided by 1000 as x · 0.001 in
// single precision and truncated. That is exact for every product here
// (|x| < 2^18): the float 0.001 lies just above 0.001, so a whole number of
// thousands never lands below its quotient, and any other quotient lies at
// least 0.001 from a whole number while the rounding error stays below
// 0.00003.

bool ptpHasAvx2() {
    static const bool supported = __builtin_cpu_supports("avx2");
    return supported;
}

[[gnu::target("avx2")]] inline __m256i ptpDividedBy1000(__m256i products) {
    return _mm256_cvttps_epi32(_mm256_mul_ps(_mm256_cvtepi32_ps(products), _mm256_set1_ps(0.001f)));
}

// A 32-bit term copied into both 16-bit halves of its lane.
[[gnu::target("avx2")]] inline __m256i ptpBothHalves(__m256i term) {
    return _mm256_or_si256(_mm256_and_si256(term, _mm256_set1_epi32(0xFFFF)), _mm256_slli_epi32(term, 16));
}

// Sixteen 16-bit values to sixteen bytes, clamped to 0…255.
[[gnu::target("avx2")]] inline __m128i ptpClampedBytes(__m256i values) {
    return _mm_packus_epi16(_mm256_castsi256_si128(values), _mm256_extracti128_si256(values, 1));
}

// Converts the row's pairs sixteen pixels at a time; gives how many pairs
// it converted (the rest are left to the scalar form).
template <int Y0, int U, int Y1, int V>
[[gnu::target("avx2")]] int ptpConvertPackedRowVector(const uchar* s, uchar* d, int pairs) {
    // Per group of four bytes: Y0 and Y1 as 16-bit values, U and V as 16-bit
    // values (the same order in both 128-bit halves).
    const __m256i lumaOrder = _mm256_setr_epi8(
        Y0, -1, Y1, -1, 4 + Y0, -1, 4 + Y1, -1, 8 + Y0, -1, 8 + Y1, -1, 12 + Y0, -1, 12 + Y1, -1, Y0, -1, Y1, -1,
        4 + Y0, -1, 4 + Y1, -1, 8 + Y0, -1, 8 + Y1, -1, 12 + Y0, -1, 12 + Y1, -1);
    const __m256i chromaOrder =
        _mm256_setr_epi8(U, -1, V, -1, 4 + U, -1, 4 + V, -1, 8 + U, -1, 8 + V, -1, 12 + U, -1, 12 + V, -1, U, -1, V,
                         -1, 4 + U, -1, 4 + V, -1, 8 + U, -1, 8 + V, -1, 12 + U, -1, 12 + V, -1);
    // Where each output byte of 16 interleaved pixels comes from, per output
    // vector and channel (-1: another channel's byte).
    static constexpr auto spread = [] {
        std::array<std::array<std::array<signed char, 16>, 3>, 3> table{};
        for (int k = 0; k < 3; ++k)
            for (int c = 0; c < 3; ++c)
                for (int i = 0; i < 16; ++i) {
                    const int j = 16 * k + i;
                    table[std::size_t(k)][std::size_t(c)][std::size_t(i)] =
                        static_cast<signed char>(j % 3 == c ? j / 3 : -1);
                }
        return table;
    }();
    const auto order = [](int k, int c) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(spread[std::size_t(k)][std::size_t(c)].data()));
    };
    int done = 0;
    for (; done + 8 <= pairs; done += 8, s += 32, d += 48) {
        const __m256i groups = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s));
        const __m256i chroma = _mm256_sub_epi16(_mm256_shuffle_epi8(groups, chromaOrder), _mm256_set1_epi16(128));
        const __m256i luma = _mm256_shuffle_epi8(groups, lumaOrder);
        const __m256i redTerm = ptpDividedBy1000(_mm256_madd_epi16(chroma, _mm256_set1_epi32(1402 << 16)));
        const __m256i greenTerm = ptpDividedBy1000(_mm256_madd_epi16(chroma, _mm256_set1_epi32((714 << 16) | 344)));
        const __m256i blueTerm = ptpDividedBy1000(_mm256_madd_epi16(chroma, _mm256_set1_epi32(1772)));
        const __m128i red = ptpClampedBytes(_mm256_add_epi16(luma, ptpBothHalves(redTerm)));
        const __m128i green = ptpClampedBytes(_mm256_sub_epi16(luma, ptpBothHalves(greenTerm)));
        const __m128i blue = ptpClampedBytes(_mm256_add_epi16(luma, ptpBothHalves(blueTerm)));
        for (int k = 0; k < 3; ++k) {
            const __m128i out = _mm_or_si128(
                _mm_or_si128(_mm_shuffle_epi8(red, order(k, 0)), _mm_shuffle_epi8(green, order(k, 1))),
                _mm_shuffle_epi8(blue, order(k, 2)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 16 * k), out);
        }
    }
    return done;
}
#endif

template <int Y0, int U, int Y1, int V>
void ptpConvertPacked(const uchar* src, qsizetype pixels, int width, uchar* rgb, qsizetype stride) {
    const PTPYuvTables& t = ptpYuvTables();
    const uchar* clamp = t.clamp.data() + 384;
    const auto put = [clamp](uchar* d, int y, int rTerm, int gTerm, int bTerm) {
        d[0] = clamp[y + rTerm];
        d[1] = clamp[y - gTerm];
        d[2] = clamp[y + bTerm];
    };
    if (width % 2 == 0) {
        // Whole pairs in every row: one pass per row, no index arithmetic.
        const qsizetype rows = pixels / width;
        const int pairs = width / 2;
#if defined(__x86_64__)
        const bool vectors = ptpHasAvx2() && ptpUseVectors.load(std::memory_order_relaxed);
#endif
        for (qsizetype row = 0; row < rows; ++row) {
            const uchar* s = src + row * width * 2;
            uchar* d = rgb + row * stride;
            int g = 0;
#if defined(__x86_64__)
            if (vectors) {
                g = ptpConvertPackedRowVector<Y0, U, Y1, V>(s, d, pairs);
                s += 4 * g;
                d += 6 * g;
            }
#endif
            for (; g < pairs; ++g, s += 4, d += 6) {
                const int rTerm = t.r[s[V]];
                const int gTerm = t.g[s[U] * 256 + s[V]];
                const int bTerm = t.b[s[U]];
                put(d, s[Y0], rTerm, gTerm, bTerm);
                put(d + 3, s[Y1], rTerm, gTerm, bTerm);
            }
        }
        return;
    }
    // An odd width: pairs run on across the rows, as the bytes lie; only
    // whole pairs are converted.
    const qsizetype groups = pixels / 2;
    for (qsizetype g = 0; g < groups; ++g) {
        const uchar* s = src + 4 * g;
        const int rTerm = t.r[s[V]];
        const int gTerm = t.g[s[U] * 256 + s[V]];
        const int bTerm = t.b[s[U]];
        for (int k = 0; k < 2; ++k) {
            const qsizetype p = 2 * g + k;
            put(rgb + (p / width) * stride + (p % width) * 3, k == 0 ? s[Y0] : s[Y1], rTerm, gTerm, bTerm);
        }
    }
}

}  // namespace

std::optional<QByteArrayView> PTPLiveViewFrame::findJPEG(QByteArrayView data) {
    const qsizetype n = data.size();
    if (n < 4) return std::nullopt;
    const auto* b = reinterpret_cast<const uchar*>(data.data());
    qsizetype start = -1;
    for (qsizetype i = 0; i + 1 < n; ++i) {
        if (b[i] == 0xFF && b[i + 1] == 0xD8) {
            start = i;
            break;
        }
    }
    if (start < 0) return std::nullopt;
    for (qsizetype k = start + 2; k + 1 < n; ++k) {
        if (b[k] == 0xFF && b[k + 1] == 0xD9) return data.sliced(start, k + 2 - start);
    }
    return data.sliced(start);
}

void PTPLiveViewFrame::decodeYUV422(QByteArrayView data, int width, int height, RawFramePixelFormat format,
                                    uchar* rgb, qsizetype stride) {
    const auto* src = reinterpret_cast<const uchar*>(data.data());
    const qsizetype pixels = qsizetype(width) * height;
    if (isPTPPackedLayout(format)) {
        switch (format) {
        case RawFramePixelFormat::uyvy: ptpConvertPacked<1, 0, 3, 2>(src, pixels, width, rgb, stride); break;
        case RawFramePixelFormat::yvyu: ptpConvertPacked<0, 3, 2, 1>(src, pixels, width, rgb, stride); break;
        case RawFramePixelFormat::vyuy: ptpConvertPacked<1, 2, 3, 0>(src, pixels, width, rgb, stride); break;
        default: ptpConvertPacked<0, 1, 2, 3>(src, pixels, width, rgb, stride); break;
        }
        return;
    }
    const qsizetype half = width / 2;
    const qsizetype first = pixels;
    const qsizetype second = pixels + half * height;
    const bool uFirst = format == RawFramePixelFormat::yuv422pUV;
    for (int row = 0; row < height; ++row) {
        uchar* d = rgb + row * stride;
        for (int column = 0; column < width; ++column) {
            const int y = src[qsizetype(row) * width + column];
            const qsizetype c = qsizetype(row) * half + column / 2;
            // A width of 1 has no chroma column: the planes are empty.
            const int a = half > 0 ? int(src[first + c]) - 128 : 0;
            const int b = half > 0 ? int(src[second + c]) - 128 : 0;
            const int u = uFirst ? a : b;
            const int v = uFirst ? b : a;
            d[3 * column] = uchar(ptpClampByte(y + 1402 * v / 1000));
            d[3 * column + 1] = uchar(ptpClampByte(y - (344 * u + 714 * v) / 1000));
            d[3 * column + 2] = uchar(ptpClampByte(y + 1772 * u / 1000));
        }
    }
}

void PTPLiveViewFrame::decodeRGB565(QByteArrayView data, int width, int height, uchar* rgb, qsizetype stride) {
    const auto* src = reinterpret_cast<const uchar*>(data.data());
    for (int row = 0; row < height; ++row) {
        uchar* d = rgb + row * stride;
        const uchar* s = src + 2 * qsizetype(row) * width;
        for (int column = 0; column < width; ++column) {
            const unsigned word = unsigned(s[2 * column]) | (unsigned(s[2 * column + 1]) << 8);
            d[3 * column] = uchar(((word >> 11) & 0x1F) * 255 / 31);
            d[3 * column + 1] = uchar(((word >> 5) & 0x3F) * 255 / 63);
            d[3 * column + 2] = uchar((word & 0x1F) * 255 / 31);
        }
    }
}

std::optional<QImage> PTPLiveViewFrame::decodeRawFrame(QByteArrayView data, int width, int height,
                                                       RawFramePixelFormat format) {
    if (width <= 0 || height <= 0) return std::nullopt;
    const qsizetype pixels = qsizetype(width) * height;
    const qsizetype needed = format == RawFramePixelFormat::yuv422pUV || format == RawFramePixelFormat::yuv422pVU
                                 ? pixels + 2 * (qsizetype(width / 2) * height)
                                 : 2 * pixels;
    if (data.size() < needed) return std::nullopt;
    QImage& image = ptpKeptFrame(width, height);
    if (image.isNull()) return std::nullopt;
    // Pixels that a packed layout leaves out (an odd last pixel) stay black;
    // every other layout writes every pixel.
    if (width % 2 != 0 && isPTPPackedLayout(format)) image.fill(Qt::black);
    uchar* rgb = image.bits();
    const qsizetype stride = image.bytesPerLine();
    if (format == RawFramePixelFormat::rgb565) decodeRGB565(data, width, height, rgb, stride);
    else decodeYUV422(data, width, height, format, rgb, stride);
    return image;
}

void PTPLiveViewFrame::saveDebugRawFrameOnce(QByteArrayView payload) {
    if (ptpSavedDebugRawFrame.exchange(true)) return;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty()) return;
    QDir().mkpath(documents);
    const QString path = QDir(documents).filePath(QStringLiteral("raw_frame_debug.bin"));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(payload.data(), payload.size());
    DebugLog::log(QStringLiteral("DEBUG: saved raw type-9 frame (%1 bytes) to %2").arg(payload.size()).arg(path));
}

bool PTPLiveViewFrame::hasSavedDebugRawFrame() { return ptpSavedDebugRawFrame.load(); }

void PTPLiveViewFrame::setVectorConversionEnabled(bool enabled) { ptpUseVectors.store(enabled); }

std::optional<QImage> PTPLiveViewFrame::extractLiveViewImage(QByteArrayView data, RawFramePixelFormat rawFrameFormat) {
    const qsizetype n = data.size();
    qsizetype offset = 0;
    while (offset + 8 <= n) {
        const quint64 length = ptpU32At(data, offset);
        const quint32 type = ptpU32At(data, offset + 4);
        if (length < 8 || quint64(offset) + length > quint64(n)) break;
        const QByteArrayView payload = data.sliced(offset + 8, qsizetype(length) - 8);
        if (type == 1 || type == 11) {
            if (const std::optional<QByteArrayView> jpeg = findJPEG(payload)) {
                QImage image;
                if (!ptpDecodeJpeg(*jpeg, image)) return std::nullopt;
                return image;
            }
        } else if (type == 9) {
            saveDebugRawFrameOnce(payload);
            if (payload.size() >= rawPayloadBytes) {
                if (std::optional<QImage> image =
                        decodeRawFrame(payload.sliced(rawHeaderBytes, rawPayloadBytes - rawHeaderBytes), rawWidth,
                                       rawHeight, rawFrameFormat))
                    return image;
            }
        }
        offset += qsizetype(length);
    }
    if (const std::optional<QByteArrayView> jpeg = findJPEG(data)) {
        QImage image;
        if (ptpDecodeJpeg(*jpeg, image)) return image;
    }
    return std::nullopt;
}
