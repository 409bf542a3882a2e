// JPEG and PNG bytes (JPEGs read back with TurboJPEG and with Qt), the
// Pictures copies in the private test home, and the reused pixel blocks.

#include "ImageProbe.h"
#include "TestEnvironment.h"

#include "Core/AppPaths.h"
#include "Media/ImageBufferPool.h"
#include "Media/PhotoExporter.h"
#include "Media/PhotoLibrarySaver.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <turbojpeg.h>

#include <cmath>
#include <latch>
#include <thread>
#include <vector>

namespace {

// Tests what leaves the photo exporter, the saver and the pixel pool by reading it back. Pictures
// made from a seed are encoded, decoded again with TurboJPEG or Qt and compared, against a plain
// one-piece TurboJPEG encoding where the match must be exact. The saver tests use real files in
// the Pictures folder, which their fixture empties before and after each test. The pool and the
// kept compressors are reached through static calls and outlive a single test, so their counts are
// checked as limits or against a starting value.
QImage noisyPicture(QSize size, quint32 seed) {
    QImage image(size, QImage::Format_RGB32);
    QRandomGenerator random(seed);
    // Each channel is a ramp that wraps at 256, with noise added to red and blue. At x = 100, red
    // is 300 plus 0 to 11, which wraps to 44 to 55. The same seed and size give the same picture
    // again.
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb((x * 3 + int(random.bounded(12))) % 256, (y * 2) % 256,
                                      (x + y + int(random.bounded(16))) % 256));
    return image;
}

// The JPEG decoded by TurboJPEG as BGRX pixels, or a null image.
QImage turboDecoded(const QByteArray& jpeg) {
    tjhandle handle = tjInitDecompress();
    int width = 0, height = 0, subsampling = 0, colourspace = 0;
    QImage image;
    // The header is read first because the image has to be allocated at the right size before the
    // pixels can be decoded into it.
    if (tjDecompressHeader3(handle, reinterpret_cast<const unsigned char*>(jpeg.constData()), (unsigned long)jpeg.size(),
                            &width, &height, &subsampling, &colourspace) == 0) {
        // RGB32 is stored as blue, green, red and a filler byte on little-endian machines, which
        // is TurboJPEG's BGRX, so it can decode straight into the image.
        image = QImage(width, height, QImage::Format_RGB32);
        if (tjDecompress2(handle, reinterpret_cast<const unsigned char*>(jpeg.constData()), (unsigned long)jpeg.size(),
                          image.bits(), width, int(image.bytesPerLine()), height, TJPF_BGRX, 0) != 0)
            image = QImage();
    }
    tjDestroy(handle);
    return image;
}

// The picture encoded by TurboJPEG in one piece, the plain way.
QByteArray turboEncodedWhole(const QImage& image, int quality) {
    tjhandle handle = tjInitCompress();
    // Starting from a null buffer makes TurboJPEG allocate the output itself, so it has to be
    // released with tjFree.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // The pixels are passed as BGRX without conversion, so the image must already be RGB32.
    // Quality is on the scale of 1 to 100: 90 here matches 0.9 in jpegData.
    tjCompress2(handle, image.constBits(), image.width(), int(image.bytesPerLine()), image.height(), TJPF_BGRX, &buffer,
                &size, TJSAMP_420, quality, 0);
    // QByteArray copies the bytes, so the buffer can be freed right after.
    const QByteArray bytes(reinterpret_cast<const char*>(buffer), qsizetype(size));
    tjFree(buffer);
    tjDestroy(handle);
    return bytes;
}

// The average difference per channel, on the 0 to 255 scale. Both images must have the same size
// and at least one pixel, since the loops and the divisor use only the size of the first.
double meanDifference(const QImage& a, const QImage& b) {
    double total = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb pa = a.pixel(x, y), pb = b.pixel(x, y);
            total += std::abs(qRed(pa) - qRed(pb)) + std::abs(qGreen(pa) - qGreen(pb)) + std::abs(qBlue(pa) - qBlue(pb));
        }
    return total / (3.0 * a.width() * a.height());
}

// The suffix goes between the seconds and the extension, so "-2" names the second copy of the same
// second.
QString picturesCopy(qint64 seconds, const QString& suffix = {}) {
    return PhotoLibrarySaver::folder() + QStringLiteral("/Vorquillane-%1%2.png").arg(seconds).arg(suffix);
}

// Saves and gives the completion's values (each call recorded).
QList<bool> savedWith(const QImage& image, qint64 seconds) {
    // The list is filled through a reference to a local, so the completion has to run before
    // save() returns. Comparing with a list of one value checks the number of calls as well as the
    // result.
    QList<bool> calls;
    PhotoLibrarySaver::save(image, [&](bool saved) { calls.append(saved); }, seconds);
    return calls;
}

}  // namespace

TEST(PhotoExporter, JpegsDecodeAtThePicturesPixelSize) {
    // The formats cover pixels that need converting before encoding. Sizes such as 301 by 203 and
    // a single pixel do not fill whole JPEG blocks, so the size check would show any padding left
    // in.
    const struct {
        const char* name;
        QImage image;
        double quality;
        double tolerance;
    } cases[] = {
        {"RGB32 at 0.9", noisyPicture({301, 203}, 1), 0.9, 12},
        {"RGB32 at 0.95", noisyPicture({64, 48}, 2), 0.95, 10},
        {"premultiplied opaque", noisyPicture({120, 80}, 3).convertToFormat(QImage::Format_ARGB32_Premultiplied), 0.9, 12},
        {"straight ARGB", noisyPicture({120, 80}, 4).convertToFormat(QImage::Format_ARGB32), 0.9, 12},
        {"RGB888", noisyPicture({120, 80}, 5).convertToFormat(QImage::Format_RGB888), 0.9, 12},
        {"one pixel", ImageProbe::solid({1, 1}, QColor(10, 200, 30)), 0.9, 12},
    };
    for (const auto& c : cases) {
        const std::optional<QByteArray> jpeg = PhotoExporter::jpegData(c.image, c.quality);
        ASSERT_TRUE(jpeg) << c.name;
        // FF D8 is the marker that opens a JPEG stream.
        EXPECT_TRUE(jpeg->startsWith("\xFF\xD8")) << c.name;
        const QImage decoded = turboDecoded(*jpeg);
        // This has to stop the test on a mismatch, because meanDifference() walks both images by
        // the size of the first.
        ASSERT_EQ(decoded.size(), c.image.size()) << c.name;
        EXPECT_LT(meanDifference(decoded, c.image.convertToFormat(QImage::Format_RGB32)), c.tolerance) << c.name;
    }
    QImage grey = noisyPicture({90, 60}, 6).convertToFormat(QImage::Format_Grayscale8);
    const std::optional<QByteArray> greyJpeg = PhotoExporter::jpegData(grey, 0.9);
    ASSERT_TRUE(greyJpeg);
    EXPECT_EQ(turboDecoded(*greyJpeg).size(), grey.size());

    EXPECT_FALSE(PhotoExporter::jpegData(QImage(), 0.9));
    // NaN cannot be clamped into a range, so it gives no data, unlike the 7.0 below.
    EXPECT_FALSE(PhotoExporter::jpegData(noisyPicture({8, 8}, 7), std::nan("")));
    EXPECT_TRUE(PhotoExporter::jpegData(noisyPicture({8, 8}, 7), 7.0));   // clamped to 100
    // The same seed gives the same picture to both calls, so only the quality can account for the
    // difference in size.
    EXPECT_GT(PhotoExporter::jpegData(noisyPicture({64, 64}, 8), 0.95)->size(),
              PhotoExporter::jpegData(noisyPicture({64, 64}, 8), 0.5)->size());
}

TEST(PhotoExporter, LargeJpegsInStripesDecodeExactlyAsOnePiece) {
    // Tall and wide pictures are encoded in stripes joined by restart
    // markers; every decoder must see the same pixels as from one piece.
    for (QSize size : {QSize(640, 481), QSize(1200, 1800), QSize(33, 5000)}) {
        // The heights 481 and 5000 are not multiples of 16, so the last row of blocks is only
        // partly filled.
        const QImage picture = noisyPicture(size, quint32(size.width()));
        const std::optional<QByteArray> striped = PhotoExporter::jpegData(picture, 0.9);
        ASSERT_TRUE(striped) << size.width();
        // The decoded pixels are compared and not the files, as the restart markers make the bytes
        // differ even when the pictures agree.
        const QImage whole = turboDecoded(turboEncodedWhole(picture, 90));
        const QImage turbo = turboDecoded(*striped);
        ASSERT_EQ(turbo.size(), size);
        EXPECT_EQ(turbo, whole) << size.width() << "x" << size.height();
        QImage qt;
        ASSERT_TRUE(qt.loadFromData(*striped, "JPEG"));
        EXPECT_EQ(qt.convertToFormat(QImage::Format_RGB32), whole) << size.width() << "x" << size.height();
    }
}

// Pictures are encoded on whichever pool worker is free: many threads at once
// share the compressors without mixing their pictures, and only a few stay
// kept afterwards, however many threads have encoded.
TEST(PhotoExporter, ManyThreadsAtOnceShareAFewKeptCompressors) {
    constexpr int threads = 8;
    QList<QImage> pictures;
    // The widths run from 320 to 432 in steps of 16 and the seeds differ, so pictures mixed up
    // between threads would show in the size or the pixels.
    for (int i = 0; i < threads; ++i) pictures.append(noisyPicture({320 + 16 * i, 400}, quint32(100 + i)));
    // Sized before the threads start, so each one writes its own element and no lock is needed.
    std::vector<std::optional<QByteArray>> encoded(threads);
    std::latch started(threads);
    std::vector<std::thread> workers;
    for (int i = 0; i < threads; ++i) {
        workers.emplace_back([&, i] {
            // No thread goes on until the eighth has arrived, which makes the encodings overlap
            // instead of running one after another.
            started.arrive_and_wait();
            encoded[size_t(i)] = PhotoExporter::jpegData(pictures[i], 0.9);
        });
    }
    // The results may be read only after every thread has been joined.
    for (std::thread& worker : workers) worker.join();
    for (int i = 0; i < threads; ++i) {
        ASSERT_TRUE(encoded[size_t(i)]) << i;
        EXPECT_EQ(turboDecoded(*encoded[size_t(i)]), turboDecoded(turboEncodedWhole(pictures[i], 90))) << i;
    }
    EXPECT_GE(PhotoExporter::keptCompressorCount(), 1);
    EXPECT_LE(PhotoExporter::keptCompressorCount(), PhotoExporter::keptCompressorLimit);
}

TEST(PhotoExporter, PngsKeepEveryPixelAndAlpha) {
    // Straight alpha is used because premultiplied pixels lose colour where alpha is low. Red
    // reaches 39 x 6 = 234 and green 29 x 8 = 232, while alpha runs from 0 up and wraps past 255.
    QImage image(40, 30, QImage::Format_ARGB32);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) image.setPixel(x, y, qRgba(x * 6, y * 8, 100, (x * 7 + y) % 256));
    const std::optional<QByteArray> png = PhotoExporter::pngData(image);
    ASSERT_TRUE(png);
    QImage back;
    ASSERT_TRUE(back.loadFromData(*png, "PNG"));
    // QImage finds images of different formats unequal, so the decoded picture is converted first.
    EXPECT_EQ(back.convertToFormat(QImage::Format_ARGB32), image);
    EXPECT_FALSE(PhotoExporter::pngData(QImage()));
}

class PhotoLibrarySaverTest : public ::testing::Test {
protected:
    void SetUp() override { QDir(PhotoLibrarySaver::folder()).removeRecursively(); }
    // Both removals are needed: a test may leave a plain file at the folder's path, which removing
    // a directory does not delete.
    void TearDown() override {
        QDir(PhotoLibrarySaver::folder()).removeRecursively();
        QFile::remove(PhotoLibrarySaver::folder());
    }
};

TEST_F(PhotoLibrarySaverTest, SavesAPngCopyNamedBySeconds) {
    // The fixture deletes this folder with everything in it, so it must lie inside the private
    // test home.
    EXPECT_TRUE(PhotoLibrarySaver::folder().startsWith(TestEnvironment::home()));
    const QImage photo = noisyPicture({64, 48}, 11);
    EXPECT_EQ(savedWith(photo, 1750000000), QList<bool>{true});
    QImage back;
    ASSERT_TRUE(back.load(picturesCopy(1750000000), "PNG"));
    EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), photo);

    // The same picture again in the same second replaces itself; another
    // picture never takes an earlier copy's place.
    EXPECT_EQ(savedWith(photo, 1750000000), QList<bool>{true});
    // The earlier copy has the same pixels, so no numbered name is used.
    EXPECT_FALSE(QFile::exists(picturesCopy(1750000000, "-2")));
    const QImage other = noisyPicture({64, 48}, 12);
    EXPECT_EQ(savedWith(other, 1750000000), QList<bool>{true});
    // The first copy must still hold the first picture, with the new one under "-2".
    ASSERT_TRUE(back.load(picturesCopy(1750000000), "PNG"));
    EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), photo);
    ASSERT_TRUE(back.load(picturesCopy(1750000000, "-2"), "PNG"));
    EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), other);
    EXPECT_EQ(QDir(PhotoLibrarySaver::folder()).entryList(QDir::Files).size(), 2);   // no temporary files left
}

TEST_F(PhotoLibrarySaverTest, FailuresCompleteOnceWithFalse) {
    EXPECT_EQ(savedWith(QImage(), 1), QList<bool>{false});

    // A plain file where the folder belongs.
    QDir(PhotoLibrarySaver::folder()).removeRecursively();
    // Only the parent is created, so that the blocking file can be opened where the saver expects
    // its folder.
    QDir().mkpath(AppPaths::pictures());
    QFile blocker(PhotoLibrarySaver::folder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_EQ(savedWith(noisyPicture({8, 8}, 13), 2), QList<bool>{false});
    QFile::remove(PhotoLibrarySaver::folder());

    // A Pictures folder nobody may write to (a place even root cannot make
    // folders in), named through the user's XDG folder settings.
    const QString settings = AppPaths::configHome() + QStringLiteral("/user-dirs.dirs");
    QDir().mkpath(AppPaths::configHome());
    QFile dirs(settings);
    ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
    dirs.write("XDG_PICTURES_DIR=\"/proc/vorquillane-pictures\"\n");
    dirs.close();
    // If the setting has no effect, saving would succeed and the check below would mean nothing.
    // The file is removed before skipping so that later tests do not read it.
    if (AppPaths::pictures() != QStringLiteral("/proc/vorquillane-pictures")) {
        QFile::remove(settings);
        GTEST_SKIP() << "the XDG folder settings are not read here";
    }
    EXPECT_EQ(savedWith(noisyPicture({8, 8}, 14), 3), QList<bool>{false});
    QFile::remove(settings);
    // Confirms that the path is back to normal once the settings file is gone, as TearDown looks
    // up the folder again.
    EXPECT_NE(AppPaths::pictures(), QStringLiteral("/proc/vorquillane-pictures"));
}

TEST(ImageBufferPool, BlocksComeBackForReuseWhenTheLastCopyGoes) {
    ImageBufferPool::clear();
    // Other tests may already have allocated blocks, so only the increase from here is checked.
    const std::size_t fresh = ImageBufferPool::freshAllocations();
    QImage first = ImageBufferPool::image(QSize(1024, 1024), QImage::Format_ARGB32_Premultiplied);
    ASSERT_FALSE(first.isNull());
    first.fill(Qt::red);
    QImage copy = first;   // shares the block
    // The copy still refers to the pixels, so the block must not go back to the pool yet.
    first = QImage();
    EXPECT_EQ(ImageBufferPool::keptBytes(), 0u);
    EXPECT_EQ(copy.pixel(5, 5), QColor(Qt::red).rgb());
    copy = QImage();
    // 1024 x 1024 pixels of 4 bytes are exactly 4 MiB, the least the returned block can hold.
    EXPECT_GE(ImageBufferPool::keptBytes(), 4u << 20);

    // The same size again reuses the block; writing into a pooled image never
    // touches another image.
    QImage again = ImageBufferPool::image(QSize(1024, 1024), QImage::Format_ARGB32_Premultiplied);
    // One allocation in all: the first image made the block and this one took it over.
    EXPECT_EQ(ImageBufferPool::freshAllocations(), fresh + 1);
    QImage other = again;
    other.fill(Qt::blue);   // detaches: `again` keeps its own pixels
    again.fill(Qt::green);
    EXPECT_EQ(other.pixel(0, 0), QColor(Qt::blue).rgb());

    // Small images are ordinary ones; scratch blocks share the pool.
    EXPECT_EQ(ImageBufferPool::image(QSize(16, 16), QImage::Format_RGB32).size(), QSize(16, 16));
    EXPECT_TRUE(ImageBufferPool::image(QSize(0, 10), QImage::Format_RGB32).isNull());
    {
        // A block of 3 MiB that goes back to the pool at the end of this scope.
        ImageBufferPool::Block block(3u << 20);
        ASSERT_TRUE(block);
        EXPECT_EQ(block.size(), 3u << 20);
        // Writes the last byte, at index 3,145,727, to show that the whole requested size can be
        // used.
        block.data()[block.size() - 1] = 7;
    }
    EXPECT_LE(ImageBufferPool::keptBytes(), ImageBufferPool::keptLimit);
    // Frees the kept blocks so that the next user of the pool starts with none.
    ImageBufferPool::clear();
    EXPECT_EQ(ImageBufferPool::keptBytes(), 0u);
}
