#include "PhotoExporter.h"

#include <QBuffer>
#include <QImageWriter>
#include <QtConcurrent/QtConcurrentMap>

#include <turbojpeg.h>

#include <cmath>
#include <memory>
#include <mutex>
#include <vector>

// Named, not anonymous: the core library builds in unity batches.
namespace PhotoExporterDetail {

// A TurboJPEG compressor with an output buffer that grows to the largest
// picture seen and is then reused.
struct JpegCompressor {
    tjhandle handle = nullptr;
    unsigned char* buffer = nullptr;
    unsigned long capacity = 0;

    JpegCompressor() : handle(tjInitCompress()) {}
    ~JpegCompressor() {
        if (buffer) tjFree(buffer);
        if (handle) tjDestroy(handle);
    }
    JpegCompressor(const JpegCompressor&) = delete;
    JpegCompressor& operator=(const JpegCompressor&) = delete;

    bool reserve(unsigned long bytes) {
        if (capacity >= bytes) return true;
        if (buffer) tjFree(buffer);
        buffer = tjAlloc(int(bytes));
        capacity = buffer ? bytes : 0;
        return buffer != nullptr;
    }
};

// Stripes a large JPEG is cut into, encoded at the same time.
constexpr int jpegStripeCount = 2;

// Idle compressors, shared by every thread. Pictures are encoded on whichever
// pool worker is free, so a compressor of each thread's own would leave one
// buffer behind on every worker that ever encoded; the shelf keeps at most
// PhotoExporter::keptCompressorLimit of them, whatever the thread.
struct CompressorShelf {
    std::mutex lock;
    std::vector<std::unique_ptr<JpegCompressor>> idle;
};

CompressorShelf& compressorShelf() {
    static auto* shelf = new CompressorShelf;
    return *shelf;
}

// A compressor taken from the shelf for one picture, and put back after.
class BorrowedCompressor {
public:
    BorrowedCompressor() {
        CompressorShelf& shelf = compressorShelf();
        std::lock_guard held(shelf.lock);
        if (!shelf.idle.empty()) {
            m_compressor = std::move(shelf.idle.back());
            shelf.idle.pop_back();
        }
    }
    ~BorrowedCompressor() {
        if (!m_compressor || !m_compressor->handle) return;   // one that failed to start is not kept
        CompressorShelf& shelf = compressorShelf();
        std::lock_guard held(shelf.lock);
        if (shelf.idle.size() < size_t(PhotoExporter::keptCompressorLimit)) shelf.idle.push_back(std::move(m_compressor));
    }
    BorrowedCompressor(const BorrowedCompressor&) = delete;
    BorrowedCompressor& operator=(const BorrowedCompressor&) = delete;

    JpegCompressor& operator*() {
        if (!m_compressor) m_compressor = std::make_unique<JpegCompressor>();
        return *m_compressor;
    }

private:
    std::unique_ptr<JpegCompressor> m_compressor;
};

// One JPEG of `rows` rows starting at `bits`, or nothing.
std::optional<QByteArray> compressRows(const unsigned char* bits, int width, int pitch, int rows, int pixelFormat,
                                       int subsampling, int percent) {
    BorrowedCompressor borrowed;
    JpegCompressor& compressor = *borrowed;
    if (!compressor.handle) return std::nullopt;
    const unsigned long bound = tjBufSize(width, rows, subsampling);
    if (bound == (unsigned long)-1 || !compressor.reserve(bound)) return std::nullopt;
    unsigned char* output = compressor.buffer;
    unsigned long size = compressor.capacity;
    if (tjCompress2(compressor.handle, bits, width, pitch, rows, pixelFormat, &output, &size, subsampling, percent,
                    TJFLAG_NOREALLOC) != 0 ||
        size == 0)
        return std::nullopt;
    return QByteArray(reinterpret_cast<const char*>(output), qsizetype(size));
}

inline int bigEndian16(const QByteArray& bytes, qsizetype at) {
    return (quint8(bytes[at]) << 8) | quint8(bytes[at + 1]);
}

// Where a TurboJPEG stream's start-of-scan marker is, and where its scan
// data begins; nothing when the markers cannot be followed.
struct ScanLayout {
    qsizetype startOfFrame = -1;
    qsizetype startOfScan = -1;
    qsizetype scanData = -1;
};

std::optional<ScanLayout> scanLayout(const QByteArray& jpeg) {
    ScanLayout layout;
    qsizetype at = 2;   // after SOI
    while (at + 4 <= jpeg.size()) {
        if (quint8(jpeg[at]) != 0xFF) return std::nullopt;
        const int marker = quint8(jpeg[at + 1]);
        const int length = bigEndian16(jpeg, at + 2);
        if (marker == 0xC0) layout.startOfFrame = at;
        if (marker == 0xDA) {
            layout.startOfScan = at;
            layout.scanData = at + 2 + length;
            if (layout.startOfFrame < 0 || layout.scanData > jpeg.size() - 2) return std::nullopt;
            return layout;
        }
        at += 2 + length;
    }
    return std::nullopt;
}

// Stripes of whole MCU rows encoded on their own (each starts its DC
// prediction afresh, as after a restart marker) joined into one baseline
// JPEG with a restart interval of one stripe. Every stripe uses the same
// quantisation and standard Huffman tables, so only the scan data differs.
std::optional<QByteArray> joinedStripes(const QList<QByteArray>& stripes, int height, int restartInterval) {
    const std::optional<ScanLayout> first = scanLayout(stripes.first());
    if (!first) return std::nullopt;
    QByteArray out;
    qsizetype total = 0;
    for (const QByteArray& stripe : stripes) total += stripe.size();
    out.reserve(total + 16);
    out.append(stripes.first().constData(), first->startOfScan);
    // The frame's height is the whole picture's.
    out[first->startOfFrame + 5] = char((height >> 8) & 0xFF);
    out[first->startOfFrame + 6] = char(height & 0xFF);
    const char restart[6] = {char(0xFF), char(0xDD), 0, 4, char((restartInterval >> 8) & 0xFF),
                             char(restartInterval & 0xFF)};
    out.append(restart, 6);
    out.append(stripes.first().constData() + first->startOfScan, first->scanData - first->startOfScan);
    for (qsizetype i = 0; i < stripes.size(); ++i) {
        const QByteArray& stripe = stripes[i];
        const std::optional<ScanLayout> layout = i == 0 ? first : scanLayout(stripe);
        if (!layout) return std::nullopt;
        // The scan data runs up to the closing EOI marker.
        if (quint8(stripe[stripe.size() - 2]) != 0xFF || quint8(stripe[stripe.size() - 1]) != 0xD9)
            return std::nullopt;
        if (i > 0) {
            const char marker[2] = {char(0xFF), char(0xD0 + ((i - 1) % 8))};
            out.append(marker, 2);
        }
        out.append(stripe.constData() + layout->scanData, stripe.size() - 2 - layout->scanData);
    }
    out.append("\xFF\xD9", 2);
    return out;
}

}  // namespace PhotoExporterDetail

int PhotoExporter::keptCompressorCount() {
    PhotoExporterDetail::CompressorShelf& shelf = PhotoExporterDetail::compressorShelf();
    std::lock_guard held(shelf.lock);
    return int(shelf.idle.size());
}

std::optional<QByteArray> PhotoExporter::jpegData(const QImage& image, double quality) {
    using namespace PhotoExporterDetail;
    if (image.isNull() || !std::isfinite(quality)) return std::nullopt;
    const int percent = std::clamp(int(std::lround(quality * 100)), 1, 100);

    QImage source = image;
    int pixelFormat = TJPF_BGRX;
    int subsampling = TJSAMP_420;
    switch (source.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32_Premultiplied:
        pixelFormat = TJPF_BGRX;   // 0xAARRGGBB words are B, G, R, A bytes here
        break;
    case QImage::Format_RGBX8888:
    case QImage::Format_RGBA8888_Premultiplied:
        pixelFormat = TJPF_RGBX;
        break;
    case QImage::Format_RGB888:
        pixelFormat = TJPF_RGB;
        break;
    case QImage::Format_Grayscale8:
        pixelFormat = TJPF_GRAY;
        subsampling = TJSAMP_GRAY;
        break;
    default:
        source = source.convertToFormat(source.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                                  : QImage::Format_RGB32);
        if (source.isNull()) return std::nullopt;
        pixelFormat = TJPF_BGRX;
    }

    const int width = source.width();
    const int height = source.height();
    const int pitch = int(source.bytesPerLine());
    const int mcuWidth = tjMCUWidth[subsampling];
    const int mcuHeight = tjMCUHeight[subsampling];
    const int mcuRows = (height + mcuHeight - 1) / mcuHeight;
    const int mcusPerRow = (width + mcuWidth - 1) / mcuWidth;
    // A small picture, or one whose single MCU row passes the largest
    // restart interval, is encoded in one piece.
    if (mcuRows < 2 * jpegStripeCount || mcusPerRow > 65535)
        return compressRows(source.constBits(), width, pitch, height, pixelFormat, subsampling, percent);

    // Large pictures are encoded as stripes on `jpegStripeCount` threads at
    // once; a restart interval holds at most 65535 MCUs.
    const int rowsPerStripe = std::min((mcuRows + jpegStripeCount - 1) / jpegStripeCount, 65535 / mcusPerRow);
    QList<int> firstRows;
    for (int row = 0; row < mcuRows; row += rowsPerStripe) firstRows.append(row * mcuHeight);
    const QList<std::optional<QByteArray>> stripes = QtConcurrent::blockingMapped(
        firstRows, [&](int firstRow) -> std::optional<QByteArray> {
            const int rows = std::min(rowsPerStripe * mcuHeight, height - firstRow);
            return compressRows(source.constBits() + qsizetype(firstRow) * pitch, width, pitch, rows, pixelFormat,
                                subsampling, percent);
        });
    QList<QByteArray> encoded;
    for (const std::optional<QByteArray>& stripe : stripes) {
        if (!stripe) return std::nullopt;
        encoded.append(*stripe);
    }
    return joinedStripes(encoded, height, rowsPerStripe * mcusPerRow);
}

std::optional<QByteArray> PhotoExporter::pngData(const QImage& image) {
    if (image.isNull()) return std::nullopt;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly)) return std::nullopt;
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image)) return std::nullopt;
    return bytes;
}
