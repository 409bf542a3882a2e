/*
 * Picks the still image that stands for a capture, whatever its kind.
 */
#include "CapturedMedia.h"

QImage CapturedMedia::previewImage() const {
    if (const auto* photo = m_kind.asPhoto()) return photo->image;
    if (const auto* gif = m_kind.asGif()) return gif->preview;
    // With photo and GIF ruled out, video is the one alternative left, so the pointer is not null.
    // A fourth kind would need its own branch before this line.
    return m_kind.asVideo()->preview;
}
