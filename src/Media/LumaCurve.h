#pragma once

#include <QImage>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

// A colour look whose result depends on the pixel's linear luma alone (the
// grey looks: each starts by turning the colour into its luma), kept as a
// fine table from luma to output bytes. Applying it costs a third of a
// trilinear lookup in a cube and follows the look more closely.
class LumaCurve {
public:
    using Colour = std::array<float, 3>;

    // Samples `look` (linear luma 0…1 → linear colour) at encode resolution.
    static LumaCurve sampled(const std::function<Colour(float)>& look);

    // The image with the curve applied to l = 0.2126 r + 0.7152 g + 0.0722 b
    // of each pixel's linear colour, in the image's own 32-bit format (other
    // formats are converted first), alpha and point size; the work is split
    // over two threads (small pictures stay on the calling thread, see
    // EffectPixels::splitMinimumPixels). A null image gives a null image.
    QImage applied(const QImage& image) const;

private:
    LumaCurve() = default;

    // Per luma step: red, green, blue sRGB bytes and an unused fourth.
    std::shared_ptr<const std::array<std::uint8_t, 4>[]> m_steps;
};
