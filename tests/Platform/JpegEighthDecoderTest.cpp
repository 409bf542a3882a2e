// The one-eighth JPEG reader: its pictures against TurboJPEG's own
// one-eighth decode of the same file (files from Qt's writer, TurboJPEG and
// libjpeg, with and without restart markers), the same picture however many
// parts the scan is read in, and the files it must leave to TurboJPEG.

#include "Core/PictureDecodingPool.h"
#include "Platform/JpegDecoder.h"
#include "Platform/JpegEighthDecoder.h"
#include "TestJpeg.h"

#include <gtest/gtest.h>
#include <QBuffer>
#include <QImageWriter>
#include <QSemaphore>
#include <QThreadPool>

#include <jpeglib.h>
#include <turbojpeg.h>
#include <cstdio>

#include <cmath>
#include <functional>

namespace jpeg_eighth_test {

// A picture with what makes JPEG data varied: smooth gradients, hard
// coloured edges (chroma detail) and noise.
QImage busyPicture(int width, int height, unsigned seed = 7) {
    QImage image(width, height, QImage::Format_RGB32);
    // A linear congruential generator whose unsigned arithmetic wraps by definition, so a seed
    // repeats its noise sequence. The high bits modulo 41, less 20, give -20 to 20.
    unsigned state = seed;
    auto noise = [&] {
        state = state * 1103515245u + 12345u;
        return int((state >> 16) % 41) - 20;
    };
    for (int y = 0; y < height; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // The gradients stay within 38 to 218, so noise alone cannot push them out of range.
            // The tiles can go out, such as 250 + 20 or 10 - 20, which is why the sums are clamped
            // below.
            int r = 128 + int(90 * std::sin(x * 0.031 + y * 0.007));
            int g = 128 + int(90 * std::cos(y * 0.023));
            int b = 128 + int(90 * std::sin((x + y) * 0.017));
            // Tiles of 13 by 11 pixels do not line up with JPEG's 8 by 8 blocks, so their edges
            // cross blocks at varying places. Where both patterns apply, the blue one wins.
            if (((x / 13) + (y / 11)) % 5 == 0) r = 250, g = 10, b = 40;  // saturated tiles
            if (((x / 29) * 3 + (y / 7)) % 9 == 0) r = 5, g = 40, b = 245;
            line[x] =
                qRgb(std::clamp(r + noise(), 0, 255), std::clamp(g + noise(), 0, 255), std::clamp(b + noise(), 0, 255));
        }
    }
    return image;
}

// Gives an empty array if the compression fails, which the callers assert against before decoding.
QByteArray turboJpeg(const QImage& image, int quality, int subsampling, int pixelFormat = TJPF_BGRX) {
    tjhandle handle = tjInitCompress();
    QImage source = image.convertToFormat(QImage::Format_RGB32);
    std::vector<uint8_t> cmyk;
    const uint8_t* pixels = source.constBits();
    int pitch = int(source.bytesPerLine());
    if (pixelFormat == TJPF_CMYK) {
        cmyk.resize(size_t(source.width()) * source.height() * 4);
        for (int y = 0; y < source.height(); ++y)
            for (int x = 0; x < source.width(); ++x) {
                const QRgb p = source.pixel(x, y);
                uint8_t* out = &cmyk[(size_t(y) * source.width() + x) * 4];
                // A plain inversion without black: red 250, green 10, blue 40 becomes 5, 245, 215,
                // 0.
                out[0] = uint8_t(255 - qRed(p)), out[1] = uint8_t(255 - qGreen(p)), out[2] = uint8_t(255 - qBlue(p));
                out[3] = 0;
            }
        pixels = cmyk.data();
        pitch = source.width() * 4;
    }
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // With a null out, TurboJPEG allocates the buffer itself, so it has to go back through tjFree.
    const int failed = tjCompress2(handle, pixels, source.width(), pitch, source.height(), pixelFormat, &out, &size,
                                   subsampling, quality, TJFLAG_ACCURATEDCT);
    // QByteArray copies the data here, before the buffer is freed.
    QByteArray bytes = failed ? QByteArray() : QByteArray(reinterpret_cast<const char*>(out), qsizetype(size));
    tjFree(out);
    tjDestroy(handle);
    return bytes;
}

// The chroma components keep a sampling factor of 1, so the luma factors set the subsampling: 2
// and 2 is 4:2:0, lumaV = 1 makes it 4:2:2, and 1 and 1 is 4:4:4. A restartRows above zero takes
// the place of restartMcus.
struct LibjpegOptions {
    int quality = 85;
    int lumaH = 2;
    int lumaV = 2;
    bool grey = false;
    unsigned restartMcus = 0;
    int restartRows = 0;
    bool arithmetic = false;
};

QByteArray libjpegJpeg(const QImage& image, LibjpegOptions options) {
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = JDIMENSION(image.width());
    info.image_height = JDIMENSION(image.height());
    info.input_components = options.grey ? 1 : 3;
    info.in_color_space = options.grey ? JCS_GRAYSCALE : JCS_RGB;
    // The defaults depend on in_color_space, so they are set after it. They also overwrite
    // quality, sampling and restart settings, so those have to follow.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, options.quality, TRUE);
    if (!options.grey) {
        info.comp_info[0].h_samp_factor = options.lumaH;
        info.comp_info[0].v_samp_factor = options.lumaV;
    }
    info.restart_interval = options.restartMcus;
    info.restart_in_rows = options.restartRows;
    info.arith_code = options.arithmetic;
    jpeg_start_compress(&info, TRUE);
    const QImage rgb = image.convertToFormat(options.grey ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
    // jpeg_write_scanlines moves next_scanline on by itself, which is what ends this loop.
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rgb.constScanLine(int(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // The pointer and size are final only once the compression has finished. jpeg_mem_dest
    // allocates with malloc and jpeg_destroy_compress does not release that buffer, so it is
    // copied and then freed here.
    QByteArray bytes(reinterpret_cast<const char*>(out), qsizetype(size));
    std::free(out);
    return bytes;
}

// TurboJPEG's one-eighth picture, decoded as the app's general path does.
QImage turboEighth(const QByteArray& bytes) {
    tjhandle handle = tjInitDecompress();
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    QImage image;
    if (tjDecompressHeader3(handle, data, (unsigned long)bytes.size(), &width, &height, &subsampling, &colorspace) ==
        0) {
        // Sizes round up, so a partial last block still gives a pixel: 1203 x 907 becomes 151 x
        // 114. TurboJPEG picks its scale from the size asked for.
        image = QImage((width + 7) / 8, (height + 7) / 8, QImage::Format_RGB32);
        // A file cut short makes TurboJPEG report a warning but still fill the picture, which is
        // kept. Only a fatal error gives a null image.
        if (tjDecompress2(handle, data, (unsigned long)bytes.size(), image.bits(), image.width(),
                          int(image.bytesPerLine()), image.height(), TJPF_BGRX,
                          TJFLAG_FASTDCT | TJFLAG_FASTUPSAMPLE) != 0 &&
            tjGetErrorCode(handle) == TJERR_FATAL)
            image = QImage();
    }
    tjDestroy(handle);
    return image;
}

// The largest difference of one channel between two pictures of one size.
int largestDifference(const QImage& a, const QImage& b) {
    // 256 is more than two channel values can differ by, so a wrong size fails every tolerance.
    // This also catches a picture read where TurboJPEG gave none.
    if (a.size() != b.size()) return 256;
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            largest = std::max(
                {largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    return largest;
}

// The file is made only when its case is reached, so one encoded file at a time is held.
struct JpegCase {
    const char* name;
    std::function<QByteArray()> make;
};

// Every file the reader takes, read in 1 to 48 parts: within one level of
// TurboJPEG's picture, and the same picture whatever the number of parts.
void expectMatchesTurboJpeg(const std::vector<JpegCase>& cases) {
    int worst = 0;
    for (const JpegCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes = c.make();
        ASSERT_FALSE(bytes.isEmpty());
        const QImage expected = turboEighth(bytes);
        ASSERT_FALSE(expected.isNull());
        // Reading in one part is the baseline. It may differ from TurboJPEG by one level, but the
        // other part counts must match it exactly, as a split may not change the result.
        const std::optional<QImage> serial = JpegEighthDecoder::decode(bytes, 1);
        ASSERT_TRUE(serial.has_value());
        const int difference = largestDifference(*serial, expected);
        EXPECT_LE(difference, 1);
        worst = std::max(worst, difference);
        // For the smallest files, such as 8 x 8, 48 parts are far more than there are blocks to
        // share out.
        for (int pieces : {2, 3, 7, 16, 48}) {
            SCOPED_TRACE(pieces);
            const std::optional<QImage> parallel = JpegEighthDecoder::decode(bytes, pieces);
            ASSERT_TRUE(parallel.has_value());
            EXPECT_EQ(*parallel, *serial);
        }
    }
    std::printf("largest difference from TurboJPEG: %d\n", worst);
}

TEST(JpegEighthDecoder, PlainFilesMatchTurboJpegsEighthInAnyNumberOfParts) {
    // Neither side is a multiple of 8 or 16, so the last column and row of blocks are partly
    // padding.
    const QImage big = busyPicture(1203, 907);
    const QImage square = busyPicture(640, 480, 3);
    expectMatchesTurboJpeg({
        {"Qt q90 1203x907", [&] { return TestJpeg::written(big, 90); }},
        {"Qt q50 640x480", [&] { return TestJpeg::written(square, 50); }},
        {"Qt q100 640x480", [&] { return TestJpeg::written(square, 100); }},
        {"Qt q75 17x9", [&] { return TestJpeg::written(busyPicture(17, 9), 75); }},
        {"Qt q75 8x8", [&] { return TestJpeg::written(busyPicture(8, 8), 75); }},
        {"Qt q75 9x33", [&] { return TestJpeg::written(busyPicture(9, 33), 75); }},
        {"TJ 4:2:0 q85 1203x907", [&] { return turboJpeg(big, 85, TJSAMP_420); }},
        {"TJ 4:2:2 q85 1203x907", [&] { return turboJpeg(big, 85, TJSAMP_422); }},
        {"TJ 4:4:4 q95 1203x907", [&] { return turboJpeg(big, 95, TJSAMP_444); }},
        {"TJ grey q80 1203x907", [&] { return turboJpeg(big, 80, TJSAMP_GRAY); }},
        {"TJ 4:2:0 q70 1000x1000", [&] { return turboJpeg(busyPicture(1000, 1000, 9), 70, TJSAMP_420); }},
        {"TJ 4:2:2 q60 333x255", [&] { return turboJpeg(busyPicture(333, 255, 5), 60, TJSAMP_422); }},
        {"libjpeg 4:2:0 q92 777x555", [&] { return libjpegJpeg(busyPicture(777, 555), {.quality = 92}); }},
    });
}

TEST(JpegEighthDecoder, RestartIntervalsAreReadInParallel) {
    const QImage picture = busyPicture(901, 677, 11);
    // At 4:2:0 the picture has 57 x 43 = 2451 MCUs. An interval of 1 therefore puts a marker
    // between all of them, one row is 57 MCUs, and with 60000 the header announces an interval but
    // no marker ever comes.
    expectMatchesTurboJpeg({
        {"4:2:0 every MCU", [&] { return libjpegJpeg(picture, {.restartMcus = 1}); }},
        {"4:2:0 every 7 MCUs", [&] { return libjpegJpeg(picture, {.restartMcus = 7}); }},
        {"4:2:0 every row", [&] { return libjpegJpeg(picture, {.restartRows = 1}); }},
        {"4:2:2 every 3 rows", [&] { return libjpegJpeg(picture, {.lumaV = 1, .restartRows = 3}); }},
        {"4:4:4 every 100 MCUs", [&] { return libjpegJpeg(picture, {.lumaH = 1, .lumaV = 1, .restartMcus = 100}); }},
        {"grey every 64 MCUs", [&] { return libjpegJpeg(picture, {.grey = true, .restartMcus = 64}); }},
        {"4:2:0 one interval longer than the scan", [&] { return libjpegJpeg(picture, {.restartMcus = 60000}); }},
    });
}

// With every thread of the decoding pool held by other work (a grid of
// pictures decoding), the calling thread reads all the parts itself rather
// than waiting for a thread.
TEST(JpegEighthDecoder, ABusyPoolLeavesEveryPartToTheCaller) {
    const QByteArray bytes = turboJpeg(busyPicture(1203, 907), 85, TJSAMP_420);
    const std::optional<QImage> serial = JpegEighthDecoder::decode(bytes, 1);
    ASSERT_TRUE(serial.has_value());
    QThreadPool& pool = PictureDecodingPool::threads();
    QSemaphore started;
    QSemaphore release;
    const int held = pool.maxThreadCount();
    // Each task reports that it has started and then blocks, so as many tasks as the pool has
    // threads keep it fully occupied.
    for (int i = 0; i < held; ++i)
        pool.start([&] {
            started.release();
            release.acquire();
        });
    // Waits up to ten seconds until every thread is really held. Otherwise the decode below might
    // find a free one and prove nothing.
    ASSERT_TRUE(started.tryAcquire(held, 10000));
    // The threads are released only after this returns, so a decode that waited for one of them
    // would hang here.
    const std::optional<QImage> parallel = JpegEighthDecoder::decode(bytes, 9);
    release.release(held);
    // The tasks use the semaphores on this stack frame, so they have to finish before it goes. The
    // result is asserted only afterwards, so a failed decode cannot leave the threads blocked.
    pool.waitForDone();
    ASSERT_TRUE(parallel.has_value());
    EXPECT_EQ(*parallel, *serial);
}

TEST(JpegEighthDecoder, FilesItDoesNotTakeGoThroughTurboJpegUnchanged) {
    const QImage picture = busyPicture(805, 603, 13);
    const std::vector<JpegCase> cases = {
        {"progressive", [&] { return TestJpeg::written(picture, 90, true); }},
        {"4:4:0", [&] { return turboJpeg(picture, 85, TJSAMP_440); }},
        {"4:1:1", [&] { return turboJpeg(picture, 85, TJSAMP_411); }},
        {"CMYK", [&] { return turboJpeg(picture, 85, TJSAMP_444, TJPF_CMYK); }},
        {"arithmetic coding", [&] { return libjpegJpeg(picture, {.arithmetic = true}); }},
        {"under 8 pixels tall", [&] { return TestJpeg::written(busyPicture(4, 1), 75); }},
    };
    for (const JpegCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes = c.make();
        ASSERT_FALSE(bytes.isEmpty());
        // Refusal must not depend on the number of parts.
        for (int pieces : {1, 4}) EXPECT_FALSE(JpegEighthDecoder::decode(bytes, pieces).has_value());
        // (TurboJPEG gives CMYK no RGB picture: a null image both ways.)
        EXPECT_EQ(JpegDecoder::decodeScaled(bytes, QSize(1, 1), JpegDecoder::readerByteLimit()), turboEighth(bytes));
    }
}

TEST(JpegEighthDecoder, CutOrDamagedScansFallBackOrReadAsTurboJpegDoes) {
    const QByteArray whole = TestJpeg::written(busyPicture(1203, 907, 17), 90);
    // The last fraction cuts off only a thousandth of the file, so even a nearly whole scan has to
    // be noticed as incomplete.
    for (double kept : {0.3, 0.9, 0.999}) {
        SCOPED_TRACE(kept);
        const QByteArray cut = whole.left(qsizetype(whole.size() * kept));
        for (int pieces : {1, 5}) EXPECT_FALSE(JpegEighthDecoder::decode(cut, pieces).has_value());
        // The target is smaller than the one-eighth picture of 151 x 114, so that scale is enough.
        // TurboJPEG's partly filled picture is the expected result.
        EXPECT_EQ(JpegDecoder::decodeScaled(cut, QSize(100, 80), JpegDecoder::readerByteLimit()), turboEighth(cut));
    }
    // Bytes changed inside the scan: either refused (and left to TurboJPEG)
    // or read as TurboJPEG reads them.
    int refused = 0;
    for (int damage = 0; damage < 24; ++damage) {
        SCOPED_TRACE(damage);
        QByteArray bytes = whole;
        // The positions start a third of the way in and step by 997 bytes. The last lies 23 * 997
        // = 22931 bytes past the third, so the file has to stay above about 34400 bytes if the
        // picture is ever made smaller.
        const qsizetype at = bytes.size() / 3 + qsizetype(damage) * 997;
        // The mask runs from 0x5A to 0x71 and is never zero, so the byte always changes.
        bytes[at] = char(uint8_t(bytes[at]) ^ uint8_t(0x5A + damage));
        // 0xFF introduces a marker or a stuffed zero in JPEG data. Damage that leaves a 0xFF here,
        // or changes the byte after one, could create or break a marker, so it is passed over.
        if (uint8_t(bytes[at]) == 0xFF || uint8_t(bytes[at - 1]) == 0xFF) continue;
        const QImage expected = turboEighth(bytes);
        for (int pieces : {1, 6}) {
            const std::optional<QImage> read = JpegEighthDecoder::decode(bytes, pieces);
            // A refusal is a valid outcome and is only counted. A picture that does come back has
            // to agree with TurboJPEG's.
            if (!read) {
                ++refused;
                continue;
            }
            EXPECT_LE(largestDifference(*read, expected), 1);
        }
    }
    std::printf("damaged scans refused: %d of 48 reads\n", refused);
}

TEST(JpegEighthDecoder, LargeFilesTakeThreadsThroughTheAppsScaledDecodeInEveryOrientation) {
    const QByteArray bytes = TestJpeg::written(busyPicture(2400, 1800, 21), 95);
    const QImage expected = turboEighth(bytes);
    ASSERT_TRUE(JpegEighthDecoder::decode(bytes).has_value());  // big enough for threads
    // The one-eighth picture is 300 x 225, which covers the 300 x 200 asked for, so it is expected
    // back at that size.
    EXPECT_LE(
        largestDifference(JpegDecoder::decodeScaled(bytes, QSize(300, 200), JpegDecoder::readerByteLimit()), expected),
        1);
    const QSize small(120, 90);
    // 120 x 90 has the same 4:3 shape as 300 x 225, so ignoring the aspect ratio distorts nothing.
    const QImage scaled = expected.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Mirror, flip and quarter turn are one bit each, so 0 to 7 covers all eight orientations.
    for (int bits = 0; bits < 8; ++bits) {
        const auto orientation = QImageIOHandler::Transformations(bits);
        SCOPED_TRACE(bits);
        const QImage thumbnail =
            JpegDecoder::decodeJpegToSize(bytes, small, orientation, JpegDecoder::readerByteLimit());
        // The expected picture is scaled first and turned afterwards, so the size passed in is the
        // one before turning. With a quarter turn, 120 x 90 comes out as 90 x 120.
        EXPECT_LE(largestDifference(thumbnail, JpegDecoder::oriented(scaled, orientation)), 1);
    }
}

}  // namespace jpeg_eighth_test
