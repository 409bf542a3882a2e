#include "Media/VideoThumbnailGenerator.h"

#include "Platform/FirstFrameGrabber.h"

std::optional<QImage> VideoThumbnailGenerator::generate(const QUrl& url) {
    if (!url.isLocalFile()) return std::nullopt;
    return FirstFrameGrabber::grab(url);
}
