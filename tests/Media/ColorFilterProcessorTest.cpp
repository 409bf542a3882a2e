/*
 * Runs images through ColorFilterProcessor and ColorCube and checks the resulting bytes, mostly
 * against arithmetic redone here in double precision or against a second route to the same look.
 * Input comes from seeded random pixels, flat fills, a sample photo and a picture of many colours,
 * and tables are written as cube text so that parsing is exercised too. Tables work on linear
 * light: a byte is decoded, looked up, clamped and encoded again, with premultiplied colours
 * divided by their alpha before and multiplied after. Where nothing should be done, the tests
 * compare cache keys, which match when the very same image data is handed back.
 */
#include "EffectTests.h"
#include "Media/ColorCube.h"
#include "Media/ColorFilterProcessor.h"
#include "Media/CubeLUTParser.h"
#include "Media/EffectPixels.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <cmath>

using EffectTests::largestChannelDifference;

namespace {

// Id and name are fixed because the tests vary nothing but the key; std::nullopt makes a record
// that has no look to fall back on.
RemoteFilter colourFilter(std::optional<QString> key) {
    RemoteFilter filter;
    filter.id = QStringLiteral("flt");
    filter.name = QStringLiteral("Filter");
    filter.builtinKey = std::move(key);
    return filter;
}

// Converting to ARGB32 first lets qRed, qGreen and qBlue read whole QRgb values whatever format
// came in, and undoes premultiplication. An image without pixels counts as grey.
bool isGreyEverywhere(const QImage& image) {
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x)
            if (qRed(line[x]) != qGreen(line[x]) || qGreen(line[x]) != qBlue(line[x])) return false;
    }
    return true;
}

// The exact sRGB byte of a linear value (clamped to 0…1).
int exactSrgbByte(double linear) {
    // The clamp comes before the encoding because tables here produce values below 0 and above 1,
    // and a negative base has no real fractional power. A linear 0.5 encodes to about 0.7354,
    // which is byte 188.
    const double v = std::clamp(linear, 0.0, 1.0);
    const double encoded = v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1.0 / 2.4) - 0.055;
    return int(std::lround(encoded * 255.0));
}

// Inverse of the encoding above, without its rounding. Byte 128 gives about 0.2159; bytes up to 10
// fall on the straight part, since 10 ÷ 255 is 0.0392, and 11 is the first on the power curve.
double exactLinear(int byte) {
    const double v = byte / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

// Random pixels, every alpha among them where the format has one.
QImage randomPixels(QSize size, QImage::Format format, quint32 seed) {
    // The pixels start uninitialised and the loops below write all four bytes of each. The same
    // size, format and seed give the same picture, so a failure can be repeated.
    QImage image(size, format);
    QRandomGenerator random(seed);
    const bool premultiplied =
        format == QImage::Format_ARGB32_Premultiplied || format == QImage::Format_RGBA8888_Premultiplied;
    for (int y = 0; y < size.height(); ++y) {
        uchar* line = image.scanLine(y);
        for (int x = 0; x < size.width(); ++x) {
            // Four bytes per pixel are assumed, so the format must be a 32-bit one that layoutOf
            // knows; its result is dereferenced below without a check.
            uchar* pixel = line + 4 * x;
            // About a third of the pixels are made opaque on purpose; with an even draw, 255 would
            // turn up once in 256 pixels and the opaque case would hardly be met.
            const int alpha = image.hasAlphaChannel() ? (random.bounded(3) == 0 ? 255 : random.bounded(256)) : 255;
            for (int i = 0; i < 4; ++i) pixel[i] = uchar(random.bounded(256));
            const EffectPixels::PixelLayout layout = *EffectPixels::layoutOf(format);
            // Overwrites the random byte just put there, so it has to follow the fill. Formats
            // without alpha get 255 in their unused byte.
            pixel[layout.a] = uchar(alpha);
            // A premultiplied channel may not exceed its alpha, so the random colours are scaled
            // down: 200 under alpha 128 becomes 200·128 ÷ 255, cut to 100.
            if (premultiplied)
                for (int c : {layout.r, layout.g, layout.b}) pixel[c] = uchar(pixel[c] * alpha / 255);
        }
    }
    return image;
}

}  // namespace

// Against trilinear interpolation worked out exactly (in double precision,
// from the parsed entries): a table that mixes the channels and leaves 0…1,
// on random pixels of every layout the lookups read directly, at widths
// around the lookup's steps of four and 256 pixels. Each pixel also gives the
// same bytes as when it stands alone in a picture one pixel wide.
TEST(ColorFilterProcessor, ACubeFollowsExactTrilinearInterpolationInEveryLayout) {
    // Leaves 0…1 on both sides: black gives a red of −0.03, and green reaches 1.25 at r = 0, g = b
    // = 1. Each output depends on more than one input, so a mixed-up axis or channel shows in the
    // bytes.
    const auto mixing = [](double r, double g, double b) {
        return std::array<double, 3>{0.6 * r + 0.3 * g + 0.1 * b * b - 0.03, g * (1.0 - 0.3 * r) + 0.25 * b,
                                     0.9 * b + 0.15 * std::sin(6.0 * r) + 0.1 * g};
    };
    const QImage::Format formats[] = {QImage::Format_RGB32,    QImage::Format_ARGB32,
                                      QImage::Format_ARGB32_Premultiplied, QImage::Format_RGBX8888,
                                      QImage::Format_RGBA8888, QImage::Format_RGBA8888_Premultiplied};
    // The coarse table makes large cells, where wrong weights stand out; the fine one has many
    // cells, where a wrong index does.
    for (int size : {5, 33}) {
        const QByteArray text = EffectTests::cubeText(size, mixing);
        const std::optional<CubeLUTParser::Cube> cube = CubeLUTParser::parse(text);
        ASSERT_TRUE(cube.has_value());
        const float* entries = reinterpret_cast<const float*>(cube->data.constData());
        // Red runs fastest, then green, then blue, with four floats to an entry. In a table of
        // size 5, entry (1, 2, 3) is number (3·5 + 2)·5 + 1 = 86, so its floats start at 344.
        const auto entry = [&](int r, int g, int b, int channel) {
            return double(entries[4 * ((std::size_t(b) * size + g) * size + r) + channel]);
        };
        for (QImage::Format format : formats) {
            const EffectPixels::PixelLayout layout = *EffectPixels::layoutOf(format);
            // 1 and 3 stay below one step of four, 4 fills it and 5 leaves one over; 255 and 256
            // do the same for the longer step, and 261 and 517 are one and two of those plus five
            // pixels.
            for (int width : {1, 3, 4, 5, 255, 256, 261, 517}) {
                SCOPED_TRACE(testing::Message() << "size " << size << " format " << format << " width " << width);
                // Width and format both enter the seed, so the combinations do not all repeat one
                // run of pixels.
                const QImage image = randomPixels(QSize(width, 3), format, quint32(width * 131 + format));
                const std::optional<QImage> result = ColorFilterProcessor::applyCube(text, image);
                ASSERT_TRUE(result.has_value());
                // Has to hold before the bytes are read, because the input's layout is used to
                // find the channels of the result as well.
                ASSERT_EQ(result->format(), format);
                int worst = 0;
                for (int y = 0; y < image.height(); ++y) {
                    for (int x = 0; x < width; ++x) {
                        const uchar* in = image.constScanLine(y) + 4 * x;
                        const uchar* out = result->constScanLine(y) + 4 * x;
                        const int alpha = layout.hasAlpha ? in[layout.a] : 255;
                        // Alpha passes through untouched by the table; in the formats without it
                        // the fourth byte must come out as 255.
                        ASSERT_EQ(out[layout.a], layout.hasAlpha ? in[layout.a] : 255);
                        // With alpha 0 there is no colour to recover by division, so no expected
                        // value can be worked out; the result has to keep its colour bytes at
                        // zero, as premultiplication demands.
                        if (layout.premultiplied && alpha == 0) {
                            EXPECT_EQ(out[layout.r] | out[layout.g] | out[layout.b], 0);
                            continue;
                        }
                        double position[3];
                        int cell[3];
                        double fraction[3];
                        const int offsets[3] = {layout.r, layout.g, layout.b};
                        for (int c = 0; c < 3; ++c) {
                            int byte = in[offsets[c]];
                            // The library's own rounding is used here and in the multiplication
                            // below, so the comparison measures the lookup and not a different way
                            // of rounding alpha.
                            if (layout.premultiplied) byte = EffectPixels::unpremultiplied(uchar(byte), uchar(alpha));
                            position[c] = exactLinear(byte) * (size - 1);
                            // The cell is held one below the last entry so that its upper
                            // neighbour exists. For byte 255 in a table of size 5 the position is
                            // 4, the cell 3 and the fraction 1, which puts the whole weight on
                            // entry 4.
                            cell[c] = std::min(int(position[c]), size - 2);
                            fraction[c] = position[c] - cell[c];
                        }
                        for (int channel = 0; channel < 3; ++channel) {
                            double value = 0;
                            for (int corner = 0; corner < 8; ++corner) {
                                // Bits 0, 1 and 2 of the corner number choose the upper neighbour
                                // in red, green and blue: corner 5 is binary 101, so it steps in
                                // red and blue but not in green. The eight weights add up to 1.
                                const int dr = corner & 1, dg = (corner >> 1) & 1, db = corner >> 2;
                                const double weight = (dr ? fraction[0] : 1 - fraction[0]) *
                                                      (dg ? fraction[1] : 1 - fraction[1]) *
                                                      (db ? fraction[2] : 1 - fraction[2]);
                                value += weight * entry(cell[0] + dr, cell[1] + dg, cell[2] + db, channel);
                            }
                            // Clamping happens here, after the eight corners are summed. Clamping
                            // the entries beforehand would give other values in cells that
                            // straddle 0 or 1.
                            int expected = exactSrgbByte(value);
                            if (layout.premultiplied) expected = EffectPixels::premultiplied(uchar(expected), uchar(alpha));
                            worst = std::max(worst, std::abs(expected - int(out[offsets[channel]])));
                        }
                    }
                }
                // One level is left for single precision and rounding. The worst difference is
                // gathered over the picture, so a failure prints one number instead of one line
                // per channel.
                EXPECT_LE(worst, 1);

                // The same pixels one per row: each looked up on its own.
                QImage column(1, width * image.height(), format);
                // Pixel (x, y) goes to row y·width + x: with a width of 5, pixel (2, 1) lands in
                // row 7. Rows are addressed through scanLine because the two pictures have
                // different strides.
                for (int y = 0; y < image.height(); ++y)
                    for (int x = 0; x < width; ++x)
                        std::memcpy(column.scanLine(y * width + x), image.constScanLine(y) + 4 * x, 4);
                const QImage alone = *ColorFilterProcessor::applyCube(text, column);
                for (int y = 0; y < image.height(); ++y)
                    for (int x = 0; x < width; ++x)
                        ASSERT_EQ(std::memcmp(alone.constScanLine(y * width + x), result->constScanLine(y) + 4 * x, 4), 0)
                            << "pixel " << x << ", " << y;
            }
        }
    }
}

// The vignette multiplies each pixel's linear colour by
// max(0, 1 − intensity·(d ÷ radius)²), d the distance of the pixel's centre
// from the picture's, in half diagonals: through an identity table the result
// is that product, encoded, at every position.
TEST(ColorFilterProcessor, AVignetteDarkensEachPixelByItsDistanceFromTheCentre) {
    // Interpolating an identity table gives the input back, so what is left to measure is the
    // vignette alone.
    const ColorCube identity =
        ColorCube::sampled(17, [](float r, float g, float b) { return ColorCube::Colour{r, g, b}; });
    const ColorCube::Vignette vignette{1.2f, 1.6f};
    // One picture is much wider than tall, one taller than wide, and one has a row of over a
    // thousand pixels, so a mistake in either axis or late in a long row would show.
    for (QSize size : {QSize(301, 7), QSize(7, 40), QSize(1030, 3)}) {
        SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
        const QImage image = randomPixels(size, QImage::Format_RGB32, quint32(size.width()));
        const QImage result = identity.applied(image, vignette);
        const double halfDiagonal = std::hypot(size.width() / 2.0, size.height() / 2.0);
        int worst = 0;
        int darkened = 0;
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                // Half a pixel is added to measure from pixel centres: in a width of 301, column
                // 150 lies at 150.5 and is exactly in the middle. The distance stays just under 1
                // even in a corner, about 0.997 in the 301×7 picture.
                const double d = std::hypot(x + 0.5 - size.width() / 2.0, y + 0.5 - size.height() / 2.0) / halfDiagonal;
                // Held at zero so that a strong vignette ends in black instead of turning negative
                // far from the centre.
                const double factor = std::max(0.0, 1.0 - vignette.intensity * std::pow(d / vignette.radius, 2));
                const uchar* in = image.constScanLine(y) + 4 * x;
                const uchar* out = result.constScanLine(y) + 4 * x;
                // The factor is the same for the three colours, so the order in which blue, green
                // and red lie in memory does not matter here.
                for (int c = 0; c < 3; ++c) {
                    const int expected = exactSrgbByte(exactLinear(in[c]) * factor);
                    worst = std::max(worst, std::abs(expected - int(out[c])));
                    // Counts channels that lost more than 8 levels. Without it the test would
                    // still pass if the chosen vignette were too weak to change anything.
                    if (out[c] + 8 < in[c]) ++darkened;
                }
            }
        }
        EXPECT_LE(worst, 1);
        EXPECT_GT(darkened, 0);
    }
}

// Trilinear interpolation reproduces a linear function between its entries, so even the table of
// size 2, which is a single cell, has to return the colours within rounding.
TEST(ColorFilterProcessor, AnIdentityCubeChangesNoChannelByMoreThanOne) {
    const QImage colours = EffectTests::everyColour();
    for (int size : {2, 17, 33}) {
        const std::optional<QImage> result = ColorFilterProcessor::applyCube(EffectTests::identityCube(size), colours);
        ASSERT_TRUE(result.has_value()) << size;
        EXPECT_EQ(result->format(), colours.format());
        EXPECT_LE(largestChannelDifference(*result, colours), 1) << size;
    }
}

// Reading the entries with blue running fastest would swap the axes once more and cancel the swap
// in the table, leaving red as red. Correctly read, (250, 128, 3) becomes (3, 128, 250).
TEST(ColorFilterProcessor, ACubeSwappingRedAndBlueProvesTheEntryOrder) {
    const QByteArray swap =
        EffectTests::cubeText(5, [](double r, double g, double b) { return std::array<double, 3>{b, g, r}; });
    const QColor samples[] = {QColor(255, 0, 0), QColor(0, 0, 255), QColor(10, 200, 90), QColor(250, 128, 3)};
    for (const QColor& colour : samples) {
        // RGB888 has three bytes to a pixel, so it cannot be read in steps of four like the other
        // two; pixelColor below hides the difference from the checks.
        for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_RGBA8888, QImage::Format_RGB888}) {
            const QImage image = EffectTests::filled(QSize(3, 2), colour, format);
            const std::optional<QImage> result = ColorFilterProcessor::applyCube(swap, image);
            ASSERT_TRUE(result.has_value());
            const QColor out = result->pixelColor(1, 1);
            EXPECT_NEAR(out.red(), colour.blue(), 1) << colour.name().toStdString() << " format " << format;
            EXPECT_NEAR(out.green(), colour.green(), 1) << colour.name().toStdString();
            EXPECT_NEAR(out.blue(), colour.red(), 1) << colour.name().toStdString();
        }
    }
}

TEST(ColorFilterProcessor, BlackAndWhiteLooksGiveEqualChannels) {
    const QImage photo = EffectTests::astronaut();
    for (const char* key : {"mono", "noir", "blackAndWhite", "bwGlam"}) {
        const QImage result = ColorFilterProcessor::applyBuiltin(QString::fromLatin1(key), photo);
        // An unknown key hands back the same image data, so a changed cache key shows that the
        // name was recognised.
        EXPECT_NE(result.cacheKey(), photo.cacheKey()) << key;
        EXPECT_TRUE(isGreyEverywhere(result)) << key;
    }
}

// The grey looks take a luma curve instead of a cube: they stay within a
// level or two of the same look sampled into a 33³ cube, on every colour and
// on a photo, opaque and translucent.
TEST(ColorFilterProcessor, GreyLooksMatchTheSameLookThroughACube) {
    using Colour = ColorCube::Colour;
    // The weights add up to 1, so a grey input keeps its value.
    const auto luma = [](float r, float g, float b) { return 0.2126f * r + 0.7152f * g + 0.0722f * b; };
    // Brightness is added first and contrast then stretches around 0.5; swapping them would scale
    // the brightness differently. With the bwGlam numbers, 0.5 becomes (0.53 − 0.5)·1.15 + 0.5 =
    // 0.5345.
    const auto controls = [](float l, float brightness, float contrast) { return (l + brightness - 0.5f) * contrast + 0.5f; };
    const auto curved = [&](float r, float g, float b, float strength) {
        const float l = std::clamp(luma(r, g, b), 0.0f, 1.0f);
        // Moves the luma by the given share towards the S-curve l²(3 − 2l), which leaves 0, 0.5
        // and 1 in place. At 0.25 the curve gives 0.15625, so a strength of 0.8 gives 0.175.
        return l + strength * (l * l * (3.0f - 2.0f * l) - l);
    };
    const struct {
        const char* key;
        std::function<Colour(float, float, float)> look;
    } looks[] = {
        {"mono", [&](float r, float g, float b) { const float l = luma(r, g, b); return Colour{l, l, l}; }},
        {"noir", [&](float r, float g, float b) { const float l = curved(r, g, b, 0.8f); return Colour{l, l, l}; }},
        {"bwGlam", [&](float r, float g, float b) { const float l = controls(luma(r, g, b), 0.03f, 1.15f); return Colour{l, l, l}; }},
        {"gotham",
         [&](float r, float g, float b) {
             // One luma feeds three different scalings, so this look comes out tinted and not
             // grey, yet still depends on nothing but the luma. From 0.5 it gives 0.38, 0.41 and
             // 0.5, leaning to blue.
             const float l = curved(r, g, b, 0.35f);
             return Colour{controls(0.9f * l, -0.05f, 1.2f), controls(0.95f * l, -0.05f, 1.2f), controls(1.1f * l, -0.05f, 1.2f)};
         }},
    };
    QImage translucent = EffectTests::astronaut().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < translucent.height(); ++y)
        for (int x = 0; x < translucent.width(); ++x) {
            const QColor colour = translucent.pixelColor(x, y);
            // Alpha runs along the diagonals through all values from 0 to 255 and starts over, so
            // pixel (200, 100) gets 300 − 256 = 44. The colour is read before it is written back,
            // since the write replaces the whole pixel.
            translucent.setPixelColor(x, y, QColor(colour.red(), colour.green(), colour.blue(), (x + y) % 256));
        }
    for (const auto& look : looks) {
        const ColorCube cube = ColorCube::sampled(33, look.look);
        for (const QImage& image : {EffectTests::everyColour(), EffectTests::astronaut(), translucent}) {
            const QImage result = ColorFilterProcessor::applyBuiltin(QString::fromLatin1(look.key), image);
            ASSERT_EQ(result.format(), image.format()) << look.key;
            // The cube side goes through ColorCube directly, so the two results come from
            // different routes and not from one compared with itself.
            EXPECT_LE(largestChannelDifference(result, cube.applied(image)), 2) << look.key << " format " << image.format();
        }
    }
}

TEST(ColorFilterProcessor, KeysAreComparedExactly) {
    const QImage photo = EffectTests::astronaut();
    EXPECT_EQ(ColorFilterProcessor::builtinKeys().size(), 16);
    for (const char* key : {"Mono", "warm", "", "MONO", "mono "}) {
        // The cache key is compared instead of the pixels, which also rules out an equal copy: a
        // key that differs in case or has a trailing space must cost no work.
        EXPECT_EQ(ColorFilterProcessor::applyBuiltin(QString::fromLatin1(key), photo).cacheKey(), photo.cacheKey()) << key;
    }
    EXPECT_EQ(ColorFilterProcessor::applyBuiltin(QStringLiteral("original"), photo), photo);
    // Every other key is a look of its own.
    QList<QImage> results;
    for (const QString& key : ColorFilterProcessor::builtinKeys()) {
        if (key == QLatin1String("original")) continue;
        const QImage result = ColorFilterProcessor::applyBuiltin(key, photo);
        EXPECT_EQ(result.size(), photo.size()) << key.toStdString();
        // The change must exceed 8 levels somewhere, so a look that is listed but does next to
        // nothing fails.
        EXPECT_GT(largestChannelDifference(result, photo), 8) << key.toStdString();
        results.append(result);
    }
    // "blackAndWhite" is "noir"; the other looks differ from each other.
    const QStringList keys = ColorFilterProcessor::builtinKeys().mid(1);
    // Pairs results with names by index, which relies on "original" being first in the list: it
    // was left out of the results by name and out of the names by position. The 15 looks make 105
    // pairs.
    for (int i = 0; i < results.size(); ++i) {
        for (int j = i + 1; j < results.size(); ++j) {
            // Tests one order of the pair, as j is always above i; this needs "noir" to stand
            // before "blackAndWhite" in builtinKeys().
            const bool same = keys[i] == QLatin1String("noir") && keys[j] == QLatin1String("blackAndWhite");
            if (same) EXPECT_EQ(results[i], results[j]);
            else EXPECT_GT(largestChannelDifference(results[i], results[j]), 2) << keys[i].toStdString() << " " << keys[j].toStdString();
        }
    }
}

// A flat grey gives the colour part of the look the same input at every pixel, so any difference
// between corner and centre comes from the pixel's position.
TEST(ColorFilterProcessor, XProIIDarkensTheCornersMoreThanTheCentre) {
    const QImage grey = EffectTests::filled(QSize(300, 200), QColor(128, 128, 128));
    const QImage result = ColorFilterProcessor::applyBuiltin(QStringLiteral("xProII"), grey);
    const int centre = qRed(result.pixel(150, 100));
    EXPECT_LT(qRed(result.pixel(0, 0)) + 20, centre);
    // Opposite corners are equally far from the middle: the centres of (0, 0) and (299, 199) both
    // lie 149.5 columns and 99.5 rows away. A centre that is off by half a pixel could break this.
    EXPECT_EQ(qRed(result.pixel(0, 0)), qRed(result.pixel(299, 199)));
    EXPECT_EQ(qRed(result.pixel(299, 0)), qRed(result.pixel(0, 199)));
}

TEST(ColorFilterProcessor, ACubeWinsOverTheKeyAndABrokenCubeFallsBackToIt) {
    const QImage photo = EffectTests::astronaut();
    const QByteArray swap =
        EffectTests::cubeText(9, [](double r, double g, double b) { return std::array<double, 3>{b, g, r}; });
    // The record asks for mono, which would be grey, so a coloured result can only come from the
    // table; the equality below then shows that mono was not applied on top of it.
    const QImage withCube = ColorFilterProcessor::apply(colourFilter(QStringLiteral("mono")), photo, swap);
    EXPECT_FALSE(isGreyEverywhere(withCube));
    EXPECT_EQ(withCube, *ColorFilterProcessor::applyCube(swap, photo));

    const QImage broken = ColorFilterProcessor::apply(colourFilter(QStringLiteral("mono")), photo,
                                                      QByteArray("<html>Service Unavailable</html>"));
    EXPECT_EQ(broken, ColorFilterProcessor::applyBuiltin(QStringLiteral("mono"), photo));

    // With neither a usable table nor a key there is nothing to do, and the image comes back as
    // the same data, not as a copy.
    EXPECT_EQ(ColorFilterProcessor::apply(colourFilter(std::nullopt), photo, QByteArray("LUT_3D_SIZE 1\n0 0 0\n")).cacheKey(),
              photo.cacheKey());
    EXPECT_EQ(ColorFilterProcessor::apply(colourFilter(std::nullopt), photo).cacheKey(), photo.cacheKey());
}

// A text parsed once and applied from its table gives what applying the
// text gives, for every kind of record; a text that is no table parses to
// nothing and the record falls back as it would with the text.
TEST(ColorFilterProcessor, AParsedCubeAppliesExactlyAsItsText) {
    const QImage photo = EffectTests::astronaut();
    // The odd width leaves a pixel over after steps of four, and the alpha makes the two routes
    // divide and multiply by it.
    const QImage withAlpha = randomPixels(QSize(37, 23), QImage::Format_ARGB32_Premultiplied, 7);
    const QByteArray swap =
        EffectTests::cubeText(9, [](double r, double g, double b) { return std::array<double, 3>{b, g, r}; });
    const QByteArray warm =
        EffectTests::cubeText(17, [](double r, double g, double b) { return std::array<double, 3>{r, g * 0.9, b * 0.7}; });
    // The key is what the record falls back to when the text does not parse; without one the image
    // must come back as it was.
    struct Case {
        const char* name;
        QByteArray text;
        std::optional<QString> key;
        bool parses;
    };
    const Case cases[] = {
        {"swap over mono", swap, QStringLiteral("mono"), true},
        {"warm, no key", warm, std::nullopt, true},
        {"a page, over mono", QByteArray("<html>Service Unavailable</html>"), QStringLiteral("mono"), false},
        {"size one, over xProII", QByteArray("LUT_3D_SIZE 1\n0 0 0\n"), QStringLiteral("xProII"), false},
        {"a page, no key", QByteArray("not a table"), std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Null when the text is no table. The shared pointer lives through the loop below, which
        // keeps the raw pointer passed to apply valid.
        const std::shared_ptr<const ColorCube> table = ColorFilterProcessor::parsedCube(c.text);
        EXPECT_EQ(bool(table), c.parses);
        for (const QImage& image : {photo, withAlpha}) {
            const QImage fromText = ColorFilterProcessor::apply(colourFilter(c.key), image, c.text);
            // A null table is passed on as it is: apply then has to take the key, just as it does
            // for a text that fails to parse.
            const QImage fromTable = ColorFilterProcessor::apply(colourFilter(c.key), image, table.get());
            EXPECT_EQ(fromTable, fromText);
            EXPECT_EQ(fromTable.format(), fromText.format());
            // The same table serves again with the same result.
            EXPECT_EQ(ColorFilterProcessor::apply(colourFilter(c.key), image, table.get()), fromText);
            if (!c.parses && !c.key) EXPECT_EQ(fromTable.cacheKey(), image.cacheKey());
        }
    }
}

// A picture big enough to be split over threads gives, row for row, what
// its strips give worked on by one thread, for a table and a grey curve.
TEST(ColorFilterProcessor, SplitAndUnsplitPicturesGiveTheSameRows) {
    const QSize size(512, 301);
    // Guards the premise: 512·301 is 154112 pixels, and if the threshold were raised above that,
    // the test would compare unsplit work with unsplit work.
    ASSERT_GE(qint64(size.width()) * size.height(), EffectPixels::splitMinimumPixels);
    const QImage whole = randomPixels(size, QImage::Format_ARGB32_Premultiplied, 11);
    const QByteArray warm =
        EffectTests::cubeText(17, [](double r, double g, double b) { return std::array<double, 3>{r, g * 0.9, b * 0.7}; });
    const std::shared_ptr<const ColorCube> table = ColorFilterProcessor::parsedCube(warm);
    ASSERT_TRUE(table);
    const QImage mono = ColorFilterProcessor::applyBuiltin(QStringLiteral("mono"), whole);
    const QImage tabled = table->applied(whole);
    // Strips of full width and three rows stay on one thread.
    for (int top = 0; top + 3 <= size.height(); top += 50) {
        SCOPED_TRACE(top);
        // A strip can stand for its part of the whole because neither look depends on where a
        // pixel lies; a look with a vignette would give other values, as its centre moves with the
        // picture.
        const QImage strip = whole.copy(0, top, size.width(), 3);
        ASSERT_LT(qint64(strip.width()) * strip.height(), EffectPixels::splitMinimumPixels);
        EXPECT_EQ(table->applied(strip), tabled.copy(0, top, size.width(), 3));
        EXPECT_EQ(ColorFilterProcessor::applyBuiltin(QStringLiteral("mono"), strip), mono.copy(0, top, size.width(), 3));
    }
}

TEST(ColorFilterProcessor, OddImagesKeepTheirShapeAlphaAndPointSize) {
    // A null image has no format or rows to work on and must come back null, through the direct
    // call and through a record alike.
    EXPECT_TRUE(ColorFilterProcessor::applyBuiltin(QStringLiteral("mono"), QImage()).isNull());
    EXPECT_TRUE(ColorFilterProcessor::apply(colourFilter(QStringLiteral("mono")), QImage()).isNull());

    const QImage one = EffectTests::filled(QSize(1, 1), QColor(200, 40, 40));
    const QImage oneResult = ColorFilterProcessor::applyBuiltin(QStringLiteral("mono"), one);
    ASSERT_EQ(oneResult.size(), QSize(1, 1));
    EXPECT_TRUE(isGreyEverywhere(oneResult));

    // Half-transparent red stays half transparent, turned grey.
    QImage translucent(4, 4, QImage::Format_ARGB32_Premultiplied);
    translucent.fill(QColor(255, 0, 0, 128));
    // Puts one fully transparent pixel among the others, since a premultiplied colour cannot be
    // divided by an alpha of zero.
    translucent.setPixelColor(0, 0, QColor(0, 0, 0, 0));
    const QImage greyed = ColorFilterProcessor::applyBuiltin(QStringLiteral("mono"), translucent);
    EXPECT_EQ(greyed.format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(greyed.pixelColor(2, 2).alpha(), 128);
    EXPECT_EQ(greyed.pixelColor(0, 0).alpha(), 0);
    const QColor mid = greyed.pixelColor(2, 2);
    EXPECT_EQ(mid.red(), mid.green());
    EXPECT_EQ(mid.green(), mid.blue());
    // Equal channels would also be true of black. Red has a luma of 0.2126 in linear light, which
    // encodes to about 127, so the grey has to be clearly above zero.
    EXPECT_GT(mid.red(), 0);

    // A picture of two points per pixel keeps its point size.
    QImage retina = EffectTests::filled(QSize(40, 20), QColor(30, 90, 200));
    retina.setDevicePixelRatio(2.0);
    const QImage look = ColorFilterProcessor::applyBuiltin(QStringLiteral("hefe"), retina);
    // QImage::size() counts pixels, so this stays 40×20 although the picture measures 20×10
    // points.
    EXPECT_EQ(look.size(), QSize(40, 20));
    EXPECT_EQ(look.devicePixelRatio(), 2.0);

    // Grey and indexed pictures are worked on as colour ones.
    const QImage greyscale = EffectTests::filled(QSize(8, 8), QColor(90, 90, 90), QImage::Format_Grayscale8);
    EXPECT_EQ(ColorFilterProcessor::applyBuiltin(QStringLiteral("lordKelvin"), greyscale).size(), QSize(8, 8));
}

// A limit the photo already fits in, or a limit of 0, returns the same data without resampling.
TEST(ColorFilterProcessor, DownscalingShrinksOnlyAndGivesOnePointPerPixel) {
    const QImage photo = EffectTests::astronaut();
    EXPECT_EQ(ColorFilterProcessor::downscaled(photo, 512).cacheKey(), photo.cacheKey());
    EXPECT_EQ(ColorFilterProcessor::downscaled(photo, 4000).cacheKey(), photo.cacheKey());
    EXPECT_EQ(ColorFilterProcessor::downscaled(photo, 0).cacheKey(), photo.cacheKey());

    QImage wide = EffectTests::filled(QSize(400, 300), QColor(12, 200, 100));
    wide.setDevicePixelRatio(2.0);
    // The limit counts pixels, not points: the longer side goes from 400 to 100, a factor of a
    // quarter, so 300 rows become 75. Measured in points, the 200×150 picture would be only
    // halved, to 200 pixels.
    const QImage small = ColorFilterProcessor::downscaled(wide, 100);
    EXPECT_EQ(small.size(), QSize(100, 75));
    EXPECT_EQ(small.devicePixelRatio(), 1.0);
    EXPECT_EQ(small.pixelColor(50, 40), QColor(12, 200, 100));
    EXPECT_TRUE(ColorFilterProcessor::downscaled(QImage(), 100).isNull());
}

TEST(ColorFilterProcessor, ABigReductionAveragesWholeBlocksOfThePhoto) {
    // Whole-number reductions, where each result pixel is the plain mean of a
    // block of the photo: the reduction taken in halvings must give that mean,
    // but for the rounding of each halving (up to four here).
    struct Case {
        QSize photo;
        double maxDimension;
        int block;
    };
    // The longer side divided by the limit gives the block: 1920 ÷ 120 = 16, and 1536 ÷ 96 = 16
    // for the upright one. All blocks are powers of two, so they are reached by 4, 3, 4 and 2
    // halvings.
    const Case cases[] = {{{1920, 1440}, 120, 16}, {{1280, 960}, 160, 8}, {{1024, 1536}, 96, 16}, {{1200, 900}, 300, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.photo.width());
        // Converted to RGB32 so that the loops below can step four bytes per pixel and skip the
        // fourth.
        const QImage photo = EffectTests::astronaut()
                                 .scaled(c.photo, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                 .convertToFormat(QImage::Format_RGB32);
        const QImage small = ColorFilterProcessor::downscaled(photo, c.maxDimension);
        // Must hold before the loops, which use the small picture's size to find blocks in the
        // photo.
        ASSERT_EQ(small.size(), c.photo / c.block);
        int worst = 0;
        for (int y = 0; y < small.height(); ++y) {
            for (int x = 0; x < small.width(); ++x) {
                for (int channel = 0; channel < 3; ++channel) {
                    int sum = 0;
                    for (int by = 0; by < c.block; ++by) {
                        const uchar* row = photo.constScanLine(y * c.block + by);
                        for (int bx = 0; bx < c.block; ++bx) sum += row[4 * (x * c.block + bx) + channel];
                    }
                    // Adding half the number of pixels rounds the integer division to the nearest:
                    // a block of 4 adds 8 before dividing by 16.
                    const int mean = (sum + c.block * c.block / 2) / (c.block * c.block);
                    worst = std::max(worst, std::abs(mean - int(small.constScanLine(y)[4 * x + channel])));
                }
            }
        }
        EXPECT_LE(worst, 2);
    }
}
