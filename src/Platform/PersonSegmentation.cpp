#include "PersonSegmentation.h"

std::optional<QImage> PersonSegmentation::personMask(const QImage& photo) {
    Q_UNUSED(photo);
    return std::nullopt;
}
