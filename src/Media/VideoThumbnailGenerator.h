#pragma once

#include <QImage>
#include <QUrl>

#include <optional>

// The still picture that stands for a recorded clip: the first frame of the
// file's first video track at its full pixel size, turned upright by the
// track's orientation (a portrait recording gives a portrait picture), taken
// by the same first-frame grabber as the gallery's video tiles.
//
// A namespace of one blocking operation, for any thread; it keeps nothing
// between calls.
class VideoThumbnailGenerator {
public:
    VideoThumbnailGenerator() = delete;
    // Nothing for a missing or unreadable file, a file without video, or one
    // whose first frame cannot be decoded.
    static std::optional<QImage> generate(const QUrl& url);
};
