#include "TestClips.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpSocket>

#include <cstdio>

namespace TestClips {

namespace {

bool runGstLaunch(const QStringList& pipeline) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("gst-launch-1.0"), QStringList{QStringLiteral("-q")} + pipeline);
    const bool finished = process.waitForFinished(120000);
    if (finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0) return true;
    std::fprintf(stderr, "gst-launch-1.0 failed: %s\n", process.readAll().constData());
    return false;
}

QStringList words(const QString& text) { return text.split(QLatin1Char(' '), Qt::SkipEmptyParts); }

}  // namespace

bool makeVideo(const QString& path, const VideoSpec& spec) {
    const int frames = qMax(1, int(spec.seconds * spec.framesPerSecond));
    QStringList pipeline = words(QStringLiteral(
        "videotestsrc num-buffers=%1 pattern=%2 ! video/x-raw,format=I420,width=%3,height=%4,framerate=%5/1 "
        "! x264enc key-int-max=%5 speed-preset=ultrafast ! h264parse ! queue ! mp4mux name=mux faststart=true "
        "! filesink")
                                   .arg(frames)
                                   .arg(spec.pattern)
                                   .arg(spec.size.width())
                                   .arg(spec.size.height())
                                   .arg(spec.framesPerSecond));
    pipeline += QStringLiteral("location=") + path;
    if (spec.withAudio) {
        const int audioBuffers = qMax(1, int(spec.seconds * 44100 / 1024));
        pipeline += words(QStringLiteral("audiotestsrc num-buffers=%1 samplesperbuffer=1024 wave=sine freq=330 "
                                         "volume=0.2 ! audio/x-raw,rate=44100,channels=2 ! audioconvert ! avenc_aac "
                                         "! aacparse ! queue ! mux.")
                              .arg(audioBuffers));
    }
    return runGstLaunch(pipeline);
}

bool makeSeeThroughVideo(const QString& path, QSize size, int frames) {
    QStringList pipeline = words(QStringLiteral("videotestsrc pattern=ball num-buffers=%1 background-color=0x00000000 "
                                                "! video/x-raw,format=RGBA,width=%2,height=%3,framerate=30/1 "
                                                "! pngenc snapshot=false ! qtmux ! filesink")
                                     .arg(qMax(1, frames))
                                     .arg(size.width())
                                     .arg(size.height()));
    pipeline += QStringLiteral("location=") + path;
    return runGstLaunch(pipeline);
}

bool makeAudio(const QString& path, double seconds) {
    const int buffers = qMax(1, int(seconds * 44100 / 1024));
    QStringList pipeline = words(QStringLiteral("audiotestsrc num-buffers=%1 samplesperbuffer=1024 wave=sine freq=440 "
                                                "volume=0.2 ! audio/x-raw,rate=44100,channels=2 ! audioconvert "
                                                "! avenc_aac ! aacparse ! mp4mux faststart=true")
                                     .arg(buffers));
    pipeline += {QStringLiteral("!"), QStringLiteral("filesink"), QStringLiteral("location=") + path};
    return runGstLaunch(pipeline);
}

}  // namespace TestClips

ClipServer::ClipServer() {
    m_server.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            socket->setParent(&m_server);
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

ClipServer::~ClipServer() = default;

void ClipServer::add(const QString& name, const QByteArray& bytes, const QByteArray& contentType) {
    m_files.insert(name, Served{bytes, contentType});
}

bool ClipServer::addFile(const QString& path, const QByteArray& contentType) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    add(QFileInfo(path).fileName(), file.readAll(), contentType);
    return true;
}

QString ClipServer::url(const QString& name) const {
    return QStringLiteral("http://127.0.0.1:%1/%2").arg(m_server.serverPort()).arg(name);
}

void ClipServer::answer(QTcpSocket* socket) {
    QByteArray buffered = socket->property("pending").toByteArray() + socket->readAll();
    const qsizetype headEnd = buffered.indexOf("\r\n\r\n");
    if (headEnd < 0) {
        socket->setProperty("pending", buffered);
        return;
    }
    socket->setProperty("pending", buffered.mid(headEnd + 4));
    ++m_requests;
    const QList<QByteArray> lines = buffered.left(headEnd).split('\n');
    const QList<QByteArray> first = lines.first().trimmed().split(' ');
    const QString name = QString::fromUtf8(first.value(1)).mid(1);
    QByteArray range;
    for (const QByteArray& line : lines)
        if (line.toLower().startsWith("range:")) range = line.mid(6).trimmed();

    const auto found = m_files.constFind(name);
    QByteArray head;
    QByteArray body;
    if (found == m_files.constEnd() || (first.value(0) != "GET" && first.value(0) != "HEAD")) {
        head = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n";
    } else {
        const QByteArray& bytes = found->bytes;
        static const QRegularExpression rangeForm(QStringLiteral("^bytes=(\\d*)-(\\d*)$"));
        const QRegularExpressionMatch match = rangeForm.match(QString::fromLatin1(range));
        qint64 from = 0;
        qint64 to = bytes.size() - 1;
        if (match.hasMatch() && !match.captured(1).isEmpty()) {
            from = match.captured(1).toLongLong();
            if (!match.captured(2).isEmpty()) to = qMin(to, match.captured(2).toLongLong());
        }
        if (match.hasMatch() && from < bytes.size() && from <= to) {
            body = bytes.mid(from, to - from + 1);
            head = "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes " + QByteArray::number(from) + "-" +
                   QByteArray::number(to) + "/" + QByteArray::number(bytes.size()) + "\r\n";
        } else if (match.hasMatch()) {
            head = "HTTP/1.1 416 Range Not Satisfiable\r\nContent-Range: bytes */" + QByteArray::number(bytes.size()) +
                   "\r\n";
        } else {
            body = bytes;
            head = "HTTP/1.1 200 OK\r\n";
        }
        head += "Content-Type: " + found->contentType + "\r\nAccept-Ranges: bytes\r\nContent-Length: " +
                QByteArray::number(body.size()) + "\r\n";
        if (first.value(0) == "HEAD") body.clear();
    }
    socket->write(head + "Connection: keep-alive\r\n\r\n" + body);
}
