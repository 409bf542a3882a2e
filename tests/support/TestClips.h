#pragma once

#include <QByteArray>
#include <QHash>
#include <QSize>
#include <QString>
#include <QTcpServer>

#include <memory>

// Short clips for the digital host's players, made with gst-launch-1.0 (as a
// service's clips would be: H.264 in MP4, AAC sound), and a loopback HTTP
// server that hands them out the way a media host does.
namespace TestClips {

struct VideoSpec {
    double seconds = 2;
    QSize size{640, 360};
    int framesPerSecond = 30;
    QString pattern = QStringLiteral("ball");   // a videotestsrc pattern
    bool withAudio = false;                      // an AAC track inside the movie
};

// Writes the movie; false (with gst-launch's output on stderr) on failure.
bool makeVideo(const QString& path, const VideoSpec& spec);
// An AAC tone in an MP4 audio file ("m4a").
bool makeAudio(const QString& path, double seconds);
// A see-through overlay as they are made: PNG pictures with alpha in a MOV,
// a white ball moving over a clear background, 30 pictures a second.
bool makeSeeThroughVideo(const QString& path, QSize size, int frames);

}  // namespace TestClips

// Serves files by name over plain HTTP on loopback: GET /<name> gives the
// whole file, or the asked byte range (players seek by range to loop). Any
// other path is a 404. Runs on the thread that made it.
class ClipServer {
public:
    ClipServer();
    ~ClipServer();

    void add(const QString& name, const QByteArray& bytes, const QByteArray& contentType);
    // Adds a file from disk under its file name; false when unreadable.
    bool addFile(const QString& path, const QByteArray& contentType);
    QString url(const QString& name) const;
    int requestCount() const { return m_requests; }

private:
    struct Served {
        QByteArray bytes;
        QByteArray contentType;
    };
    void answer(class QTcpSocket* socket);

    QTcpServer m_server;
    QHash<QString, Served> m_files;
    int m_requests = 0;
};
