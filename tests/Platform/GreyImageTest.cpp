/*
 * Checks the threaded grey conversion byte for byte against Qt's own conversion to Grayscale8. One
 * synthetic colour picture is put through every combination of pixel format, colour space, thread
 * count and height, so a fault at a band's edge shows up as a named row.
 */
#include "Platform/GreyImage.h"

#include <QColorSpace>

#include <gtest/gtest.h>

#include <cstring>

TEST(GreyImage, BandsOnSeveralThreadsGiveQtsOwnGreyPixels) {
    // Every format and colour space the conversion treats differently, with
    // more bands than fit and a picture too small to split.
    const QImage::Format formats[] = {QImage::Format_RGB32, QImage::Format_ARGB32, QImage::Format_ARGB32_Premultiplied,
                                      QImage::Format_RGBA8888, QImage::Format_A2RGB30_Premultiplied,
                                      QImage::Format_RGB888};
    const QColorSpace spaces[] = {QColorSpace(), QColorSpace(QColorSpace::SRgb), QColorSpace(QColorSpace::DisplayP3),
                                  QColorSpace(QColorSpace::AdobeRgb), QColorSpace(QColorSpace::SRgbLinear)};
    QImage colours(301, 517, QImage::Format_ARGB32);
    // Alpha runs from 128 to 255, so the formats that keep it get translucent pixels but never
    // fully clear ones.
    for (int y = 0; y < colours.height(); ++y)
        for (int x = 0; x < colours.width(); ++x)
            colours.setPixel(x, y, qRgba((x * 7 + y) & 255, (y * 3) & 255, (x * y) & 255, 255 - ((x + y) & 127)));
    for (const QImage::Format format : formats) {
        for (const QColorSpace& space : spaces) {
            for (const int threads : {1, 3, 8, 40}) {
                for (const int rows : {517, 60}) {
                    QImage picture = colours.copy(0, 0, colours.width(), rows).convertToFormat(format);
                    // This only labels the pixels with a colour space and does not convert them,
                    // so the same values must give different greys.
                    picture.setColorSpace(space);
                    const QImage expected = picture.convertToFormat(QImage::Format_Grayscale8);
                    const QImage grey = GreyImage::of(picture, threads);
                    ASSERT_EQ(grey.format(), QImage::Format_Grayscale8);
                    ASSERT_EQ(grey.size(), picture.size());
                    for (int y = 0; y < grey.height(); ++y) {
                        // Only the 301 pixels of a row are compared: rows are padded to 304 bytes,
                        // and the padding may hold anything.
                        ASSERT_EQ(std::memcmp(grey.constScanLine(y), expected.constScanLine(y), size_t(grey.width())), 0)
                            << "format " << format << ", colour space " << int(space.primaries()) << ", threads "
                            << threads << ", row " << y;
                    }
                }
            }
        }
    }
    EXPECT_TRUE(GreyImage::of(QImage(), 4).isNull());
}
