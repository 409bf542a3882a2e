#pragma once

#include <QImage>
#include <QSize>
#include <QString>

// Movies made at test time with GStreamer (frames drawn here → x264enc,
// audiotestsrc → avenc_aac, → mp4mux or qtmux), so readers and encoders are
// tested against real files.
//
// Frame i (see indexPicture) is dark grey with a white band across it at row
// slot i of 12 and a red block in its top-left quarter, so a frame's index
// and orientation can be told from the decoded picture (frameIndex,
// redCorner) whatever colour drift the encoders add. The bands run the whole
// width, so cutting the sides (a landscape frame filling a portrait one) keeps
// them.
namespace TestMovies {

struct Clip {
    int frames = 4;
    QSize size{320, 240};
    int framesPerSecond = 30;
    // Sound: a tone in whole AAC frames of 1024 samples, `audioFrames` of
    // them (0 for none), so its length is exact.
    int audioFrames = 0;
    bool quickTime = false;    // qtmux (".mov") instead of mp4mux
    bool headersFirst = false; // the movie header before the samples
};

// Writes the clip to `path`; false (with a test failure) when GStreamer fails.
bool make(const QString& path, const Clip& clip);

// A sound-only file: "m4a" (AAC in MPEG-4, whole AAC frames) or "wav"
// (PCM at 48 kHz, so 0.001 s is 48 samples).
bool makeSound(const QString& path, double seconds, const QString& format);

inline constexpr int indexSlots = 12;
// The picture of frame `index` (index modulo 12).
QImage indexPicture(QSize size, int index);
// The index of the band the picture shows (modulo 12), -1 for none.
int frameIndex(const QImage& picture);
// Which quarter holds the red block: 0 top-left, 1 top-right, 2 bottom-right,
// 3 bottom-left; -1 when none is red.
int redCorner(const QImage& picture);

// The seconds an AAC clip of `audioFrames` frames at 44.1 kHz lasts.
inline double aacSeconds(int audioFrames) { return audioFrames * 1024.0 / 44100.0; }

}  // namespace TestMovies
