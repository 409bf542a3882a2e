#pragma once

#include <QImage>

// The demo events' logos and button pictures, drawn here at the size they
// are shown at (or larger) in colours that read on light and dark grounds
// alike. The same pixels come out on every run.
namespace DemoPictures {

// The demo brand's mark: a navy tile with rounded corners holding a cream
// camera, 512 × 512 pixels, see-through outside the tile.
QImage logo();

// The virtual booth's start button: a coral capsule with "START" in white,
// 720 × 240 pixels, see-through around the capsule.
QImage startButton();

// A capture button's own picture: a gold disc with a navy camera inside a
// thin cream ring, 520 × 520 pixels, see-through outside the disc.
QImage captureButton();

}  // namespace DemoPictures
