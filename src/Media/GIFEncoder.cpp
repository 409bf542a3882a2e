#include "GIFEncoder.h"

#include "Media/GifOutputProcessor.h"
#include "Media/ImageBufferPool.h"

#include "Core/SerialQueue.h"

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

#include <gif_lib.h>
#include <libimagequant.h>
#include <omp.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <semaphore>
#include <vector>

// Named, not anonymous: the core library builds in unity batches.
namespace GifEncoding {

// Frames are read straight from these layouts; others are converted first.
bool directlyReadable(QImage::Format format) {
    return format == QImage::Format_ARGB32_Premultiplied || format == QImage::Format_RGB32 ||
           format == QImage::Format_ARGB32;
}

// One pixel as straight (not premultiplied) red, green, blue and alpha.
struct StraightPixel {
    int r, g, b, a;
};

inline StraightPixel straightPixel(QRgb pixel, QImage::Format format) {
    const int a = format == QImage::Format_RGB32 ? 255 : int(qAlpha(pixel));
    int r = qRed(pixel), g = qGreen(pixel), b = qBlue(pixel);
    if (format == QImage::Format_ARGB32_Premultiplied && a > 0 && a < 255) {
        r = std::min(255, (r * 255 + a / 2) / a);
        g = std::min(255, (g * 255 + a / 2) / a);
        b = std::min(255, (b * 255 + a / 2) / a);
    }
    return {r, g, b, a};
}

// The palette's colours and the index that stands for "transparent" (-1
// when the frames have no transparent pixels).
struct GifPalette {
    std::vector<std::array<int, 3>> colours;
    std::vector<int> opaqueIndexes;   // candidates for visible pixels
    int transparentIndex = -1;
};

// A small copy of the frame (each side about 1/k) for the palette's
// histogram: box averages of straight RGBA.
std::vector<unsigned char> histogramCopy(const QImage& frame, int& outWidth, int& outHeight) {
    // About 40,000 pixels per frame: the palette is as good as from the whole
    // frames (measured), and the histogram stays small enough to quantise in
    // a fraction of a second.
    constexpr double histogramPixelsPerFrame = 40000;
    const double area = double(frame.width()) * double(frame.height());
    const int k = std::max(1, int(std::ceil(std::sqrt(area / histogramPixelsPerFrame))));
    outWidth = std::max(1, frame.width() / k);
    outHeight = std::max(1, frame.height() / k);
    std::vector<unsigned char> rgba(size_t(outWidth) * size_t(outHeight) * 4);
    const QImage::Format format = frame.format();
    std::vector<int> sums(size_t(outWidth) * 4);
    for (int oy = 0; oy < outHeight; ++oy) {
        std::fill(sums.begin(), sums.end(), 0);
        for (int dy = 0; dy < k; ++dy) {
            const auto* row = reinterpret_cast<const QRgb*>(frame.constScanLine(std::min(frame.height() - 1, oy * k + dy)));
            for (int ox = 0; ox < outWidth; ++ox) {
                int* sum = &sums[size_t(ox) * 4];
                for (int dx = 0; dx < k; ++dx) {
                    const StraightPixel p = straightPixel(row[std::min(frame.width() - 1, ox * k + dx)], format);
                    sum[0] += p.r;
                    sum[1] += p.g;
                    sum[2] += p.b;
                    sum[3] += p.a;
                }
            }
        }
        const int count = k * k;
        unsigned char* out = &rgba[size_t(oy) * size_t(outWidth) * 4];
        for (size_t i = 0; i < size_t(outWidth) * 4; ++i) out[i] = (unsigned char)((sums[i] + count / 2) / count);
    }
    return rgba;
}

// OpenMP keeps a team of helper threads for every thread that has started a
// parallel region, even after that thread ends. Palettes are built on one
// thread kept for the process, so a booth holds one team however many pool
// workers encode GIFs over an evening.
SerialQueue& paletteQueue() {
    static auto* queue = new SerialQueue(QStringLiteral("gif palette"));
    return *queue;
}

std::optional<GifPalette> buildPalette(const QList<QImage>& frames) {
    struct LiqFree {
        void operator()(liq_attr* attr) const { liq_attr_destroy(attr); }
        void operator()(liq_histogram* histogram) const { liq_histogram_destroy(histogram); }
    };
    std::unique_ptr<liq_attr, LiqFree> attr(liq_attr_create());
    if (!attr) return std::nullopt;
    liq_set_max_colors(attr.get(), 256);
    std::unique_ptr<liq_histogram, LiqFree> histogram(liq_histogram_create(attr.get()));
    if (!histogram) return std::nullopt;
    for (const QImage& frame : frames) {
        int width = 0, height = 0;
        std::vector<unsigned char> copy = histogramCopy(frame, width, height);
        liq_image* image = liq_image_create_rgba(attr.get(), copy.data(), width, height, 0);
        if (!image) return std::nullopt;
        const liq_error added = liq_histogram_add_image(histogram.get(), attr.get(), image);
        liq_image_destroy(image);
        if (added != LIQ_OK) return std::nullopt;
    }
    liq_result* result = nullptr;
    if (liq_histogram_quantize(histogram.get(), attr.get(), &result) != LIQ_OK || !result) return std::nullopt;
    const liq_palette* palette = liq_get_palette(result);
    GifPalette out;
    for (unsigned i = 0; palette && i < palette->count; ++i) {
        const liq_color c = palette->entries[i];
        out.colours.push_back({c.r, c.g, c.b});
        if (c.a < 128) {
            if (out.transparentIndex < 0) out.transparentIndex = int(i);
        } else {
            out.opaqueIndexes.push_back(int(i));
        }
    }
    liq_result_destroy(result);
    if (out.colours.empty()) return std::nullopt;
    if (out.opaqueIndexes.empty()) out.opaqueIndexes.push_back(0);
    return out;
}

// Nearest palette colour of a 6-bit-per-channel cell, found on first use.
class NearestColourCache {
public:
    explicit NearestColourCache(const GifPalette& palette) : m_palette(palette), m_cells(size_t(1) << 18, 0xFFFF) {}

    int nearest(int r, int g, int b) {
        const size_t cell = (size_t(r >> 2) << 12) | (size_t(g >> 2) << 6) | size_t(b >> 2);
        uint16_t& entry = m_cells[cell];
        if (entry == 0xFFFF) entry = uint16_t(search((r & ~3) | 2, (g & ~3) | 2, (b & ~3) | 2));
        return entry;
    }

private:
    int search(int r, int g, int b) const {
        int best = m_palette.opaqueIndexes.front();
        int bestDistance = INT32_MAX;
        for (int index : m_palette.opaqueIndexes) {
            const auto& c = m_palette.colours[size_t(index)];
            const int dr = c[0] - r, dg = c[1] - g, db = c[2] - b;
            const int distance = dr * dr + dg * dg + db * db;
            if (distance < bestDistance) {
                bestDistance = distance;
                best = index;
            }
        }
        return best;
    }

    const GifPalette& m_palette;
    std::vector<uint16_t> m_cells;
};

// Maps one frame onto the palette with Floyd-Steinberg error diffusion
// (7/16 right, 3/16 down-left, 5/16 down, 1/16 down-right).
void remapFrame(const QImage& frame, const GifPalette& palette, NearestColourCache& cache, unsigned char* out) {
    const int width = frame.width();
    const int height = frame.height();
    const QImage::Format format = frame.format();
    // Errors in sixteenths, one pixel of margin on each side.
    std::vector<int> current(size_t(width + 2) * 3, 0), next(size_t(width + 2) * 3, 0);
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(frame.constScanLine(y));
        unsigned char* indexes = out + size_t(y) * size_t(width);
        std::fill(next.begin(), next.end(), 0);
        for (int x = 0; x < width; ++x) {
            const StraightPixel p = straightPixel(row[x], format);
            if (p.a < 128 && palette.transparentIndex >= 0) {
                indexes[x] = (unsigned char)palette.transparentIndex;
                continue;
            }
            int* e = &current[size_t(x + 1) * 3];
            const int r = std::clamp(p.r + ((e[0] + 8) >> 4), 0, 255);
            const int g = std::clamp(p.g + ((e[1] + 8) >> 4), 0, 255);
            const int b = std::clamp(p.b + ((e[2] + 8) >> 4), 0, 255);
            const int index = cache.nearest(r, g, b);
            indexes[x] = (unsigned char)index;
            const auto& c = palette.colours[size_t(index)];
            const int error[3] = {r - c[0], g - c[1], b - c[2]};
            int* right = e + 3;
            int* below = &next[size_t(x + 1) * 3];
            for (int k = 0; k < 3; ++k) {
                right[k] += error[k] * 7;
                below[k - 3] += error[k] * 3;
                below[k] += error[k] * 5;
                below[k + 3] += error[k];
            }
        }
        std::swap(current, next);
    }
}

int writeToByteArray(GifFileType* gif, const GifByteType* data, int length) {
    static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(data), length);
    return length;
}

// The GIF stream around the frames' palette indexes.
std::optional<QByteArray> writeGif(QSize size, const GifPalette& palette, const std::vector<ImageBufferPool::Block>& indexes,
                                   int delay) {
    QByteArray bytes;
    bytes.reserve(qsizetype(size.width()) * size.height() * qsizetype(indexes.size()) / 2 + 1024);
    int error = 0;
    GifFileType* gif = EGifOpen(&bytes, writeToByteArray, &error);
    if (!gif) return std::nullopt;
    auto fail = [&]() -> std::optional<QByteArray> {
        EGifCloseFile(gif, &error);
        return std::nullopt;
    };
    const int bits = std::max(1, GifBitSize(int(palette.colours.size())));
    ColorMapObject* map = GifMakeMapObject(1 << bits, nullptr);
    if (!map) return fail();
    for (int i = 0; i < (1 << bits); ++i) {
        const bool used = size_t(i) < palette.colours.size() && i != palette.transparentIndex;
        map->Colors[i].Red = used ? GifByteType(palette.colours[size_t(i)][0]) : 0;
        map->Colors[i].Green = used ? GifByteType(palette.colours[size_t(i)][1]) : 0;
        map->Colors[i].Blue = used ? GifByteType(palette.colours[size_t(i)][2]) : 0;
    }
    EGifSetGifVersion(gif, true);
    const int screen = EGifPutScreenDesc(gif, size.width(), size.height(), bits, 0, map);
    GifFreeMapObject(map);
    if (screen != GIF_OK) return fail();

    // Loop forever: the NETSCAPE2.0 application extension with count 0.
    static const GifByteType loopBlock[3] = {1, 0, 0};
    if (EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) != GIF_OK ||
        EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0") != GIF_OK || EGifPutExtensionBlock(gif, 3, loopBlock) != GIF_OK ||
        EGifPutExtensionTrailer(gif) != GIF_OK)
        return fail();

    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSAL_UNSPECIFIED;
    control.UserInputFlag = false;
    control.DelayTime = delay;
    control.TransparentColor = palette.transparentIndex >= 0 ? palette.transparentIndex : NO_TRANSPARENT_COLOR;
    GifByteType controlBytes[4];
    const size_t controlLength = EGifGCBToExtension(&control, controlBytes);

    for (const ImageBufferPool::Block& frame : indexes) {
        if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(controlLength), controlBytes) != GIF_OK) return fail();
        if (EGifPutImageDesc(gif, 0, 0, size.width(), size.height(), false, nullptr) != GIF_OK) return fail();
        if (EGifPutLine(gif, frame.data(), size.width() * size.height()) != GIF_OK) return fail();
    }
    if (EGifCloseFile(gif, &error) != GIF_OK) return std::nullopt;
    return bytes;
}

}  // namespace GifEncoding

int GIFEncoder::delayCentiseconds(double frameDelay) {
    if (!std::isfinite(frameDelay) || frameDelay <= 0) return 0;
    return int(std::min(65535.0, std::round(frameDelay * 100)));
}

std::optional<QByteArray> GIFEncoder::encode(const QList<QImage>& images, double frameDelay, int threads) {
    using namespace GifEncoding;
    // Frames without pixels are skipped; the first one sets the size.
    QList<QImage> frames;
    for (const QImage& image : images) {
        if (!image.isNull()) frames.append(image);
    }
    if (frames.isEmpty()) return std::nullopt;
    const QSize size = frames.first().size();
    if (size.width() > 65535 || size.height() > 65535) return std::nullopt;
    for (QImage& frame : frames) {
        if (frame.size() != size) frame = GifOutputProcessor::fillCropped(frame, size, false, 1.0);
        if (frame.isNull()) return std::nullopt;
        if (!directlyReadable(frame.format())) frame = frame.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        if (frame.isNull()) return std::nullopt;
    }

    // libimagequant's own OpenMP threads would spin on every core; it gets
    // the encoder's share instead, on the one thread that builds palettes.
    std::optional<GifPalette> palette;
    std::binary_semaphore built(0);
    paletteQueue().async([&] {
        omp_set_num_threads(std::max(1, threads));
        palette = buildPalette(frames);
        built.release();
    });
    built.acquire();
    if (!palette) return std::nullopt;

    const size_t frameBytes = size_t(size.width()) * size_t(size.height());
    std::vector<ImageBufferPool::Block> indexes;
    indexes.reserve(size_t(frames.size()));
    for (qsizetype i = 0; i < frames.size(); ++i) {
        indexes.emplace_back(frameBytes);
        if (!indexes.back()) return std::nullopt;
    }

    // Each worker maps the next frame not yet taken, with its own cache of
    // nearest colours.
    QThreadPool pool;
    pool.setObjectName(QStringLiteral("gif remap"));
    pool.setMaxThreadCount(std::max(1, threads));
    std::atomic<qsizetype> nextFrame{0};
    const int workers = int(std::min<qsizetype>(std::max(1, threads), frames.size()));
    std::vector<int> workerIds(static_cast<size_t>(workers));
    QtConcurrent::blockingMap(&pool, workerIds, [&](int&) {
        NearestColourCache cache(*palette);
        for (qsizetype i = nextFrame++; i < frames.size(); i = nextFrame++)
            remapFrame(frames[i], *palette, cache, indexes[size_t(i)].data());
    });

    return writeGif(size, *palette, indexes, delayCentiseconds(frameDelay));
}
