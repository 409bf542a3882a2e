#pragma once

// Movies and helpers shared by the movie benchmarks: clips made with
// GStreamer, the process's peak memory, and a tiny loopback file server.

#include <gst/gst.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <benchmark/benchmark.h>

#include <functional>
#include <optional>
#include <malloc.h>
#include <sys/resource.h>

namespace BenchMovies {

// Runs a launch description to its end; false when it fails.
inline bool runPipeline(const QString& description) {
    gst_init(nullptr, nullptr);
    GError* error = nullptr;
    GstElement* pipeline = gst_parse_launch(description.toUtf8().constData(), &error);
    g_clear_error(&error);
    if (!pipeline) return false;
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    GstBus* bus = gst_element_get_bus(pipeline);
    GstMessage* message =
        gst_bus_timed_pop_filtered(bus, 300 * GST_SECOND, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    const bool ended = message && GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS;
    if (message) gst_message_unref(message);
    gst_object_unref(bus);
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    return ended;
}

// A moving 1080p picture with sound, `seconds` long at 30 frames a second,
// H.264 at a camera's bit rate and AAC.
inline bool makeRecording(const QString& path, int seconds) {
    return runPipeline(QStringLiteral("videotestsrc num-buffers=%1 pattern=smpte horizontal-speed=6 ! "
                                      "video/x-raw,width=1920,height=1080,framerate=30/1 ! videoconvert ! "
                                      "video/x-raw,format=I420 ! x264enc speed-preset=ultrafast bitrate=20000 "
                                      "bframes=0 ! mp4mux name=mux ! filesink location=\"%2\" "
                                      "audiotestsrc num-buffers=%3 samplesperbuffer=1024 ! "
                                      "audio/x-raw,rate=44100,channels=2 ! audioconvert ! avenc_aac ! mux.")
                           .arg(seconds * 30)
                           .arg(path)
                           .arg(seconds * 44100 / 1024));
}

// A sound-only AAC file of about `seconds`.
inline bool makeSoundtrack(const QString& path, int seconds) {
    return runPipeline(QStringLiteral("audiotestsrc num-buffers=%1 samplesperbuffer=1024 wave=ticks ! "
                                      "audio/x-raw,rate=44100,channels=2 ! audioconvert ! avenc_aac ! mp4mux ! "
                                      "filesink location=\"%2\"")
                           .arg(seconds * 44100 / 1024)
                           .arg(path));
}

// The most memory the process has held since the last
// resetPeakResident() (or its start), in MB.
inline double peakResidentMegabytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// What the process holds now, in MB.
inline double residentMegabytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// Starts the peak over from what the process holds now, so that making the
// clips (a 1080p encoder of its own) does not count. What that encoder freed
// goes back to the system first: the C library would keep it in the heaps of
// its threads, and it would count all the same.
inline void resetPeakResident() {
    malloc_trim(0);
    QFile references(QStringLiteral("/proc/self/clear_refs"));
    if (references.open(QIODevice::WriteOnly)) references.write("5");
}

// Runs the event loop until `done()` holds.
inline void spinUntil(const std::function<bool()>& done) {
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done()) loop.quit();
    });
    check.start(5);
    if (!done()) loop.exec();
}

// One run of a movie encoder that completes on the GUI thread: `start`
// begins it with the completion to call; the wall time until that call is
// the benchmark's iteration time.
struct TimedRun {
    std::optional<QUrl> url;
    double seconds = 0;
};

inline TimedRun timeMovieRun(benchmark::State& state,
                             const std::function<void(std::function<void(std::optional<QUrl>)>)>& start) {
    TimedRun run;
    bool done = false;
    QElapsedTimer timer;
    timer.start();
    start([&](std::optional<QUrl> url) {
        run.url = std::move(url);
        done = true;
    });
    spinUntil([&] { return done; });
    run.seconds = double(timer.nsecsElapsed()) / 1e9;
    state.SetIterationTime(run.seconds);
    return run;
}

// Answers GET <path> with the bytes registered for it, on loopback.
class FileServer : public QObject {
public:
    FileServer() {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                socket->setParent(this);
                QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
                    m_requests[socket] += socket->readAll();
                    const QByteArray& request = m_requests[socket];
                    if (!request.contains("\r\n\r\n")) return;
                    const QByteArray path = request.split(' ').value(1);
                    const QByteArray body = m_files.value(path);
                    socket->write("HTTP/1.1 " + QByteArray(body.isEmpty() ? "404 Not Found" : "200 OK") +
                                  "\r\nContent-Length: " + QByteArray::number(body.size()) +
                                  "\r\nConnection: close\r\n\r\n" + body);
                    socket->disconnectFromHost();
                });
            }
        });
    }
    QString serve(const QByteArray& path, const QString& file) {
        QFile contents(file);
        contents.open(QIODevice::ReadOnly);
        m_files.insert(path, contents.readAll());
        return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()) + QString::fromLatin1(path);
    }

private:
    QTcpServer m_server;
    QHash<QByteArray, QByteArray> m_files;
    QHash<QTcpSocket*, QByteArray> m_requests;
};

}  // namespace BenchMovies
