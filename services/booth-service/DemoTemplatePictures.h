#pragma once

#include <QImage>
#include <QSize>

// The pictures of the demo events' print templates, drawn here. The same
// bytes come out on every run (no randomness, no clock).
namespace DemoTemplatePictures {

// A garden-party ground of `size` pixels: cream paper turning blush towards
// the bottom, a thin gold rule inside the edge and leafy sprigs with
// blossoms in the corners. Opaque.
QImage gardenBackground(QSize size);

// The couple's monogram, "A", a blossom and "E" in a leafy gold ring, 600 x 600
// pixels on a see-through ground.
QImage coupleMonogram();

}  // namespace DemoTemplatePictures
