/*
 * Turns JPEG bytes into 32-bit images with one TurboJPEG handle per thread, and hands other bytes
 * to Qt's readers in the two entry points that decode at whole size. Callers arrive with a file,
 * mapped where possible, or with bytes in memory, and the first three bytes choose the route. A
 * JPEG's header is read before its pixels, so size limits can refuse it before a buffer is
 * allocated. Scaled requests then choose a decoder scale and try the threaded one-eighth reader
 * before the general decoder.
 */
#include "Platform/JpegDecoder.h"

#include "Platform/JpegEighthDecoder.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QTransform>

#include <sys/mman.h>
#include <turbojpeg.h>

#include <cstdlib>
#include <limits>

namespace {

constexpr size_t hugePageSize = 2 * 1024 * 1024;

// The buffer comes from posix_memalign, so it must go back through free; QImage calls this once
// its last sharing copy is gone.
void freeDecodedPixels(void* pixels) { std::free(pixels); }

// A 32-bit image whose buffer, when large, is asked to be backed by huge pages.
QImage newDecodeTarget(int width, int height) {
    const qsizetype bytesPerLine = qsizetype(width) * 4;
    const size_t bytes = size_t(bytesPerLine) * size_t(height);
    if (bytes >= 2 * hugePageSize) {
        // Rounds up to whole huge pages: 4000x3000 needs 48,000,000 bytes, which becomes 23 pages
        // or 48,234,496 bytes.
        const size_t rounded = (bytes + hugePageSize - 1) / hugePageSize * hugePageSize;
        void* pixels = nullptr;
        if (posix_memalign(&pixels, hugePageSize, rounded) == 0) {
            // Only advice, so its result is ignored: if the kernel declines, the buffer still
            // works with ordinary pages.
            madvise(pixels, rounded, MADV_HUGEPAGE);
            return QImage(static_cast<uchar*>(pixels), width, height, bytesPerLine, QImage::Format_RGB32,
                          &freeDecodedPixels, pixels);
        }
    }
    // Reached for small pictures and also when the aligned allocation fails; the image is null if
    // Qt cannot allocate either.
    return QImage(width, height, QImage::Format_RGB32);
}

// One decompressor per thread, made on first use.
tjhandle threadDecompressor() {
    struct Handle {
        tjhandle value = tjInitDecompress();
        ~Handle() {
            if (value) tjDestroy(value);
        }
    };
    // A handle keeps state between the header and pixel calls, and its last error, so threads must
    // not share one. If creation failed, the null value stays for the thread's lifetime and its
    // JPEG decodes return nothing.
    thread_local Handle handle;
    return handle.value;
}

bool looksLikeJpeg(const uchar* data, qsizetype size) {
    // The size test comes first so that short or empty input is never indexed.
    return size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

QImage decodeJpeg(const uchar* data, qsizetype size) {
    tjhandle decompressor = threadDecompressor();
    if (!decompressor) return {};
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    if (tjDecompressHeader3(decompressor, data, static_cast<unsigned long>(size), &width, &height, &subsampling,
                            &colorspace) != 0)
        return {};
    // Multiplied in 64 bits, as two large sides could overflow int.
    if (width <= 0 || height <= 0 || qint64(width) * height > JpegDecoder::largestPixelCount) return {};
    QImage image = newDecodeTarget(width, height);
    if (image.isNull()) return {};
    // BGRX in memory is Qt's RGB32 on a little-endian machine.
    if (tjDecompress2(decompressor, data, static_cast<unsigned long>(size), image.bits(), width,
                      int(image.bytesPerLine()), height, TJPF_BGRX, TJFLAG_FASTDCT) != 0 &&
        tjGetErrorCode(decompressor) == TJERR_FATAL)
        return {};
    return image;
}

// The smallest scaling factor whose result covers `atLeast`; whole size
// when none of the smaller ones does.
tjscalingfactor jpegCoveringScale(int width, int height, QSize atLeast) {
    tjscalingfactor best{1, 1};
    int count = 0;
    const tjscalingfactor* factors = tjGetScalingFactors(&count);
    for (int i = 0; factors && i < count; ++i) {
        const tjscalingfactor f = factors[i];
        // TurboJPEG also lists enlarging factors, which are never wanted here.
        if (f.num > f.denom) continue;
        const int w = TJSCALED(width, f);
        const int h = TJSCALED(height, f);
        // For a 4000x3000 picture and 600x400 wanted, 1/8 gives 500x375 and is skipped, while 1/4
        // gives 1000x750 and is the smallest that covers. TJSCALED rounds up, matching the size
        // the decoder writes.
        if (w < atLeast.width() || h < atLeast.height()) continue;
        if (qint64(w) * h < qint64(TJSCALED(width, best)) * TJSCALED(height, best)) best = f;
    }
    return best;
}

QImage decodeJpegScaled(const uchar* data, qsizetype size, QSize atLeast, qint64 byteLimit) {
    tjhandle decompressor = threadDecompressor();
    if (!decompressor) return {};
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    if (tjDecompressHeader3(decompressor, data, static_cast<unsigned long>(size), &width, &height, &subsampling,
                            &colorspace) != 0)
        return {};
    if (width <= 0 || height <= 0) return {};
    const tjscalingfactor scale = jpegCoveringScale(width, height, atLeast);
    const int scaledWidth = TJSCALED(width, scale);
    const int scaledHeight = TJSCALED(height, scale);
    // The limit applies to the scaled result, not the stored picture: 1000x750 counts as 3,000,000
    // bytes however large the original is.
    if (qint64(scaledWidth) * scaledHeight * 4 > byteLimit) return {};
    // At one eighth only the blocks' DCs count: a plain file's scan is read
    // on several threads.
    if (scale.num == 1 && scale.denom == 8)
        if (std::optional<QImage> eighth = JpegEighthDecoder::decode(QByteArrayView(data, size)))
            return *std::move(eighth);
    // Also reached at one eighth when the threaded reader declines the file, so its refusal is not
    // a failure.
    QImage image(scaledWidth, scaledHeight, QImage::Format_RGB32);
    if (image.isNull()) return {};
    // Below whole size the decoder's reduced inverse DCTs are exact whatever
    // the flags, and the colour planes are scaled by them instead of
    // upsampled; at whole size the fast DCT and upsampling would be off by up
    // to 15 levels, so that size decodes as Qt's reader does.
    const bool whole = scale.num == scale.denom;
    const int flags = whole ? 0 : TJFLAG_FASTDCT | TJFLAG_FASTUPSAMPLE;
    // TurboJPEG returns nonzero for warnings too, such as a truncated file; only a fatal error
    // discards the picture.
    if (tjDecompress2(decompressor, data, static_cast<unsigned long>(size), image.bits(), scaledWidth,
                      int(image.bytesPerLine()), scaledHeight, TJPF_BGRX, flags) != 0 &&
        tjGetErrorCode(decompressor) == TJERR_FATAL)
        return {};
    return image;
}

QImage decodeOther(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    // Asks for the size before decoding the pixels; a format that cannot report it is refused.
    const QSize size = reader.size();
    if (!size.isValid() || qint64(size.width()) * size.height() > JpegDecoder::largestPixelCount) return {};
    QImage image = reader.read();
    if (image.isNull()) return {};
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
}

}  // namespace

namespace JpegDecoder {

QImage decode(const QByteArray& bytes) {
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
    if (looksLikeJpeg(data, bytes.size())) return decodeJpeg(data, bytes.size());
    return decodeOther(bytes);
}

bool decodeJpegInto(QByteArrayView bytes, QImage& target, qint64 byteLimit) {
    const auto* data = reinterpret_cast<const uchar*>(bytes.data());
    tjhandle decompressor = threadDecompressor();
    if (!decompressor || !looksLikeJpeg(data, bytes.size())) return false;
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    if (tjDecompressHeader3(decompressor, data, static_cast<unsigned long>(bytes.size()), &width, &height,
                            &subsampling, &colorspace) != 0)
        return false;
    // Checked before the target is touched, so a refusal up to here leaves the previous frame
    // intact.
    if (width <= 0 || height <= 0 || qint64(width) * height * 4 > byteLimit) return false;
    // A shared target is replaced because bits() would otherwise detach it, copying pixels that
    // are about to be overwritten.
    if (target.width() != width || target.height() != height || target.format() != QImage::Format_RGB32 ||
        !target.isDetached())
        target = QImage(width, height, QImage::Format_RGB32);
    if (target.isNull()) return false;
    // The accurate DCT and smooth chroma upsampling, as Qt's reader decodes
    // (the fast DCT is off by up to 15 levels at high qualities).
    if (tjDecompress2(decompressor, data, static_cast<unsigned long>(bytes.size()), target.bits(), width,
                      int(target.bytesPerLine()), height, TJPF_BGRX, 0) != 0 &&
        tjGetErrorCode(decompressor) == TJERR_FATAL)
        return false;
    return true;
}

QImage decodeFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() <= 0) return {};
    if (uchar* mapped = file.map(0, file.size())) {
        // fromRawData does not copy, so the mapping must last until decoding has finished; unmap
        // comes only after that.
        QImage image = looksLikeJpeg(mapped, file.size())
                           ? decodeJpeg(mapped, file.size())
                           : decodeOther(QByteArray::fromRawData(reinterpret_cast<const char*>(mapped), file.size()));
        file.unmap(mapped);
        return image;
    }
    // Some files cannot be mapped; they are read into memory instead.
    return decode(file.readAll());
}

QImage decodeScaled(QByteArrayView bytes, QSize atLeast, qint64 byteLimit) {
    const auto* data = reinterpret_cast<const uchar*>(bytes.data());
    return looksLikeJpeg(data, bytes.size()) ? decodeJpegScaled(data, bytes.size(), atLeast, byteLimit) : QImage();
}

QImage decodeJpegToSize(QByteArrayView bytes, QSize size, QImageIOHandler::Transformations orientation,
                        qint64 byteLimit) {
    if (size.isEmpty()) return {};
    QImage image = decodeScaled(bytes, size, byteLimit);
    if (image.isNull()) return {};
    // The covering scale is rarely exact: 1000x750 is squeezed to 600x400 here, each side on its
    // own.
    if (image.size() != size) image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return oriented(std::move(image), orientation);
}

qint64 readerByteLimit() {
    const int megabytes = QImageReader::allocationLimit();
    // Qt's limit is in megabytes and zero means none: 256 gives 268,435,456 bytes, zero gives the
    // largest qint64.
    return megabytes > 0 ? qint64(megabytes) * 1024 * 1024 : std::numeric_limits<qint64>::max();
}

QImage oriented(QImage image, QImageIOHandler::Transformations orientation) {
    if (orientation == QImageIOHandler::TransformationNone) return image;
    // Mirroring must precede the quarter turn, since the two do not commute. A 270 degree
    // orientation sets all three flags: mirror plus flip makes 180, then the turn adds 90.
    image = std::move(image).mirrored(orientation.testFlag(QImageIOHandler::TransformationMirror),
                                      orientation.testFlag(QImageIOHandler::TransformationFlip));
    if (orientation.testFlag(QImageIOHandler::TransformationRotate90))
        image = image.transformed(QTransform().rotate(90));
    return image;
}

QImage decodeFileScaled(const QString& path, QSize atLeast, qint64 byteLimit) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() <= 0) return {};
    if (uchar* mapped = file.map(0, file.size())) {
        QImage image = looksLikeJpeg(mapped, file.size()) ? decodeJpegScaled(mapped, file.size(), atLeast, byteLimit)
                                                          : QImage();
        file.unmap(mapped);
        return image;
    }
    const QByteArray bytes = file.readAll();
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
    return looksLikeJpeg(data, bytes.size()) ? decodeJpegScaled(data, bytes.size(), atLeast, byteLimit) : QImage();
}

}  // namespace JpegDecoder
