// HEIC pictures made by heif-enc, read through Qt's image reader (by their
// content, as the views read service pictures) and through the decoder
// itself, and bad files: cut short, not HEIC, over the byte or pixel
// limits. Each bad one gives no picture and one debug line.

#include "DebugLogLines.h"
#include "HeicFixture.h"

#include "Platform/HeifImageFormat.h"
#include "UI/RetryingRemoteImageModel.h"

#include <QBuffer>
#include <QImageReader>
#include <gtest/gtest.h>

namespace {

const QString heicFailureLine = QStringLiteral("DEBUG: HEIC picture not shown: ");

// Within the error of a lossy encode.
bool nearInColour(QColor a, QColor b) {
    return std::abs(a.red() - b.red()) <= 12 && std::abs(a.green() - b.green()) <= 12 && std::abs(a.blue() - b.blue()) <= 12;
}

QImage readHeicByContent(const QByteArray& bytes, QByteArray* format = nullptr) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    if (format) *format = reader.format();
    return reader.read();
}

}  // namespace

TEST(HeifImageFormat, AHeicStillIsReadByItsContentThroughQtsImageReader) {
    const QColor colour(200, 40, 30);
    const QByteArray heic = heicStill(QSize(64, 48), colour);
    ASSERT_FALSE(heic.isEmpty()) << "heif-enc (libheif-examples) made no file";
    EXPECT_TRUE(HeifImageFormat::looksLikeHeif(heic));

    QByteArray format;
    const QImage image = readHeicByContent(heic, &format);
    EXPECT_EQ(format, "heic");
    ASSERT_EQ(image.size(), QSize(64, 48));
    EXPECT_TRUE(nearInColour(image.pixelColor(10, 10), colour)) << image.pixelColor(10, 10).name().toStdString();
    EXPECT_TRUE(nearInColour(QImage::fromData(heic).pixelColor(63, 47), colour));

    // An event cover: decoded to fill the size shown.
    const std::optional<QImage> cover =
        RetryingRemoteImageModel::decodeToFill(heic, QSize(32, 32), PictureLimits::maxPicturePixels);
    ASSERT_TRUE(cover);
    EXPECT_EQ(cover->size(), QSize(64, 48).scaled(32, 32, Qt::KeepAspectRatioByExpanding));
    EXPECT_TRUE(nearInColour(cover->pixelColor(20, 16), colour));
    EXPECT_FALSE(RetryingRemoteImageModel::decodeToFill(heic, QSize(32, 32), 64 * 48 - 1)) << "over the pixel limit";
    EXPECT_TRUE(boothDebugLines(heicFailureLine).isEmpty());
}

TEST(HeifImageFormat, BadFilesGiveNoPictureAndOneDebugLineEach) {
    const QByteArray heic = heicStill(QSize(64, 48));
    ASSERT_FALSE(heic.isEmpty()) << "heif-enc (libheif-examples) made no file";
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QImage(8, 8, QImage::Format_RGB32).save(&buffer, "PNG");
    }
    const struct {
        const char* name;
        QByteArray bytes;
        HeifImageFormat::Limits limits;
        const char* reason;
    } cases[] = {
        {"cut short in its coded data", heic.left(heic.size() - 10), {}, "unreadable file"},
        {"cut short in its boxes", heic.left(40), {}, "unreadable file"},
        {"a PNG", png, {}, "the file is not HEIF"},
        {"HEIC's first box over nothing", heic.left(28) + QByteArray(400, '\0'), {}, "unreadable file"},
        {"over the byte limit", heic, {.maxBytes = heic.size() - 1}, "the file is over"},
        {"over the pixel limit", heic, {.maxPixels = 64 * 48 - 1}, "64 x 48 pixels is over the limit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype before = boothDebugLines(heicFailureLine).size();
        EXPECT_TRUE(HeifImageFormat::decode(c.bytes, c.limits).isNull());
        const QStringList lines = boothDebugLines(heicFailureLine).mid(before);
        ASSERT_EQ(lines.size(), 1) << lines.join('\n').toStdString();
        EXPECT_TRUE(lines.first().contains(QString::fromLatin1(c.reason))) << lines.first().toStdString();
    }

    // Through Qt's reader, told the format as a ".heic" address tells it: one
    // line for the whole read (size asked first, then the pixels).
    for (const QByteArray& bytes : {heic.left(heic.size() - 10), heic.left(40), png}) {
        const qsizetype before = boothDebugLines(heicFailureLine).size();
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, "heic");
        reader.size();
        EXPECT_TRUE(reader.read().isNull());
        EXPECT_EQ(boothDebugLines(heicFailureLine).size(), before + 1);
    }
    // Over Qt's allocation limit: refused before decoding.
    const int allocationLimit = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(0);
    EXPECT_FALSE(readHeicByContent(heic).isNull()) << "no limit";
    QImageReader::setAllocationLimit(1);
    const QByteArray large = heicStill(QSize(1024, 512));
    const qsizetype before = boothDebugLines(heicFailureLine).size();
    EXPECT_TRUE(readHeicByContent(large).isNull());
    QImageReader::setAllocationLimit(allocationLimit);
    EXPECT_EQ(boothDebugLines(heicFailureLine).size(), before + 1);
}
