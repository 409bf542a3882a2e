// Video thumbnails on bad sources: the grabber gives no frame for an answer
// that is not a video, a missing file or a download that never ends, and
// the tile's model then keeps its placeholder. A served clip is the control.

#include "ScriptedHttpPeer.h"
#include "TestClips.h"
#include "WaitUntil.h"

#include "Platform/FirstFrameGrabber.h"
#include "UI/RemoteVideoThumbnailModel.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtConcurrent/QtConcurrentRun>
#include <gtest/gtest.h>

#include <chrono>

#include <sys/resource.h>

using namespace std::chrono_literals;

namespace {

quint32 crc32(const QByteArray& bytes) {
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= quint8(c);
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

QByteArray bigEndian(quint32 value) {
    const char bytes[] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
    return QByteArray(bytes, 4);
}

QByteArray pngChunk(const QByteArray& type, const QByteArray& data) {
    return bigEndian(quint32(data.size())) + type + data + bigEndian(crc32(type + data));
}

// A small file that declares a 20000 × 20000 grey picture (1.6 GB once
// converted to 32-bit pixels) and holds its first rows only.
QByteArray hugePNG() {
    constexpr quint32 side = 20000;
    QByteArray header = bigEndian(side) + bigEndian(side);
    header += QByteArray("\x01\x00\x00\x00\x00", 5);   // 1 bit grey, no interlace
    const QByteArray rows(64 * (1 + side / 8), '\0');
    const QByteArray zlib = qCompress(rows).mid(4);   // without Qt's length prefix
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) + pngChunk("IDAT", zlib) +
           pngChunk("IEND", {});
}

QByteArray& clipBytes() {
    static QByteArray bytes = [] {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("clip.mp4"));
        TestClips::VideoSpec spec;
        spec.seconds = 1;
        spec.size = QSize(320, 240);
        if (!TestClips::makeVideo(path, spec)) return QByteArray();
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    return bytes;
}

// Serves each path its scripted answer.
ScriptedHttpPeer::Answer serve(const ScriptedHttpPeer::Request& request) {
    if (request.target == "/clip.mp4") return ScriptedHttpPeer::reply(200, clipBytes(), "video/mp4");
    if (request.target == "/page.mp4") return ScriptedHttpPeer::reply(200, "<html><body>Not here</body></html>", "text/html");
    if (request.target == "/huge.png") return ScriptedHttpPeer::reply(200, hugePNG(), "image/png");
    if (request.target == "/endless.mp4") {
        // The head of a clip, then the connection stays open and silent.
        return {ScriptedHttpPeer::Action::keep,
                "HTTP/1.1 200 OK\r\nContent-Type: video/mp4\r\n\r\n" + clipBytes().left(256)};
    }
    return ScriptedHttpPeer::reply(404, "<html>missing</html>", "text/html");
}

// The process's peak resident memory so far, in MiB.
long peakMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// The grab runs on a worker while this thread serves the peer.
std::optional<QImage> grabWhileServing(const QUrl& url, std::chrono::milliseconds limit) {
    QFuture<std::optional<QImage>> grab = QtConcurrent::run([url, limit] { return FirstFrameGrabber::grab(url, limit); });
    if (!waitUntil([&] { return grab.isFinished(); }, 120000)) return std::nullopt;
    return grab.result();
}

}  // namespace

TEST(VideoThumbnail, OnlyARealVideoGivesAFrame) {
    ASSERT_FALSE(clipBytes().isEmpty());
    ScriptedHttpPeer peer(serve);
    QTemporaryDir folder;
    const struct {
        const char* what;
        QUrl url;
        bool frame;
    } cases[] = {
        {"a served clip", QUrl(peer.origin() + "/clip.mp4"), true},
        {"a 404 page", QUrl(peer.origin() + "/gone.mp4"), false},
        {"an HTML page named .mp4", QUrl(peer.origin() + "/page.mp4"), false},
        {"a download that never ends", QUrl(peer.origin() + "/endless.mp4"), false},
        {"a huge PNG", QUrl(peer.origin() + "/huge.png"), false},
        {"a file that is not there", QUrl::fromLocalFile(folder.filePath("none.mp4")), false},
    };
    for (const auto& c : cases) {
        // A short limit: without it the endless download would hold the grab for 20 s.
        const long peakBefore = peakMiB();
        const std::optional<QImage> frame = grabWhileServing(c.url, 2000ms);
        EXPECT_EQ(frame.has_value(), c.frame) << c.what;
        // No source is turned into gigabytes of pixels on its way to failing.
        EXPECT_LT(peakMiB() - peakBefore, 512) << c.what;
        if (frame) EXPECT_EQ(frame->size(), QSize(320, 240)) << c.what;
    }
}

TEST(VideoThumbnail, TheTileKeepsItsPlaceholderWhenTheGrabFails) {
    ASSERT_FALSE(clipBytes().isEmpty());
    ScriptedHttpPeer peer(serve);
    const struct {
        const char* path;
        bool image;
    } cases[] = {{"/clip.mp4", true}, {"/gone.mp4", false}, {"/endless.mp4", false}, {"/huge.png", false}};
    for (const auto& c : cases) {
        RemoteVideoThumbnailModel model;
        model.setGrabLimit(2000ms);
        int grabbingChanges = 0;
        QObject::connect(&model, &RemoteVideoThumbnailModel::grabbingChanged, [&] { ++grabbingChanges; });
        model.setUrl(QUrl(peer.origin() + c.path));
        ASSERT_TRUE(model.isGrabbing()) << c.path;
        ASSERT_TRUE(waitUntil([&] { return !model.isGrabbing(); }, 120000)) << c.path;
        EXPECT_EQ(grabbingChanges, 2) << c.path;
        EXPECT_EQ(model.hasImage(), c.image) << c.path;
        EXPECT_EQ(model.imageValue().isValid(), c.image) << c.path;
    }
}
