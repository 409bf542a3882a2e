#pragma once

#include <QImage>

#include <optional>

// The platform's own person segmentation, asked for a subject mask when the
// booth's segmentation model gives none.
//
// Debian ships no person segmentation model, so this stand-in has no mask to
// give: every request answers nothing, and background removal leaves the
// photo as it is (it logs that no mask was produced).
class PersonSegmentation {
public:
    PersonSegmentation() = delete;

    // A grey mask of the photo's size (255 = subject), or nothing.
    static std::optional<QImage> personMask(const QImage& photo);
};
