// Viewfinder data into pictures: the record walk, the JPEG search, the seven
// raw layouts, the colour maths and its clamping, and bad input.

#include "Booth/PTPLiveViewFrame.h"
#include "DebugLogLines.h"
#include "TestJpeg.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace ptpliveviewtest {

QByteArray u32le(quint32 v) {
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i) b[i] = char((v >> (8 * i)) & 0xFF);
    return b;
}

QByteArray record(quint32 type, const QByteArray& payload) { return u32le(8 + quint32(payload.size())) + u32le(type) + payload; }

QByteArray smallJpeg(QColor colour = Qt::blue) {
    QImage image(16, 8, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 95);
    return bytes;
}

// A picture whose corners tell its orientation: a smooth gradient with a
// white block near the top left and a black one near the bottom right.
QImage cornerMarkedPicture(int width, int height, QImage::Format format) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 255 / (width - 1), y * 255 / (height - 1), 96));
    for (int y = 8; y < 48; ++y)
        for (int x = 8; x < 88; ++x) {
            image.setPixel(x, y, qRgb(255, 255, 255));
            image.setPixel(width - 1 - x, height - 1 - y, qRgb(0, 0, 0));
        }
    return image.convertToFormat(format);
}

// What Qt's own JPEG reader makes of the bytes (the reference decode).
QImage qtDecoded(const QByteArray& jpeg) {
    QBuffer buffer;
    buffer.setData(jpeg);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "JPEG");
    return reader.read().convertToFormat(QImage::Format_RGB32);
}

// The largest difference of any channel of any pixel.
int largestChannelDifference(const QImage& a, const QImage& b) {
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* p = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* q = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            largest = std::max({largest, std::abs(qRed(p[x]) - qRed(q[x])), std::abs(qGreen(p[x]) - qGreen(q[x])),
                                std::abs(qBlue(p[x]) - qBlue(q[x]))});
    }
    return largest;
}

QRgb pixelOf(const std::optional<QImage>& image, int x = 0, int y = 0) { return image ? image->pixel(x, y) : 0; }

// One raw pixel pair of a packed layout: Y0, U, Y1, V placed as the layout says.
QByteArray packedPair(RawFramePixelFormat format, uchar y0, uchar u, uchar y1, uchar v) {
    const auto bytes = [](uchar a, uchar b, uchar c, uchar d) {
        QByteArray out;
        out.append(char(a)).append(char(b)).append(char(c)).append(char(d));
        return out;
    };
    switch (format) {
    case RawFramePixelFormat::uyvy: return bytes(u, y0, v, y1);
    case RawFramePixelFormat::yvyu: return bytes(y0, v, y1, u);
    case RawFramePixelFormat::vyuy: return bytes(v, y0, u, y1);
    default: return bytes(y0, u, y1, v);
    }
}

}  // namespace ptpliveviewtest

using namespace ptpliveviewtest;

TEST(PTPLiveViewFrame, PackedLayoutsPlaceLumaAndChromaWhereTheySay) {
    struct Case {
        RawFramePixelFormat format;
        uchar y0, u, y1, v;
        QRgb first, second;
    };
    const QList<Case> cases{
        {RawFramePixelFormat::yuyv, 0x80, 0x80, 0x80, 0x80, qRgb(128, 128, 128), qRgb(128, 128, 128)},
        // Red clamps: 255 + 1402 × 127 / 1000 = 433.
        {RawFramePixelFormat::yuyv, 255, 128, 255, 255, qRgb(255, 165, 255), qRgb(255, 165, 255)},
        // Blue clamps low: 0 + 1772 × (0 − 128) / 1000 = −226.
        {RawFramePixelFormat::uyvy, 0, 0, 100, 128, qRgb(0, 44, 0), qRgb(100, 144, 0)},
        {RawFramePixelFormat::yvyu, 50, 200, 60, 128, qRgb(50, 26, 177), qRgb(60, 36, 187)},
        {RawFramePixelFormat::vyuy, 10, 128, 20, 200, qRgb(110, 0, 10), qRgb(120, 0, 20)},
    };
    for (const Case& c : cases) {
        const QByteArray data = packedPair(c.format, c.y0, c.u, c.y1, c.v);
        const std::optional<QImage> image = PTPLiveViewFrame::decodeRawFrame(data, 2, 1, c.format);
        ASSERT_TRUE(image) << label(c.format).toStdString();
        EXPECT_EQ(image->format(), QImage::Format_RGB888);
        EXPECT_EQ(QColor(pixelOf(image, 0)), QColor(c.first)) << label(c.format).toStdString();
        EXPECT_EQ(QColor(pixelOf(image, 1)), QColor(c.second)) << label(c.format).toStdString();
    }
}

TEST(PTPLiveViewFrame, RGB565AndThePlanarLayouts) {
    struct Case {
        quint16 word;
        QRgb rgb;
    };
    for (const Case& c : {Case{0xF800, qRgb(255, 0, 0)}, Case{0x07E0, qRgb(0, 255, 0)}, Case{0x001F, qRgb(0, 0, 255)},
                          Case{0x0821, qRgb(8, 4, 8)}}) {
        QByteArray data;
        data.append(char(c.word & 0xFF)).append(char(c.word >> 8));
        EXPECT_EQ(QColor(pixelOf(PTPLiveViewFrame::decodeRawFrame(data, 1, 1, RawFramePixelFormat::rgb565))),
                  QColor(c.rgb))
            << std::hex << c.word;
    }

    // 2 × 2 planar: Y plane of 4, then two planes of 2; row 1 uses chroma 1.
    const QByteArray y{"\x64\x64\x64\x64", 4};
    const QByteArray first{"\x80\xC8", 2};   // 128, 200
    const QByteArray second{"\x80\x80", 2};  // 128, 128
    const QByteArray data = y + first + second;
    const std::optional<QImage> uv = PTPLiveViewFrame::decodeRawFrame(data, 2, 2, RawFramePixelFormat::yuv422pUV);
    const std::optional<QImage> vu = PTPLiveViewFrame::decodeRawFrame(data, 2, 2, RawFramePixelFormat::yuv422pVU);
    ASSERT_TRUE(uv && vu);
    EXPECT_EQ(QColor(uv->pixel(0, 0)), QColor(qRgb(100, 100, 100)));
    // Row 1, U = 200 (UV order): B = 100 + 1772 × 72 / 1000 = 227, G = 100 − 24 = 76.
    EXPECT_EQ(QColor(uv->pixel(1, 1)), QColor(qRgb(100, 76, 227)));
    // VU order: V = 200: R = 100 + 100 = 200, G = 100 − 51 = 49.
    EXPECT_EQ(QColor(vu->pixel(0, 1)), QColor(qRgb(200, 49, 100)));

    // Too short for the layout: nothing.
    EXPECT_FALSE(PTPLiveViewFrame::decodeRawFrame(data.left(7), 2, 2, RawFramePixelFormat::yuv422pUV));
    EXPECT_FALSE(PTPLiveViewFrame::decodeRawFrame(QByteArray(7, 0), 2, 2, RawFramePixelFormat::yuyv));
}

TEST(PTPLiveViewFrame, TheRecordWalkFindsJpegsAndRawFramesAndStopsAtBrokenChains) {
    const QByteArray jpeg = smallJpeg();
    // A bare JPEG: its first bytes read as a length that runs past the end.
    EXPECT_EQ(PTPLiveViewFrame::extractLiveViewImage(jpeg, RawFramePixelFormat::yuyv)->size(), QSize(16, 8));
    // A type-1 record after an unknown one; type 11 as well.
    const QByteArray chained = record(7, QByteArray(12, 'z')) + record(1, QByteArray("pad") + jpeg + "tail");
    EXPECT_EQ(PTPLiveViewFrame::extractLiveViewImage(chained, RawFramePixelFormat::yuyv)->size(), QSize(16, 8));
    EXPECT_TRUE(PTPLiveViewFrame::extractLiveViewImage(record(11, jpeg), RawFramePixelFormat::yuyv));

    // A JPEG without its end marker runs to the end of the payload.
    const QByteArray cut = jpeg.left(jpeg.size() - 2);
    EXPECT_EQ(PTPLiveViewFrame::findJPEG(cut)->size(), cut.size());
    EXPECT_EQ(PTPLiveViewFrame::findJPEG(QByteArray("xx") + jpeg + "yy")->size(), jpeg.size());
    EXPECT_FALSE(PTPLiveViewFrame::findJPEG(QByteArray("\xFF\xD8", 2)));  // shorter than 4
    EXPECT_FALSE(PTPLiveViewFrame::findJPEG(QByteArray(64, 'a')));

    // A type-1 record whose JPEG cannot be decoded ends the walk with nothing,
    // even when a good record follows.
    const QByteArray broken = record(1, QByteArray("\xFF\xD8garbage\xFF\xD9", 11)) + record(11, jpeg);
    EXPECT_FALSE(PTPLiveViewFrame::extractLiveViewImage(broken, RawFramePixelFormat::yuyv));

    // Type 9 of exactly 691,232 bytes decodes; one byte less does not, and
    // the walk goes on to the next record.
    QByteArray raw(PTPLiveViewFrame::rawPayloadBytes, char(0x80));
    const std::optional<QImage> decoded =
        PTPLiveViewFrame::extractLiveViewImage(record(9, raw), RawFramePixelFormat::yuyv);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->size(), QSize(720, 480));
    EXPECT_EQ(QColor(decoded->pixel(719, 479)), QColor(qRgb(128, 128, 128)));
    const QByteArray shortRaw = record(9, raw.left(raw.size() - 1)) + record(1, smallJpeg(Qt::red));
    const std::optional<QImage> fallback = PTPLiveViewFrame::extractLiveViewImage(shortRaw, RawFramePixelFormat::yuyv);
    ASSERT_TRUE(fallback);
    EXPECT_EQ(fallback->size(), QSize(16, 8));
}

TEST(PTPLiveViewFrame, BadInputGivesNothingWithoutACrash) {
    EXPECT_FALSE(PTPLiveViewFrame::extractLiveViewImage(QByteArray(), RawFramePixelFormat::yuyv));
    EXPECT_FALSE(PTPLiveViewFrame::extractLiveViewImage(QByteArray(7, 'x'), RawFramePixelFormat::yuyv));
    // A length below 8, a length of 0xFFFFFFFF, a record running past the end.
    EXPECT_FALSE(PTPLiveViewFrame::extractLiveViewImage(u32le(4) + u32le(1) + QByteArray(20, 'a'),
                                                        RawFramePixelFormat::yuyv));
    EXPECT_FALSE(PTPLiveViewFrame::extractLiveViewImage(u32le(0xFFFFFFFF) + u32le(9) + QByteArray(64, 'a'),
                                                        RawFramePixelFormat::rgb565));
    EXPECT_FALSE(PTPLiveViewFrame::extractLiveViewImage(u32le(1000) + u32le(1) + QByteArray(20, 'a'),
                                                        RawFramePixelFormat::yuyv));
    QRandomGenerator random(39);
    for (int i = 0; i < 200; ++i) {
        QByteArray noise(int(random.bounded(1, 4096)), '\0');
        for (char& c : noise) c = char(random.bounded(256));
        // Either no picture or a picture; never a crash.
        (void)PTPLiveViewFrame::extractLiveViewImage(noise, RawFramePixelFormat(i % 7));
    }
    EXPECT_FALSE(PTPLiveViewFrame::decodeRawFrame(QByteArray(16, 0), 0, 4, RawFramePixelFormat::yuyv));
}

TEST(PTPLiveViewFrame, TheFirstRawRecordIsDumpedOnceAndLayoutsCycle) {
    const QString dump = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
                         QStringLiteral("/raw_frame_debug.bin");
    // Whichever type-9 record of this process came first is in the file.
    PTPLiveViewFrame::extractLiveViewImage(record(9, QByteArray(40, 'f')), RawFramePixelFormat::yuyv);
    EXPECT_TRUE(PTPLiveViewFrame::hasSavedDebugRawFrame());
    QFile file(dump);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray dumped = file.readAll();
    file.close();
    EXPECT_FALSE(dumped.isEmpty());
    const QStringList lines = boothDebugLines(QStringLiteral("DEBUG: saved raw type-9 frame"));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines.first(), QStringLiteral("DEBUG: saved raw type-9 frame (%1 bytes) to ").arg(dumped.size()) + dump);

    PTPLiveViewFrame::extractLiveViewImage(record(9, QByteArray(50, 's')), RawFramePixelFormat::yuyv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), dumped);
    EXPECT_EQ(boothDebugLines(QStringLiteral("DEBUG: saved raw type-9 frame")).size(), 1);

    QStringList labels;
    RawFramePixelFormat format = RawFramePixelFormat::yuyv;
    for (int i = 0; i < 7; ++i) {
        labels << label(format);
        format = nextRawFramePixelFormat(format);
    }
    EXPECT_EQ(format, RawFramePixelFormat::yuyv);
    EXPECT_EQ(labels, QStringList({"YUYV", "UYVY", "YVYU", "VYUY", "RGB565", "YUV422P(UV)", "YUV422P(VU)"}));
    EXPECT_EQ(rawFramePixelFormatFromRaw(6), RawFramePixelFormat::yuv422pVU);
    EXPECT_FALSE(rawFramePixelFormatFromRaw(7));
    EXPECT_FALSE(rawFramePixelFormatFromRaw(-1));
}

TEST(PTPLiveViewFrame, VectorAndScalarPackedConversionsAgreeByteForByte) {
    // Every (U, V) pair with luma from dark to bright (so every clamp is
    // reached), and noise at widths around the sixteen-pixel step of the
    // vector form: below it, at it, with a tail, and odd.
    struct Case {
        int width, height;
        bool everyChroma;
    };
    const QList<Case> cases{{512, 256, true}, {2, 3, false},  {14, 2, false},  {16, 2, false}, {18, 3, false},
                            {30, 2, false},   {46, 5, false}, {720, 4, false}, {7, 3, false},  {33, 4, false}};
    const QList<RawFramePixelFormat> layouts{RawFramePixelFormat::yuyv, RawFramePixelFormat::uyvy,
                                             RawFramePixelFormat::yvyu, RawFramePixelFormat::vyuy};
    QRandomGenerator random(21);
    for (const Case& c : cases) {
        QByteArray data(qsizetype(c.width) * c.height * 2, '\0');
        if (c.everyChroma) {
            // Group g of row r holds U = g, V = r whatever the layout, as
            // the layout's byte order puts them.
            for (RawFramePixelFormat layout : layouts) {
                for (int r = 0; r < c.height; ++r)
                    for (int g = 0; g < c.width / 2; ++g)
                        data.replace(qsizetype(r) * c.width * 2 + 4 * g, 4,
                                     packedPair(layout, uchar((g * 7 + r) & 0xFF), uchar(g), uchar((255 - g + 3 * r) & 0xFF),
                                                uchar(r)));
                PTPLiveViewFrame::setVectorConversionEnabled(false);
                const QImage scalar = *PTPLiveViewFrame::decodeRawFrame(data, c.width, c.height, layout);
                PTPLiveViewFrame::setVectorConversionEnabled(true);
                const QImage vector = *PTPLiveViewFrame::decodeRawFrame(data, c.width, c.height, layout);
                EXPECT_EQ(scalar, vector) << label(layout).toStdString() << " every chroma pair";
            }
            continue;
        }
        for (char& b : data) b = char(random.bounded(256));
        for (RawFramePixelFormat layout : layouts) {
            PTPLiveViewFrame::setVectorConversionEnabled(false);
            const QImage scalar = *PTPLiveViewFrame::decodeRawFrame(data, c.width, c.height, layout);
            PTPLiveViewFrame::setVectorConversionEnabled(true);
            const QImage vector = *PTPLiveViewFrame::decodeRawFrame(data, c.width, c.height, layout);
            EXPECT_EQ(scalar, vector) << label(layout).toStdString() << " " << c.width << "x" << c.height;
        }
    }
}

TEST(PTPLiveViewFrame, JpegFramesMatchQtsDecodeInSizeOrientationAndColour) {
    // The simulator's size and quality, sizes off the 16-pixel blocks,
    // progressive and grey pictures.
    struct Case {
        int width, height, quality;
        bool progressive;
        QImage::Format format;
    };
    const QList<Case> cases{{960, 640, 80, false, QImage::Format_RGB32},
                            {957, 641, 95, false, QImage::Format_RGB32},
                            {640, 424, 70, true, QImage::Format_RGB32},
                            {322, 218, 90, false, QImage::Format_Grayscale8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " q" << c.quality);
        const QByteArray jpeg = TestJpeg::written(cornerMarkedPicture(c.width, c.height, c.format), c.quality, c.progressive);
        const QImage reference = qtDecoded(jpeg);
        ASSERT_EQ(reference.size(), QSize(c.width, c.height));
        const std::optional<QImage> frame = PTPLiveViewFrame::extractLiveViewImage(record(1, jpeg), RawFramePixelFormat::yuyv);
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->size(), QSize(c.width, c.height));
        EXPECT_EQ(frame->format(), QImage::Format_RGB32);
        // The same library decodes underneath: equal here, with a level or two of
        // slack for other builds of it.
        EXPECT_LE(largestChannelDifference(*frame, reference), 2);
        // Not turned or mirrored: white at the top left, black at the bottom right.
        EXPECT_GE(qGray(frame->pixel(40, 24)), 240);
        EXPECT_LE(qGray(frame->pixel(c.width - 41, c.height - 25)), 15);
    }

    // A JPEG cut in half still gives the whole frame, its top half as Qt reads it.
    const QByteArray whole = TestJpeg::written(cornerMarkedPicture(960, 640, QImage::Format_RGB32), 80, false);
    const QByteArray cut = whole.left(whole.size() / 2);
    const std::optional<QImage> cutFrame = PTPLiveViewFrame::extractLiveViewImage(record(1, cut), RawFramePixelFormat::yuyv);
    ASSERT_TRUE(cutFrame);
    ASSERT_EQ(cutFrame->size(), QSize(960, 640));
    const QImage cutReference = qtDecoded(cut);
    ASSERT_EQ(cutReference.size(), QSize(960, 640));
    EXPECT_LE(largestChannelDifference(cutFrame->copy(0, 0, 960, 160), cutReference.copy(0, 0, 960, 160)), 4);
}

TEST(PTPLiveViewFrame, AHeldJpegFrameKeepsItsPixelsAndAReleasedOneIsReused) {
    const auto frameOf = [](QColor colour) {
        QImage image(960, 640, QImage::Format_RGB32);
        image.fill(colour);
        return PTPLiveViewFrame::extractLiveViewImage(record(1, TestJpeg::written(image, 80, false)), RawFramePixelFormat::yuyv);
    };
    std::optional<QImage> red = frameOf(Qt::red);
    ASSERT_TRUE(red);
    const uchar* redPixels = red->constBits();
    // The next frame comes while the red one is still shown: it gets pixels
    // of its own and the red frame stays red.
    std::optional<QImage> blue = frameOf(Qt::blue);
    ASSERT_TRUE(blue);
    EXPECT_NE(blue->constBits(), redPixels);
    EXPECT_GE(qRed(red->pixel(480, 320)), 240);
    EXPECT_LE(qBlue(red->pixel(480, 320)), 15);
    EXPECT_GE(qBlue(blue->pixel(480, 320)), 240);
    // Once the blue one is let go, the next frame is decoded into its pixels.
    const uchar* bluePixels = blue->constBits();
    blue.reset();
    const std::optional<QImage> green = frameOf(Qt::green);
    ASSERT_TRUE(green);
    EXPECT_EQ(green->constBits(), bluePixels);
    EXPECT_GE(qGreen(green->pixel(480, 320)), 240);
    EXPECT_GE(qRed(red->pixel(480, 320)), 240);
}
