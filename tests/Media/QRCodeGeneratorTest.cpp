/*
 * Renders texts as QR codes and reads them back with ZXing, so the pictures are judged by what a
 * decoder makes of them. Sizes are given as doubles and cut to whole pixels, which decides both
 * the picture's width and its cache entry. The cache is static and shared by the tests, so those
 * that depend on its content clear it first. The last test asks for the same texts from several
 * threads at once.
 */
#include "Core/ServiceOrigin.h"
#include "Media/QRCodeGenerator.h"

#include <QtConcurrent/QtConcurrentRun>
#include <ZXing/ReadBarcode.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Reads the code back as a phone would see it.
ZXing::Result readBack(const QImage& image) {
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    // The view only points at the pixels, so gray has to outlive it. Rows are padded to four
    // bytes: a width of 333 has a stride of 336, and without passing it each row would be read
    // shifted.
    const ZXing::ImageView view(gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum,
                                int(gray.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    return ZXing::ReadBarcode(view, hints);
}

}  // namespace

TEST(QRCodeGenerator, ImagesDecodeBackToTheirText) {
    QRCodeGenerator::clearCache();
    const QString texts[] = {
        QStringLiteral("https://app.vorquillane.com/gallery/gala-2026"),
        QStringLiteral("Grüße aus Köln – 写真 📸"),
        QString(1200, QLatin1Char('x')),
        QStringLiteral("a"),
    };
    for (const QString& text : texts) {
        // A long text needs many modules, and each module a few pixels.
        const QList<double> sizes = text.size() > 1000 ? QList<double>{512.0, 800.5}
                                                       : QList<double>{64.0, 240.0, 333.7};
        // The 1200 lower-case letters need 133 modules a side at level M, so 64 pixels would leave
        // less than half a pixel for each. Fractions are cut off: 333.7 must give 333 pixels.
        for (double size : sizes) {
            const std::optional<QImage> image = QRCodeGenerator::image(text, size);
            ASSERT_TRUE(image.has_value()) << text.left(20).toStdString() << " @" << size;
            EXPECT_EQ(image->width(), int(size));
            EXPECT_EQ(image->height(), int(size));
            const ZXing::Result result = readBack(*image);
            ASSERT_TRUE(result.isValid()) << text.left(20).toStdString() << " @" << size;
            EXPECT_EQ(result.text(), text.toStdString());
            EXPECT_EQ(result.ecLevel(), "M");
        }
    }
}

TEST(QRCodeGenerator, ModulesStayCrispWithoutGreyEdges) {
    // 257 is prime, so no module grid divides it evenly and smooth scaling would show up as grey
    // pixels.
    const std::optional<QImage> image = QRCodeGenerator::image(QStringLiteral("sharp"), 257);
    ASSERT_TRUE(image.has_value());
    for (int y = 0; y < image->height(); ++y) {
        for (int x = 0; x < image->width(); ++x) {
            // pixel() includes alpha and qRgb() sets it to 255, so this also demands full opacity.
            const QRgb pixel = image->pixel(x, y);
            ASSERT_TRUE(pixel == qRgb(0, 0, 0) || pixel == qRgb(255, 255, 255)) << x << "," << y;
        }
    }
}

TEST(QRCodeGenerator, CacheKeysUseTheWholePixelSize) {
    QRCodeGenerator::clearCache();
    const QString text = QStringLiteral("cache me");
    const std::optional<QImage> first = QRCodeGenerator::image(text, 240.0);
    ASSERT_TRUE(first.has_value());
    EXPECT_TRUE(QRCodeGenerator::isCached(text, 240.9));
    const std::optional<QImage> second = QRCodeGenerator::image(text, 240.9);
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(second->cacheKey(), first->cacheKey());   // the very image made for 240.0
    EXPECT_EQ(second->width(), 240);

    const std::optional<QImage> larger = QRCodeGenerator::image(text, 480);
    ASSERT_TRUE(larger.has_value());
    EXPECT_EQ(larger->width(), 480);
    EXPECT_TRUE(QRCodeGenerator::isCached(text, 240));
    EXPECT_TRUE(QRCodeGenerator::isCached(text, 480));

    // Past the capacity older entries may go; a dropped one renders the same again.
    for (int i = 0; i < QRCodeGenerator::cacheCapacity + 6; ++i)
        ASSERT_TRUE(QRCodeGenerator::image(QStringLiteral("filler %1").arg(i), 100).has_value());
    // Clearing forces a new rendering, which is then compared by pixels with the copy still held
    // in first.
    QRCodeGenerator::clearCache();
    EXPECT_EQ(*QRCodeGenerator::image(text, 240), *first);
}

TEST(QRCodeGenerator, TextsTooLongAndUnusableSizesGiveNothing) {
    QRCodeGenerator::clearCache();
    const QString tooLong(3000, QLatin1Char('z'));
    EXPECT_FALSE(QRCodeGenerator::image(tooLong, 240).has_value());
    // A text that cannot be encoded must leave no entry, and asking again must fail the same way.
    EXPECT_FALSE(QRCodeGenerator::isCached(tooLong, 240));
    EXPECT_FALSE(QRCodeGenerator::image(tooLong, 240).has_value());

    // NaN, infinities and 1e300 have no defined conversion to int, so the range has to be tested
    // on the double. 0.5 is positive but cuts down to 0 pixels, while 1.5 below still gives one.
    const double sizes[] = {std::numeric_limits<double>::quiet_NaN(),
                            std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity(),
                            1e300, -1e300, 0, 0.5, -12, QRCodeGenerator::maxPixelSize + 1.0};
    for (double size : sizes) EXPECT_FALSE(QRCodeGenerator::image(QStringLiteral("x"), size).has_value()) << size;
    EXPECT_TRUE(QRCodeGenerator::image(QStringLiteral("x"), 1.5).has_value());
}

TEST(QRCodeGenerator, WarmUpAndConcurrentUse) {
    QRCodeGenerator::clearCache();
    QRCodeGenerator::warmUp();
    // Checked without waiting, so warmUp() must have stored the picture by the time it returns.
    EXPECT_TRUE(QRCodeGenerator::isCached(serviceOrigin().toString(), 64));

    QList<QFuture<std::optional<QImage>>> runs;
    for (int i = 0; i < 8; ++i) {
        // i % 2 leaves two texts for eight runs, so four runs compete for each cache entry.
        runs.append(QtConcurrent::run([i] {
            return QRCodeGenerator::image(QStringLiteral("thread %1").arg(i % 2), 200);
        }));
    }
    for (int i = 0; i < runs.size(); ++i) {
        const std::optional<QImage> image = runs[i].result();
        ASSERT_TRUE(image.has_value());
        EXPECT_EQ(readBack(*image).text(), QStringLiteral("thread %1").arg(i % 2).toStdString());
    }
}
