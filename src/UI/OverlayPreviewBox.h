#pragma once

#include <QSizeF>

#include <algorithm>
#include <cmath>

// The box of an overlay preview: the overlay's proportions fitted into the
// space offered, no wider than 170 points for a portrait overlay (height
// over 1.2 × width), 220 for a near square one (height over 0.9 × width) and
// 260 otherwise; the height follows from the proportions.
namespace OverlayPreviewBox {

inline double maximumWidth(QSizeF overlay) {
    if (overlay.height() > 1.2 * overlay.width()) return 170;
    if (overlay.height() > 0.9 * overlay.width()) return 220;
    return 260;
}

inline QSizeF boxSize(QSizeF overlay, QSizeF space) {
    const double ratio = overlay.width() / overlay.height();
    if (!std::isfinite(ratio) || ratio <= 0 || !(space.width() > 0) || !(space.height() > 0)) return {0, 0};
    double width = std::min(space.width(), space.height() * ratio);
    width = std::min(width, maximumWidth(overlay));
    if (!std::isfinite(width)) return {0, 0};
    return {width, width / ratio};
}

}  // namespace OverlayPreviewBox
