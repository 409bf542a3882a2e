#pragma once

#include "Model/PhotoLayoutID.h"

#include <QImage>
#include <QList>
#include <QString>

#include <optional>

// Draws an event's built-in photo layout on a white page when it has no
// print template (or the template gave nothing). The page is twice its point
// size in pixels (device pixel ratio 2); photos cover their cells, inset by
// 8 pixels in the grid and the strip. A pure function on any thread; the
// page comes from the image buffer pool.
class PhotoLayoutRenderer {
public:
    PhotoLayoutRenderer() = delete;

    // Shot i goes to cell i; cells without a shot stay white. A single photo
    // stands upright (1200 x 1600 points) unless `orientation` is exactly
    // "landscape" (1600 x 1200).
    static std::optional<QImage> compose(const QList<QImage>& images, PhotoLayoutID layout, const QString& orientation);
};
