#include "Media/VideoThumbnailGenerator.h"

#include "Platform/FirstFrameGrabber.h"

std::optional<QImage> VideoThumbnailGenerator::generate(const QUrl& url) {
    // Recordings are files of this device; the shared first-frame grabber
    // turns the picture upright by the track's orientation.
    if (!url.isLocalFile()) return std::nullopt;
    return FirstFrameGrabber::grab(url);
}
