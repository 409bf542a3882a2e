#include "ColorFilterProcessor.h"

#include "ColorCube.h"
#include "CubeLUTParser.h"
#include "EffectPixels.h"
#include "ImageBufferPool.h"
#include "LumaCurve.h"

#include <opencv2/imgproc.hpp>

#include <array>
#include <cmath>
#include <mutex>

// The built-in looks as chains of colour operations on linear light. Each
// look is sampled once into a 33³ table (ColorCube) and then applied like a
// ".cube" file; "xProII" adds a vignette pass to its table. The grey looks
// (those that begin with mono, noir or tonal) depend on the luma alone and
// are sampled into a LumaCurve instead.
//
// The operations, each on a linear colour c with luma l = 0.2126 r +
// 0.7152 g + 0.0722 b (nothing is clamped between stages; the final sRGB
// encoding clamps to 0…1):
//   controls(saturation s, brightness k, contrast t):
//       c ← l + s·(c − l); c ← c + k; c ← (c − 0.5)·t + 0.5
//   matrix(diagonal d, bias o):  c ← d·c + o, channel by channel
//   mono:     c ← (l, l, l)
//   noir:     l clamped to 0…1, then l ← l + 0.8·(l²(3 − 2l) − l); c ← (l, l, l)
//   tonal:    as noir with 0.35 for 0.8 (a milder curve)
//   instant:  controls(s 0.85), matrix((1.06, 1.01, 0.86), (0.01, 0.008, 0.015))
//   process:  controls(s 0.9),  matrix((0.94, 1.02, 1.1), (0, 0.005, 0.015))
//   transfer: controls(s 1.12), matrix((1.08, 1, 0.9), (0.008, 0.004, 0))
//   fade:     controls(s 0.75), matrix((0.86, 0.86, 0.86), (0.035, 0.035, 0.035))
// and the looks' own chains as their keys list them below.

namespace {

using LookColour = ColorCube::Colour;

constexpr int builtinLookCubeSize = 33;

float lookLuma(const LookColour& c) { return 0.2126f * c[0] + 0.7152f * c[1] + 0.0722f * c[2]; }

LookColour lookControls(LookColour c, float saturation, float brightness, float contrast) {
    const float l = lookLuma(c);
    for (float& v : c) {
        v = l + saturation * (v - l);
        v += brightness;
        v = (v - 0.5f) * contrast + 0.5f;
    }
    return c;
}

LookColour lookMatrix(LookColour c, LookColour diagonal, LookColour bias = {0, 0, 0}) {
    for (int i = 0; i < 3; ++i) c[std::size_t(i)] = diagonal[std::size_t(i)] * c[std::size_t(i)] + bias[std::size_t(i)];
    return c;
}

LookColour lookMono(const LookColour& c) {
    const float l = lookLuma(c);
    return {l, l, l};
}

LookColour lookCurvedGrey(const LookColour& c, float strength) {
    const float l = std::clamp(lookLuma(c), 0.0f, 1.0f);
    const float curved = l + strength * (l * l * (3.0f - 2.0f * l) - l);
    return {curved, curved, curved};
}

LookColour lookNoir(const LookColour& c) { return lookCurvedGrey(c, 0.8f); }
LookColour lookTonal(const LookColour& c) { return lookCurvedGrey(c, 0.35f); }
LookColour lookInstant(const LookColour& c) {
    return lookMatrix(lookControls(c, 0.85f, 0, 1), {1.06f, 1.01f, 0.86f}, {0.01f, 0.008f, 0.015f});
}
LookColour lookProcess(const LookColour& c) {
    return lookMatrix(lookControls(c, 0.9f, 0, 1), {0.94f, 1.02f, 1.1f}, {0, 0.005f, 0.015f});
}
LookColour lookTransfer(const LookColour& c) {
    return lookMatrix(lookControls(c, 1.12f, 0, 1), {1.08f, 1.0f, 0.9f}, {0.008f, 0.004f, 0});
}
LookColour lookFade(const LookColour& c) {
    return lookMatrix(lookControls(c, 0.75f, 0, 1), {0.86f, 0.86f, 0.86f}, {0.035f, 0.035f, 0.035f});
}

struct BuiltinLook {
    const char* key;
    LookColour (*chain)(const LookColour&);
    bool vignette;   // "xProII": CIVignette-like pass, intensity 1.2, radius 1.6
    bool fromLuma = false;   // the chain turns the colour into its luma first
};

const BuiltinLook builtinLooks[] = {
    {"mono", lookMono, false, true},
    {"noir", lookNoir, false, true},
    {"blackAndWhite", lookNoir, false, true},
    {"instant", lookInstant, false},
    {"process", lookProcess, false},
    {"transfer", lookTransfer, false},
    {"fade", lookFade, false},
    {"bwGlam", [](const LookColour& c) { return lookControls(lookMono(c), 1, 0.03f, 1.15f); }, false, true},
    {"seventies",
     [](const LookColour& c) {
         return lookMatrix(lookControls(c, 0.85f, 0.06f, 0.92f), {1.1f, 1.0f, 0.85f}, {0.03f, 0.02f, 0});
     },
     false},
    {"brannan", [](const LookColour& c) { return lookMatrix(lookControls(c, 0.9f, 0, 1.25f), {1.05f, 0.98f, 0.9f}); },
     false},
    {"gotham",
     [](const LookColour& c) { return lookControls(lookMatrix(lookTonal(c), {0.9f, 0.95f, 1.1f}), 1, -0.05f, 1.2f); },
     false, true},
    {"hefe", [](const LookColour& c) { return lookMatrix(lookControls(c, 1.3f, 0, 1.2f), {1.08f, 1.0f, 0.9f}); }, false},
    {"lordKelvin",
     [](const LookColour& c) {
         return lookMatrix(lookControls(c, 1.2f, 0.05f, 1), {1.2f, 1.05f, 0.7f}, {0.05f, 0.02f, 0});
     },
     false},
    {"nashville",
     [](const LookColour& c) {
         return lookMatrix(lookControls(c, 0.9f, 0.08f, 0.9f), {1.1f, 0.95f, 1.05f}, {0.06f, 0, 0.04f});
     },
     false},
    {"xProII", [](const LookColour& c) { return lookControls(c, 1.15f, 0, 1.3f); }, true},
};
constexpr std::size_t builtinLookCount = sizeof(builtinLooks) / sizeof(builtinLooks[0]);

// Each look's table, sampled on first use.
const ColorCube& builtinLookCube(std::size_t index) {
    static std::once_flag made[builtinLookCount];
    static std::optional<ColorCube> cubes[builtinLookCount];
    std::call_once(made[index], [index] {
        cubes[index] = ColorCube::sampled(builtinLookCubeSize, [index](float r, float g, float b) {
            return builtinLooks[index].chain({r, g, b});
        });
    });
    return *cubes[index];
}

// A grey look's curve, sampled on first use.
const LumaCurve& builtinLookCurve(std::size_t index) {
    static std::once_flag made[builtinLookCount];
    static std::optional<LumaCurve> curves[builtinLookCount];
    std::call_once(made[index], [index] {
        curves[index] = LumaCurve::sampled([index](float luma) { return builtinLooks[index].chain({luma, luma, luma}); });
    });
    return *curves[index];
}

}  // namespace

QStringList ColorFilterProcessor::builtinKeys() {
    QStringList keys{QStringLiteral("original")};
    for (const BuiltinLook& look : builtinLooks) keys.append(QString::fromLatin1(look.key));
    return keys;
}

QImage ColorFilterProcessor::applyBuiltin(const QString& key, const QImage& image) {
    if (image.isNull()) return image;
    for (std::size_t i = 0; i < builtinLookCount; ++i) {
        if (key != QLatin1String(builtinLooks[i].key)) continue;
        if (builtinLooks[i].fromLuma) {
            QImage result = builtinLookCurve(i).applied(image);
            return result.isNull() ? image : result;
        }
        const std::optional<ColorCube::Vignette> vignette =
            builtinLooks[i].vignette ? std::optional(ColorCube::Vignette{1.2f, 1.6f}) : std::nullopt;
        QImage result = builtinLookCube(i).applied(image, vignette);
        return result.isNull() ? image : result;
    }
    return image;   // "original" and any unknown key
}

std::shared_ptr<const ColorCube> ColorFilterProcessor::parsedCube(const QByteArray& cubeText) {
    std::optional<CubeLUTParser::Cube> cube = CubeLUTParser::parse(cubeText);
    if (!cube) return nullptr;
    return std::make_shared<const ColorCube>(cube->size, std::move(cube->data));
}

std::optional<QImage> ColorFilterProcessor::applyCube(const QByteArray& cubeText, const QImage& image) {
    const std::shared_ptr<const ColorCube> table = parsedCube(cubeText);
    if (!table) return std::nullopt;
    if (image.isNull()) return image;
    QImage result = table->applied(image);
    if (result.isNull()) return std::nullopt;
    return result;
}

QImage ColorFilterProcessor::apply(const RemoteFilter& preset, const QImage& image,
                                   const std::optional<QByteArray>& cubeData) {
    if (image.isNull()) return image;
    const std::shared_ptr<const ColorCube> table = cubeData ? parsedCube(*cubeData) : nullptr;
    return apply(preset, image, table.get());
}

QImage ColorFilterProcessor::apply(const RemoteFilter& preset, const QImage& image, const ColorCube* table) {
    if (image.isNull()) return image;
    if (table) {
        QImage result = table->applied(image);
        if (!result.isNull()) return result;
    }
    if (preset.builtinKey) return applyBuiltin(*preset.builtinKey, image);
    return image;
}

QImage ColorFilterProcessor::downscaled(const QImage& image, double maxDimension) {
    if (image.isNull()) return image;
    const double scale = maxDimension / double(std::max(image.width(), image.height()));
    if (!(scale < 1.0) || !(scale > 0.0)) return image;
    const QSize size(std::max(1, int(std::lround(image.width() * scale))),
                     std::max(1, int(std::lround(image.height() * scale))));
    QImage source = EffectPixels::workingImage(image);
    const auto matOf = [](const QImage& picture) {
        return cv::Mat(picture.height(), picture.width(), CV_8UC4, const_cast<uchar*>(picture.constBits()),
                       size_t(picture.bytesPerLine()));
    };
    // A big reduction first halves the picture while it stays at least twice
    // the result: each halving averages exact 2 × 2 blocks (OpenCV's fast
    // path for whole factors) and reads the big picture once, where one area
    // resampling all the way down is several times slower on a 12-megapixel
    // shot. The last step, less than a halving, is an area resampling.
    while (source.width() % 2 == 0 && source.height() % 2 == 0 && source.width() / 2 >= 2 * size.width() &&
           source.height() / 2 >= 2 * size.height()) {
        QImage half = ImageBufferPool::image(source.size() / 2, source.format());
        if (half.isNull()) break;
        cv::Mat to = matOf(half);
        cv::resize(matOf(source), to, to.size(), 0, 0, cv::INTER_AREA);
        source = half;
    }
    QImage result = ImageBufferPool::image(size, source.format());
    if (result.isNull()) return image;
    cv::Mat to = matOf(result);
    cv::resize(matOf(source), to, to.size(), 0, 0, cv::INTER_AREA);
    return result;
}
