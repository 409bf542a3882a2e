#pragma once

#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>

// A light skin-softening filter: the photo blurred (σ = 1.2 pixels per
// strength step, in linear light) shows through soft round patches centred
// on each detected face. A patch is full within min(w, h)·0.55 of the face
// box's centre and fades linearly to nothing at max(w, h)·0.75; patches
// combine like layers drawn over each other.
//
// Faces are found on a copy whose longer side is at most 1,920 pixels. Only
// the squares around the patches are blurred and rewritten: every pixel
// outside them keeps its exact value. A wide blur (σ of 8 pixels and more)
// is worked out on a grid of cells a quarter of σ wide and read back between
// the grid's points; against an exact Gaussian it stays as close as the
// full-size blur does (a few levels at sharp edges, well under one level on
// average). Stateless; callable from any thread;
// nothing is logged. Every failure, and a photo without faces, gives back the
// input unchanged.
class BeautyFilterProcessor {
public:
    BeautyFilterProcessor() = delete;

    static constexpr int detectionMaxSide = 1920;

    // Strength 0 or less: the input itself, without face detection.
    static QImage apply(const QImage& image, qint64 strength);

    // The blur's weight (0…1) at `point` for face boxes in pixels (top-left
    // origin), as the patches above combine it.
    static double maskWeight(QPointF point, const QList<QRectF>& faces);
};
