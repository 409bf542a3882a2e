#pragma once

#include <QByteArray>
#include <QList>
#include <QRect>

// A print design made in the test: 1200 × 1800 pixels, opaque paper with
// three see-through holes for photos, saved as PNG at 300 dpi (a pHYs chunk),
// or the same picture as a JPEG (which has no see-through parts).
namespace HoledDesign {

struct Hole {
    QRect rect;
    int radius = 0;   // of the rounded corners; 0 for square ones
};

// In reading order: top to bottom, then left to right.
const QList<Hole>& holes();
QByteArray png();
QByteArray jpeg();

}  // namespace HoledDesign
