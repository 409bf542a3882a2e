#pragma once

#include <QImage>
#include <QString>

// What a movie file holds, found by decoding it whole with GStreamer.
struct MovieProbe {
    bool decoded = false;     // the file played to its end without an error
    QString error;
    QString brand;            // the container's major brand ("qt  " for QuickTime)
    int videoFrames = 0;
    QSize frameSize;
    double videoSeconds = 0;  // from the first frame's start to the last frame's end
    double audioSeconds = 0;  // total length of the decoded sound
    QImage firstFrame;

    static MovieProbe decode(const QString& path);
};
