#pragma once

#include <QByteArray>
#include <QImage>
#include <QJsonArray>
#include <QList>

// The photo slots of an uploaded design: its see-through holes. A pixel
// whose alpha is under 32 is a hole pixel; hole pixels that touch along an
// edge (not only at a corner) form one hole, and a hole covering at least
// 1 % of the canvas is a slot. A slot is its bounding box, in pixels, with
// the radius of its corners measured at the top-left one: the distance along
// the diagonal from the box's corner to the first hole pixel is the inset of
// a quarter circle of radius inset ÷ (1 − 1/√2); square corners give 0.
// Slots come in reading order: by their top edge, then by their left edge.
namespace SlotDetection {

struct Slot {
    double x = 0;
    double y = 0;
    double w = 0;
    double h = 0;
    double radius = 0;
    bool operator==(const Slot&) const = default;
};

QList<Slot> detect(const QImage& image);

// The slots of a PNG's bytes as the upload answer lists them; none for bytes
// that are not a PNG, do not decode within Qt's allocation limit, or have no
// alpha channel.
QJsonArray detectedSlots(const QByteArray& bytes);

}  // namespace SlotDetection
