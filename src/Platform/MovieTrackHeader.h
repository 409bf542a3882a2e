#pragma once

#include <QString>
#include <QTransform>

#include <optional>

// The display matrix of a movie's video track, read from and written into the
// track header ("tkhd") of an MPEG-4 or QuickTime file.
//
// The matrix is the track's preferred transform: players map each stored
// frame's pixel coordinates (x, y) to (a·x + c·y + tx, b·x + d·y + ty), as
// QTransform does with m11 = a, m12 = b, m21 = c, m22 = d, dx = tx, dy = ty.
// The file keeps a, b, c, d, tx and ty as 16.16 fixed-point numbers, so they
// come back rounded to 1/65536.
//
// Plain file work on the caller's thread; no GStreamer.
namespace MovieTrackHeader {

// The matrix of the file's first video track; nothing when the file is not an
// MPEG-4 or QuickTime movie with a video track.
std::optional<QTransform> videoMatrix(const QString& path);

// Rewrites the 36 bytes of that matrix in place. False (and the file left as
// it was) when there is no such track, or an entry does not fit the format.
bool setVideoMatrix(const QString& path, const QTransform& transform);

}  // namespace MovieTrackHeader
