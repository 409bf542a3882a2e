#pragma once

#include <QPointF>
#include <QString>

// One sticker a guest placed on the photo. `id` names the sticker and never
// changes; the rest follow the guest's gestures.
struct AppliedSticker {
    QString id;
    // The sticker's centre as fractions of the photo's width and height, from
    // its top-left corner, y growing downwards.
    QPointF position;
    // Side as a multiple of 35 % of the photo's shorter side; 1 when added.
    double scale = 1;
    // Clockwise turn about the centre, in radians; 0 when added.
    double rotation = 0;

    bool operator==(const AppliedSticker&) const = default;
};
