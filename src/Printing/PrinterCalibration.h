#pragma once

#include "Printing/PrintPicture.h"

#include <QByteArray>
#include <QJsonObject>

#include <optional>

// The per-printer correction of size, position and colour applied to every
// picture just before it goes to the printer. Stored by PrinterStore as JSON
// with all seven keys; decoding treats each key as optional (missing or null
// takes the identity value) but fails on a value of the wrong JSON kind.
//
// apply() works like the platform's filters: in linear light, with one
// sRGB 8-bit render at the end.
// - autoCorrect: a level stretch of each channel between the 0.5 % and
//   99.5 % points of the picture's luminance, then vibrance (colours that are
//   little saturated gain up to a quarter more saturation, strong ones
//   nearly nothing);
// - warmth w: red × (1 + 0.003 w), green × (1 + 0.00075 w), blue × (1 − 0.003 w);
// - brightness b: exposure of 0.02 b stops (50 doubles the linear light);
// - sharpness p > 0: unsharp mask of the luminance, Gaussian σ 1.6, amount
//   p / 100 × 1.2, added to each channel so chrominance is left alone.
// Then scale and offsets place the picture on a white page of its own
// pixel size. Any thread; the colour path reuses per-thread buffers.
struct PrinterCalibration {
    double scale = 100;             // percent of the page
    double horizontalOffset = 0;    // percent of the width, positive moves right
    double verticalOffset = 0;      // percent of the height, positive moves up
    double warmth = 0;
    double brightness = 0;
    double sharpness = 0;
    bool autoCorrect = false;

    static PrinterCalibration identity() { return {}; }

    bool operator==(const PrinterCalibration&) const = default;

    bool hasColourAdjustments() const;
    void resetColour();

    // Throws DecodingError on a value of the wrong kind.
    static PrinterCalibration fromJson(const QJsonObject& object);
    QJsonObject toJson() const;
    // The stored form; nothing when the data is not a calibration.
    static std::optional<PrinterCalibration> decode(const QByteArray& data);

    // The identity returns `picture` itself (no copy). A picture without a
    // bitmap, or a page that cannot be allocated, comes back unchanged.
    PrintPicture apply(const PrintPicture& picture) const;

    // The colour part alone, on a bitmap; a null image when it cannot be
    // done. For apply() and the benchmark.
    QImage colourCorrected(const QImage& bitmap) const;
};
