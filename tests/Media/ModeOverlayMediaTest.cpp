// Mode overlays laid over GIF frames and over recorded movies, with movies
// made by GStreamer, served over loopback and read back with MovieProbe.

#include "Media/ModeOverlayCompositor.h"
#include "Platform/MovieReader.h"
#include "Platform/MovieTrackHeader.h"

#include "AwaitTask.h"
#include "Fixtures.h"
#include "MovieProbe.h"
#include "MovieRunFixture.h"
#include "TestClips.h"

#include <QFileInfo>
#include <QPainter>

#include <cstring>

namespace mode_overlay_media_test {

// Each frame is an image of its own with its own cache key, so the tests that compare keys would
// notice frames being swapped as well as copied.
QList<QImage> greyFrames(int count, QSize size) {
    QList<QImage> frames;
    for (int i = 0; i < count; ++i) {
        QImage frame(size, QImage::Format_RGB32);
        frame.fill(QColor(40, 40, 40));
        frames << frame;
    }
    return frames;
}

// Opaque red on the left half, see-through on the right.
QImage halfRed(QSize size) {
    // With an odd width the middle column stays see-through. Opaque red is the same premultiplied
    // or straight, so it can be set directly.
    QImage still(size, QImage::Format_ARGB32_Premultiplied);
    still.fill(Qt::transparent);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width() / 2; ++x) still.setPixel(x, y, qRgb(255, 0, 0));
    return still;
}

// The margins leave room for the colour shifts of video encoding, since this is also used on
// frames decoded from written movies.
bool reddish(QRgb pixel) { return qRed(pixel) > 200 && qGreen(pixel) < 60 && qBlue(pixel) < 60; }

// Adds a local HTTP server to the movie fixture, because animated overlays are given by address
// and downloaded. Recordings, in contrast, are passed as local files.
class ModeOverlayMediaTest : public MovieRunFixture {
protected:
    // Makes a clip, serves it under its own file name and returns its address. A function that
    // returns a value cannot use ASSERT, so a failure to serve is recorded and the test runs on.
    QString overlayMovie(const QString& name, int frames, int framesPerSecond) {
        const QString path = clip(name, {.frames = frames, .size = {160, 120}, .framesPerSecond = framesPerSecond});
        EXPECT_TRUE(host.addFile(path, "video/mp4"));
        return host.url(name);
    }
    // Reads from each drawn frame which picture of the overlay movie it shows. The band pattern
    // repeats after 12 pictures, so picture 12 reads as 0 and 13 as 1.
    static QList<int> bands(const QList<QImage>& frames) {
        QList<int> out;
        for (const QImage& frame : frames) out << TestMovies::frameIndex(frame);
        return out;
    }

    // A member of the fixture, so each test has its own server and no files served by another.
    ClipServer host;
};

TEST_F(ModeOverlayMediaTest, AStillIsStretchedOverEveryFrame) {
    QList<QImage> frames = greyFrames(3, QSize(40, 20));
    frames[1] = QImage(2160, 2160, QImage::Format_ARGB32);
    frames[1].fill(Qt::blue);
    frames[1].setDevicePixelRatio(2);
    // The null frame goes in at index 2 and pushes the last grey frame to index 3. It must come
    // back null in the same place, so that results still line up with the input.
    frames.insert(2, QImage());
    const QList<QImage> drawn = ModeOverlayCompositor::apply(halfRed(QSize(10, 10)), frames);
    ASSERT_EQ(drawn.size(), 4);
    EXPECT_EQ(drawn[0].size(), QSize(40, 20));
    // The 10 x 10 still is stretched to 40 x 20, so red covers columns 0 to 19: column 5 is red,
    // and column 35 shows the grey 40, which is 0x28. The mask drops the alpha byte.
    EXPECT_TRUE(reddish(drawn[0].pixel(5, 10)));
    EXPECT_EQ(drawn[0].pixel(35, 10) & 0xFFFFFF, 0x282828u);
    EXPECT_EQ(drawn[1].size(), QSize(2160, 2160));
    // The frame went in with a ratio of 2, which would make its logical size 1080 x 1080. The
    // result is measured in plain pixels.
    EXPECT_EQ(drawn[1].devicePixelRatio(), 1.0);
    EXPECT_EQ(drawn[1].deviceIndependentSize(), QSizeF(2160, 2160));
    EXPECT_TRUE(reddish(drawn[1].pixel(100, 2000)));
    EXPECT_EQ(drawn[1].pixel(2100, 100) & 0xFFFFFF, 0x0000FFu);
    EXPECT_TRUE(drawn[2].isNull());
    // The caller's frames are left as they were.
    EXPECT_EQ(frames[0].pixel(5, 10) & 0xFFFFFF, 0x282828u);

    const QList<QImage> unchanged = ModeOverlayCompositor::apply(QImage(), frames);
    ASSERT_EQ(unchanged.size(), frames.size());
    // Without an overlay the very same images come back, sharing their pixels with the input. This
    // holds for the null frame too, as null images have equal keys.
    for (qsizetype i = 0; i < frames.size(); ++i) EXPECT_EQ(unchanged[i].cacheKey(), frames[i].cacheKey());
    EXPECT_TRUE(ModeOverlayCompositor::apply(halfRed(QSize(4, 4)), {}).isEmpty());
}

TEST_F(ModeOverlayMediaTest, OnePassOfTheMovieIsSpreadOverTheFrames) {
    // 15 frames at 10 per second: 1.5 s, so frame i of 10 gets the picture at
    // 0, 0.15, 0.3 … 1.35 s (bands 0, 1, 3, 4, 6, 7, 9, 10, 12 → 0, 13 → 1).
    const QString longMovie = overlayMovie("long.mp4", 15, 10);
    // The step is the movie's length divided by the number of frames, 0.15 s, or 1.5 pictures.
    // Frame 5 falls at 7.5 pictures and gets picture 7, as the position is rounded down.
    const QList<QImage> drawn = awaitTask(ModeOverlayCompositor::applyAnimated(longMovie, greyFrames(10, {80, 60})));
    EXPECT_EQ(bands(drawn), QList<int>({0, 1, 3, 4, 6, 7, 9, 10, 0, 1}));
    for (const QImage& frame : drawn) EXPECT_EQ(frame.size(), QSize(80, 60));

    // A three-frame movie (0.3 s) over ten frames: each picture stands for
    // several frames.
    const QString shortMovie = overlayMovie("short.mp4", 3, 10);
    // Here the step is 0.03 s, or 0.3 pictures: frames 0 to 3 reach at most 0.9 and show picture
    // 0, frame 4 reaches 1.2 and shows picture 1, and frame 7 reaches 2.1 and shows picture 2.
    EXPECT_EQ(bands(awaitTask(ModeOverlayCompositor::applyAnimated(shortMovie, greyFrames(10, {80, 60})))),
              QList<int>({0, 0, 0, 0, 1, 1, 1, 2, 2, 2}));

    // An address without an extension works as well (saved as .mp4).
    QFile movie(source("long.mp4"));
    ASSERT_TRUE(movie.open(QIODevice::ReadOnly));
    host.add("sparkles", movie.readAll(), "video/mp4");
    // Two frames over 1.5 s fall at 0 and 0.75 s, which are pictures 0 and 7.
    EXPECT_EQ(bands(awaitTask(ModeOverlayCompositor::applyAnimated(host.url("sparkles"), greyFrames(2, {80, 60})))),
              QList<int>({0, 7}));
    // The downloaded movies are gone.
    EXPECT_TRUE(temporaryFiles().isEmpty()) << temporaryFiles().join(' ').toStdString();
}

// A frame with a different colour at every pixel and, for formats with alpha,
// see-through parts, so any blending shows.
QImage patternFrame(QSize size, QImage::Format format) {
    // The left third has alpha 0 and the rest 90 to 249, so no pixel is fully opaque before the
    // conversion. Formats without alpha lose these values and keep the colours.
    QImage frame(size, QImage::Format_ARGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            frame.setPixel(x, y, qRgba(x * 7 % 256, y * 5 % 256, (x + y) % 256, x < size.width() / 3 ? 0 : 90 + y % 160));
    return frame.convertToFormat(format);
}

// Compares four bytes per pixel, so both images must be in a 32-bit format. Padding after the last
// pixel of a row is left out, as its content is not part of the picture.
bool sameBytes(const QImage& a, const QImage& b) {
    if (a.size() != b.size() || a.format() != b.format()) return false;
    for (int y = 0; y < a.height(); ++y)
        if (std::memcmp(a.constScanLine(y), b.constScanLine(y), size_t(a.width()) * 4) != 0) return false;
    return true;
}

TEST_F(ModeOverlayMediaTest, AFrameGetsTheMoviesFirstPictureDrawnOverItByteForByte) {
    // The same as a painter drawing the movie's first picture, stretched to
    // the frame, over the frame: for an opaque movie and a see-through one,
    // over frames of each kind the compositor is handed.
    const QString opaque = clip("opaque.mp4", {.frames = 6, .size = {160, 120}, .framesPerSecond = 30});
    const QString seeThrough = source("see-through.mov");
    ASSERT_TRUE(TestClips::makeSeeThroughVideo(seeThrough, QSize(160, 120), 6));
    ASSERT_TRUE(host.addFile(opaque, "video/mp4"));
    ASSERT_TRUE(host.addFile(seeThrough, "video/quicktime"));
    struct Case {
        QSize size;
        QImage::Format format;
        QImage::Format drawnFormat;   // what the compositor draws into
    };
    // The first case matches the movie's size and needs no scaling, the others shrink or stretch
    // it, and 97 x 200 also changes its proportions. The last two frames must be converted before
    // drawing: straight alpha to premultiplied, and 24-bit to RGB32.
    const Case cases[] = {
        {{160, 120}, QImage::Format_RGB32, QImage::Format_RGB32},
        {{203, 151}, QImage::Format_RGB32, QImage::Format_RGB32},
        {{80, 60}, QImage::Format_ARGB32_Premultiplied, QImage::Format_ARGB32_Premultiplied},
        {{203, 151}, QImage::Format_ARGB32, QImage::Format_ARGB32_Premultiplied},
        {{97, 200}, QImage::Format_RGB888, QImage::Format_RGB32},
    };
    for (const QString& movie : {opaque, seeThrough}) {
        MovieReader reader(movie, {});
        ASSERT_TRUE(reader.startReading());
        // The first picture is fetched once and then rendered anew at each case's size.
        const std::optional<MovieReader::PendingFrame> first = reader.nextPendingFrame();
        ASSERT_TRUE(first);
        for (const Case& c : cases) {
            SCOPED_TRACE(QStringLiteral("%1 %2x%3 format %4")
                             .arg(QFileInfo(movie).fileName())
                             .arg(c.size.width())
                             .arg(c.size.height())
                             .arg(int(c.format))
                             .toStdString());
            const QImage frame = patternFrame(c.size, c.format);
            QImage expected = frame.convertToFormat(c.drawnFormat);
            // The painter is a temporary that is destroyed at the end of this statement, so the
            // drawing is finished before expected is compared.
            QPainter(&expected).drawImage(0, 0, reader.picture(*first, c.size).image(QImage::Format_ARGB32));
            // With a single frame the only position asked for is 0 s, so the result must hold the
            // movie's first picture, the one drawn into expected.
            const QList<QImage> drawn =
                awaitTask(ModeOverlayCompositor::applyAnimated(host.url(QFileInfo(movie).fileName()), {frame}));
            ASSERT_EQ(drawn.size(), 1);
            EXPECT_TRUE(sameBytes(drawn[0], expected));
        }
    }
    EXPECT_TRUE(temporaryFiles().isEmpty()) << temporaryFiles().join(' ').toStdString();
}

TEST_F(ModeOverlayMediaTest, AnOverlayThatIsNoMovieLeavesTheFramesUnchanged) {
    host.add("page.mp4", "<html><body>Sign in</body></html>", "text/html");
    const QList<QImage> frames = greyFrames(4, {32, 32});
    // The cases fail at different stages: a web page under a movie's name, a file the server does
    // not have, an address that is not HTTP, a port that refuses, text that is no address, and an
    // empty string. Each must give back the caller's own images.
    const QString cases[] = {host.url("page.mp4"), host.url("missing.mov"), QStringLiteral("file:///etc/hostname"),
                             QStringLiteral("http://127.0.0.1:1/refused.mp4"), QStringLiteral("::not a url::"),
                             QString()};
    for (const QString& url : cases) {
        SCOPED_TRACE(url.toStdString());
        const QList<QImage> back = awaitTask(ModeOverlayCompositor::applyAnimated(url, frames));
        ASSERT_EQ(back.size(), frames.size());
        for (qsizetype i = 0; i < frames.size(); ++i) EXPECT_EQ(back[i].cacheKey(), frames[i].cacheKey());
    }
    EXPECT_TRUE(awaitTask(ModeOverlayCompositor::applyAnimated(host.url("page.mp4"), {})).isEmpty());
    EXPECT_TRUE(temporaryFiles().isEmpty()) << temporaryFiles().join(' ').toStdString();
}

TEST_F(ModeOverlayMediaTest, AStillOverAPortraitRecordingIsWrittenUpright) {
    // Stored 1920 x 1080, shown a quarter turn clockwise: 1080 x 1920.
    const QString recording = clip("portrait.mp4", {.frames = 6, .size = {1920, 1080}, .audioFrames = 10});
    // The matrix maps a stored point (x, y) to (1080 - y, x): the top left corner goes to (1080,
    // 0), the top right of the upright picture. The shift by 1080 keeps the turned picture at
    // positive coordinates.
    ASSERT_TRUE(MovieTrackHeader::setVideoMatrix(recording, QTransform(0, 1, -1, 0, 1080, 0)));
    EXPECT_EQ(awaitTask(ModeOverlayCompositor::orientedSize(QUrl::fromLocalFile(recording))), QSizeF(1080, 1920));

    auto completions = std::make_shared<Completions>();
    ModeOverlayCompositor::apply(halfRed(QSize(30, 10)), QUrl::fromLocalFile(recording), recorder(completions));
    awaitCompletion(completions);
    ASSERT_TRUE(completions->url);
    const QFileInfo output(completions->url->toLocalFile());
    // The name is made of a prefix and an upper-case UUID, so outputs written to the same folder
    // do not collide.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^overlay-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-"
                                                  "[0-9A-F]{12}\\.mp4$"))
                    .match(output.fileName())
                    .hasMatch())
        << output.fileName().toStdString();
    EXPECT_EQ(output.absolutePath(), QDir(temporaryFolder()).absolutePath());
    const MovieProbe probe = MovieProbe::decode(output.filePath());
    ASSERT_TRUE(probe.decoded) << probe.error.toStdString();
    // The turn is applied to the written picture, so the decoded frame is itself 1080 x 1920. The
    // still's red therefore ends at column 540 of the upright width.
    EXPECT_EQ(probe.frameSize, QSize(1080, 1920));
    EXPECT_EQ(probe.videoFrames, 6);
    EXPECT_GT(probe.audioSeconds, 0.2);
    // The still covers the left half of the upright picture; the right half
    // shows the recording (grey with its white band).
    EXPECT_TRUE(reddish(probe.firstFrame.pixel(100, 960)));
    EXPECT_FALSE(reddish(probe.firstFrame.pixel(900, 1700)));
    // The output is the only temporary file left: it now belongs to the caller, while working
    // files must have been removed.
    EXPECT_EQ(temporaryFiles(), QStringList({output.fileName()}));
}

TEST_F(ModeOverlayMediaTest, AStillOverAMovieFailsOnceForAnythingButAMovie) {
    const QString sound = source("tone.m4a");
    ASSERT_TRUE(TestMovies::makeSound(sound, 0.5, "m4a"));
    // A real media file with sound but no picture, a path where nothing exists, and text under a
    // movie's name.
    const QString cases[] = {sound, source("missing.mp4"), textFile("notes.mp4", "not a movie")};
    for (const QString& path : cases) {
        SCOPED_TRACE(path.toStdString());
        auto completions = std::make_shared<Completions>();
        ModeOverlayCompositor::apply(halfRed(QSize(4, 4)), QUrl::fromLocalFile(path), recorder(completions));
        awaitCompletion(completions);
        EXPECT_FALSE(completions->url);
        EXPECT_FALSE(awaitTask(ModeOverlayCompositor::orientedSize(QUrl::fromLocalFile(path))));
    }
    // A still without pixels fails at once.
    int calls = 0;
    // Nothing is awaited here: the completion has to run before apply returns, or calls would
    // still be 0 at the check below.
    ModeOverlayCompositor::apply(QImage(), QUrl::fromLocalFile(sound), [&calls](std::optional<QUrl> url) {
        ++calls;
        EXPECT_FALSE(url);
    });
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(temporaryFiles().isEmpty()) << temporaryFiles().join(' ').toStdString();
}

TEST_F(ModeOverlayMediaTest, AnAnimatedOverlayOnAMovieGoesThroughTheSlowMotionPipelineUpright) {
    const QString recording = clip("portrait.mp4", {.frames = 8, .size = {320, 240}});
    ASSERT_TRUE(MovieTrackHeader::setVideoMatrix(recording, QTransform(0, 1, -1, 0, 240, 0)));
    const QString movie = overlayMovie("loop.mp4", 4, 10);
    // Runs the same recording with and without the still, so the red can be put down to the still
    // and not to the overlay movie.
    for (const bool withStill : {true, false}) {
        SCOPED_TRACE(withStill);
        auto completions = std::make_shared<Completions>();
        ModeOverlayCompositor::applyAnimated(movie, withStill ? std::optional<QImage>(halfRed({8, 8})) : std::nullopt,
                                             QUrl::fromLocalFile(recording), 2, recorder(completions));
        awaitCompletion(completions);
        ASSERT_TRUE(completions->url);
        const MovieProbe probe = MovieProbe::decode(completions->url->toLocalFile());
        ASSERT_TRUE(probe.decoded) << probe.error.toStdString();
        EXPECT_EQ(probe.frameSize, QSize(240, 320));
        // In the upright 240 x 320 frame the still's red covers columns 0 to 119, so column 20 is
        // red exactly when a still was given.
        EXPECT_EQ(reddish(probe.firstFrame.pixel(20, 250)), withStill);
    }
    // No movie: nothing, once.
    auto completions = std::make_shared<Completions>();
    ModeOverlayCompositor::applyAnimated(movie, std::nullopt, QUrl::fromLocalFile(source("none.mp4")), 2,
                                         recorder(completions));
    awaitCompletion(completions);
    EXPECT_FALSE(completions->url);
}

TEST(ModeOverlayPng, PngDataKeepsThePicture) {
    const QImage still = halfRed(QSize(6, 4));
    const std::optional<QByteArray> png = ModeOverlayCompositor::pngDataRepresentation(still);
    ASSERT_TRUE(png);
    // PNG stores straight alpha, so the picture is converted back before comparing, as image
    // equality also looks at the format. The still has only alpha 0 and 255, which survive the
    // round trip without rounding.
    const QImage back = QImage::fromData(*png, "PNG").convertToFormat(QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(back, still);
    EXPECT_FALSE(ModeOverlayCompositor::pngDataRepresentation(QImage()));
}

}  // namespace mode_overlay_media_test
