#pragma once

#include <QImage>
#include <QSize>
#include <QString>

// Lays a still picture over every frame of a movie and writes the result as a
// new MPEG-4 file, with GStreamer: the first video track is decoded, turned
// upright by its display matrix (videoflip's automatic direction, from the
// orientation the demuxer reads out of the matrix), the still is stretched
// over each whole frame, and the frames are encoded as H.264 at constant
// quality; the first audio track is copied into the new file undecoded (when
// the MPEG-4 muxer takes it; otherwise the new movie has no sound).
//
// Blocking, for any thread. The file is written under a temporary name and
// moved to `destination` only when it is complete.
namespace MovieStillOverlay {

// The x264 constant-quality factor: lower is better; 18 is visually lossless.
inline constexpr int qualityFactor = 18;

// An empty text when `destination` holds the new movie, otherwise what went
// wrong.
QString exportMovie(const QString& source, const QImage& still, const QString& destination);

// How exportFramed() frames and encodes the new movie.
struct Framing {
    QSize outputSize;               // each side 1 to PixelBuffer::maximumSide
    qint64 bitRate = 0;             // average bits per second, brought into MovieWriter's range
    bool flipHorizontally = false;  // mirrored once it is upright
    // Movies joined on before and after `source` (none when empty): framed
    // the same way but never mirrored, at 30 frames a second like the whole
    // join, their sound left out; `source`'s sound starts where its picture does.
    QString intro;
    QString outro;
};

// The same single pass as exportMovie(), but each upright frame is mirrored
// when asked, filled into the output size (scaled by the larger ratio and cut
// evenly, as PixelBufferScaler::fillCrop cuts) and encoded as MovieWriter
// writes the booth's movies: its speed preset, High profile, no B-frames, the
// average bit rate without a VBV cap. The still is stretched over the output;
// a null still lays nothing over the frames. The first audio track of
// `source` is copied as above.
QString exportFramed(const QString& source, const QImage& still, const QString& destination, const Framing& framing);

}  // namespace MovieStillOverlay
