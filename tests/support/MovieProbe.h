#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QTransform>

#include <optional>

// What a movie file holds, found by decoding it whole with GStreamer.
struct MovieProbe {
    // One decoded frame: its timing and a 64 x 64 copy of the picture. A
    // frame lasts until the next one; the last one until its track's end.
    struct Frame {
        double seconds = 0;
        double durationSeconds = 0;
        QImage thumbnail;
    };

    bool decoded = false;     // the file played to its end without an error
    QString error;
    QString brand;            // the container's major brand ("qt  " for QuickTime)
    int videoFrames = 0;
    QSize frameSize;
    double videoSeconds = 0;  // from the first frame's start to the last frame's end
    double audioSeconds = 0;  // total length of the decoded sound
    int audioChannels = 0;
    int audioRate = 0;
    QImage firstFrame;
    QList<Frame> frames;

    static MovieProbe decode(const QString& path);

    // The compressed samples of each stream as the demuxer hands them over,
    // undecoded: their bytes and timing, for comparing two files' contents.
    struct Sample {
        QByteArray sha1;
        qint64 pts = -1;
        qint64 dts = -1;
        qint64 duration = -1;
        bool operator==(const Sample&) const = default;
    };
    struct Stream {
        QString caps;             // the media type, e.g. "video/x-h264"
        QList<Sample> samples;
    };
    static QList<Stream> demux(const QString& path);
};

// The tracks of an MPEG-4 or QuickTime file, read from its boxes by a reader
// of the tests' own (independent of the app's).
struct MovieBoxes {
    struct Track {
        QByteArray handler;             // "vide", "soun"
        QTransform matrix;              // tkhd, 16.16 entries
        QByteArray sampleEntry;         // "avc1", "mp4a"…
        int avcProfile = 0;             // avcC profile_indication (100 = High)
        int channels = 0;               // audio sample entry
        int sampleRate = 0;
        quint32 timescale = 0;          // mdhd
        quint64 duration = 0;           // mdhd, in timescale units
        double leadingEmptySeconds = 0; // empty edits before the media starts (elst)
        QList<quint32> sampleSizes;     // stsz
        QList<qint64> sampleOffsets;    // file offset of each sample
        double averageBitRate() const;  // sample bytes × 8 / duration
    };
    QList<Track> tracks;

    // Nothing when the file is no such movie.
    static std::optional<MovieBoxes> read(const QString& path);
    const Track* firstTrack(const QByteArray& handler) const;
};
