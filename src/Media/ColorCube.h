#pragma once

#include <QByteArray>
#include <QImage>

#include <array>
#include <functional>
#include <memory>
#include <optional>

// A 3D colour lookup table over linear light, applied with trilinear
// interpolation.
//
// The table holds size³ entries, red index varying fastest, then green, then
// blue; entry (i, j, k) is the colour for the linear input
// (i, j, k) ÷ (size − 1). Applying it decodes each sRGB pixel to linear light,
// interpolates between the eight surrounding entries and encodes the result
// back to sRGB (values outside 0…1 are clamped then). Alpha is kept;
// premultiplied pixels are un-premultiplied around the lookup.
//
// Immutable once made; `applied` may run on any thread at once.
class ColorCube {
public:
    using Colour = std::array<float, 3>;

    // From size³ entries of four floats each (red, green, blue and an unused
    // fourth), as the ".cube" parser gives them. `size` must be 2 or more.
    ColorCube(int size, const float* rgbaEntries);
    // The same from the parser's bytes (16·size³ of them), kept as they are
    // instead of copied.
    ColorCube(int size, QByteArray rgbaEntries);

    // Samples `look` (linear red, green, blue → linear colour) on a size³ grid.
    static ColorCube sampled(int size, const std::function<Colour(float, float, float)>& look);

    // The radial darkening some looks add: each pixel's linear colour is
    // multiplied by max(0, 1 − intensity·(d ÷ radius)²), d being its distance
    // from the centre divided by half the image's diagonal.
    struct Vignette {
        float intensity = 0;
        float radius = 1;
    };

    // The image with the table applied, in the image's own 32-bit format
    // (other formats are converted first) and point size; the work is split
    // over two threads (small pictures stay on the calling thread, see
    // EffectPixels::splitMinimumPixels). A null image gives a null image.
    QImage applied(const QImage& image, std::optional<Vignette> vignette = std::nullopt) const;

    int size() const { return m_size; }

    struct Axis;

private:
    explicit ColorCube(int size);

    int m_size = 0;
    std::shared_ptr<float[]> m_entries;   // 4 floats per entry
    std::shared_ptr<const Axis> m_axes;   // per channel: byte → cell and fraction
};
