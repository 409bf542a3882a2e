/*
 * Runs the slow-motion processor on clips made on the spot and judges each result by decoding the
 * movie, by the log lines and by what is left in the temporary folder. Overlays, sound and broken
 * assets come from a scripted HTTP peer that answers from a table, while the intro and outro of
 * one test go through a running service. Frames carry an index and a red corner in their picture,
 * so order, turning and cropping can be read back after encoding. The finished-file check allows a
 * single file in the folder, so earlier outputs must be removed before it is used again.
 */
#include "Media/MovieDownload.h"
#include "Media/SlowMo360Processor.h"
#include "Platform/MovieTrackHeader.h"

#include "AwaitTask.h"
#include "BoothServiceProcess.h"
#include "MovieProbe.h"
#include "MovieRunFixture.h"
#include "ScriptedHttpPeer.h"
#include "SlowMo360TestAccess.h"

#include <QBuffer>
#include <QPainter>
#include <QUuid>

#include <cmath>
#include <limits>

namespace {

// Only upper-case digits match, while QUuid writes lower-case ones, so names have to be converted
// when they are made. There are no anchors here; each user adds its own around the prefix and
// suffix.
const QString slowMoUuid = QStringLiteral("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}");

class SlowMo360ProcessorTest : public MovieRunFixture {
protected:
    // Files served by a scripted peer, by path.
    QHash<QByteArray, std::pair<QByteArray, QByteArray>> served;
    // The table is read when a request arrives, so tests can add files after the peer has started.
    // It is declared before the peer because members are destroyed in reverse order, and the
    // handler must not outlive what it reads.
    ScriptedHttpPeer peer{[this](const ScriptedHttpPeer::Request& request) {
        // The key is the whole request target, query included: "/track.m4a?x=1" is found only
        // under that full text.
        const auto file = served.constFind(request.target);
        if (file == served.cend())
            return ScriptedHttpPeer::reply(404, "<!DOCTYPE html><html><body>Not Found</body></html>", "text/html");
        return ScriptedHttpPeer::reply(200, file->first, file->second);
    }};

    // The contents are read into memory at the call, so later changes to the file do not reach the
    // peer. The returned address can go straight into the options.
    QString serve(const QByteArray& target, const QString& file, const QByteArray& type) {
        QFile contents(file);
        // ASSERT macros return without a value and so cannot be used in a function that returns
        // one; EXPECT records the failure and goes on.
        EXPECT_TRUE(contents.open(QIODevice::ReadOnly));
        served.insert(target, {contents.readAll(), type});
        return peer.origin() + QString::fromLatin1(target);
    }

    static SlowMo360Processor::Options sized(int width, int height) {
        SlowMo360Processor::Options options;
        options.outputWidth = width;
        options.outputHeight = height;
        // Two megabits a second shows up in the stream as 2000 kbit/s, which the quality test
        // relies on for its timeline cases.
        options.qualityMbps = 2;
        return options;
    }

    // Starts a run and waits for it to complete, so a test can look at files and log lines
    // straight afterwards. The record is shared between the callback and the caller. Outputs are
    // not removed here; that is left to each test.
    std::shared_ptr<Completions> process(const QString& path, const SlowMo360Processor::Options& options) {
        auto completions = std::make_shared<Completions>();
        SlowMo360Processor::process(QUrl::fromLocalFile(path), options, recorder(completions));
        EXPECT_EQ(completions->count, 0);   // never inside the call
        awaitCompletion(completions);
        return completions;
    }

    // The finished file, checked to be the only one left.
    QString finished(const std::shared_ptr<Completions>& done) {
        EXPECT_TRUE(done->url);
        // The expectation above does not stop the function, so this return keeps the empty
        // optional from being dereferenced below.
        if (!done->url) return QString();
        const QString name = QFileInfo(done->url->toLocalFile()).fileName();
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^") + slowMoUuid + QStringLiteral("-final\\.mp4$"))
                        .match(name)
                        .hasMatch())
            << name.toStdString();
        // The exact list proves that downloads and in-between files are gone as well. An output
        // left over from an earlier run would make this fail.
        EXPECT_EQ(temporaryFiles(), QStringList{name});
        return done->url->toLocalFile();
    }

    // Reads the order of the frames from their pictures, not from their times, so repeated,
    // dropped or reversed frames show up.
    static QList<int> frameIndices(const MovieProbe& probe) {
        QList<int> indices;
        for (const MovieProbe::Frame& frame : probe.frames) indices.append(TestMovies::frameIndex(frame.thumbnail));
        return indices;
    }

    // A picture, transparent but for a green bottom-right corner.
    static QByteArray greenCornerPng() {
        QImage still(100, 100, QImage::Format_ARGB32);
        // A new QImage holds undefined pixels, so the transparent fill must come before the corner
        // is drawn.
        still.fill(Qt::transparent);
        // The painter is a temporary and ends with this statement, so the image is no longer being
        // painted on when it is saved.
        QPainter(&still).fillRect(70, 70, 30, 30, Qt::green);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        still.save(&buffer, "PNG");
        return png;
    }

    // x and y are shares of the picture and must stay below 1, or the pixel would lie past the
    // edge: 0.85 of a width of 240 is column 204. The thresholds are loose because video encoding
    // shifts colours a little.
    static bool greenAt(const QImage& picture, double x, double y) {
        const QRgb pixel = picture.pixel(int(x * picture.width()), int(y * picture.height()));
        return qGreen(pixel) > 180 && qRed(pixel) < 80 && qBlue(pixel) < 80;
    }
};

TEST_F(SlowMo360ProcessorTest, TheTimelineSlowsTheSecondHalfAndOnlyTheFinishedFileStays) {
    const QString recording = clip(QStringLiteral("eleven.mp4"), {.frames = 11});
    SlowMo360Processor::Options options = sized(320, 240);
    // Only the proportion counts: 5 and 5 split the clip in half although it lasts just 11/30 s.
    // Frame i sits at i / 10, so frames 0 to 5 fall in the first half and 6 to 10 in the second.
    options.timelineClips = {{5, 1.0}, {5, 0.25}};
    const QString output = finished(process(recording, options));

    const MovieProbe probe = MovieProbe::decode(output);
    ASSERT_TRUE(probe.decoded) << probe.error.toStdString();
    EXPECT_EQ(frameIndices(probe), (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    ASSERT_EQ(probe.frames.size(), 11);
    // A speed of 0.25 makes a frame last four times as long, 4/30 s instead of 1/30 s. Slowing
    // stretches frames and adds none, which is why the index list above has no repeats.
    for (int i = 0; i < 11; ++i)
        EXPECT_NEAR(probe.frames[i].durationSeconds, i <= 5 ? 1 / 30.0 : 4 / 30.0, 1e-4) << i;
    // Six frames of 1/30 s and five of 4/30 s make 26/30 s.
    EXPECT_NEAR(probe.videoSeconds, 26 / 30.0, 1e-3);
    EXPECT_EQ(probe.audioSeconds, 0);
    // The recording belongs to the caller and must survive the run, unlike the processor's own
    // temporary files.
    EXPECT_TRUE(QFile::exists(recording));

    // The order shows the two stages: the frames are read, retimed and written to a movie first,
    // and only then exported at the final size.
    EXPECT_TRUE(loggedInOrder({
        QStringLiteral("DEBUG: SlowMo360Processor retime — preferredTransform a=1.0 b=0.0 c=0.0 d=1.0"),
        QStringLiteral("DEBUG: SlowMo360Processor readFrames — starting to read"),
        QStringLiteral("DEBUG: SlowMo360Processor readFrames — finished, reader.status=2, total=11"),
        QStringLiteral("DEBUG: SlowMo360Processor retime — read 11 frames, first buffer 320x240"),
        QStringLiteral("DEBUG: SlowMo360Processor retime — pixelOrientation=1 flip=false imageOverlay=false "
                       "animatedOverlay=0"),
        QStringLiteral("DEBUG: SlowMo360Processor retime — write succeeded"),
        QStringLiteral("DEBUG: SlowMo360Processor export — composition audio track(s) present but empty, skipping audio"),
        QStringLiteral("DEBUG: SlowMo360Processor export — renderSize=(320.0, 240.0)"),
        QStringLiteral("DEBUG: SlowMo360Processor export — source pixel buffer 320x240"),
        QStringLiteral("DEBUG: SlowMo360Processor export — appended 11 video frames, resizeFailures=0, appendFailures=0"),
        QStringLiteral("DEBUG: SlowMo360Processor export — both tracks finished writing"),
    }));
}

TEST_F(SlowMo360ProcessorTest, ReverseLoopsBackWithoutDoublingTheEnds) {
    SlowMo360Processor::Options options = sized(320, 240);
    options.reverseBoomerang = true;
    const struct {
        int frames;
        QList<int> indices;
    } cases[] = {{4, {0, 1, 2, 3, 2, 1}}, {6, {0, 1, 2, 3, 4, 5, 4, 3, 2, 1}}, {3, {0, 1, 2}}};
    // The way back leaves out both ends, so n frames become 2n - 2: four give six and six give
    // ten. Three frames are too few for a loop and stay as they are.
    for (const auto& c : cases) {
        const QString recording = clip(QStringLiteral("clip-%1.mp4").arg(c.frames), {.frames = c.frames});
        const auto done = process(recording, options);
        ASSERT_TRUE(done->url);
        EXPECT_EQ(frameIndices(MovieProbe::decode(done->url->toLocalFile())), c.indices);
        QFile::remove(done->url->toLocalFile());
    }
}

TEST_F(SlowMo360ProcessorTest, APortraitRecordingIsTurnedUprightAndMirroringFlipsIt) {
    const QString portrait = clip(QStringLiteral("portrait.mp4"), {.frames = 4});
    // The matrix sends a stored point (x, y) to (240 - y, x). The 320 x 240 frame thus becomes 240
    // x 320, and its top-left corner lands at (240, 0), the top right.
    ASSERT_TRUE(MovieTrackHeader::setVideoMatrix(portrait, QTransform(0, 1, -1, 0, 240, 0)));
    const MovieProbe turned = MovieProbe::decode(finished(process(portrait, sized(240, 320))));
    EXPECT_EQ(turned.frameSize, QSize(240, 320));
    EXPECT_EQ(TestMovies::redCorner(turned.firstFrame), 1);   // the stored top row is now on the right
    EXPECT_TRUE(loggedInOrder({
        QStringLiteral("DEBUG: SlowMo360Processor retime — preferredTransform a=0.0 b=1.0 c=-1.0 d=0.0"),
        QStringLiteral("DEBUG: SlowMo360Processor retime — pixelOrientation=6 flip=false imageOverlay=false "
                       "animatedOverlay=0"),
        QStringLiteral("DEBUG: SlowMo360Processor compositeAndWrite — starting, 4 frames, output 240x320"),
        QStringLiteral("DEBUG: SlowMo360Processor compositeAndWrite — frame 0/4"),
        QStringLiteral("DEBUG: SlowMo360Processor retime — write succeeded"),
    }));
    // The output of the first run is cleared away, since process() leaves it behind and a second
    // run follows in the same folder.
    for (const QString& name : temporaryFiles()) QFile::remove(QDir(temporaryFolder()).filePath(name));

    const QString upright = clip(QStringLiteral("upright.mp4"), {.frames = 4});
    SlowMo360Processor::Options mirrored = sized(320, 240);
    mirrored.flipHorizontally = true;
    const auto done = process(upright, mirrored);
    ASSERT_TRUE(done->url);
    const MovieProbe flipped = MovieProbe::decode(done->url->toLocalFile());
    EXPECT_EQ(flipped.frameSize, QSize(320, 240));
    // Mirroring also takes the red corner from top left to top right, the same corner as the
    // quarter turn did. The frame size tells the two apart: here it is still 320 x 240.
    EXPECT_EQ(TestMovies::redCorner(flipped.firstFrame), 1);
    EXPECT_TRUE(loggedInOrder({QStringLiteral("DEBUG: SlowMo360Processor retime — pixelOrientation=1 flip=true "
                                              "imageOverlay=false animatedOverlay=0")}));
}

TEST_F(SlowMo360ProcessorTest, OverlaysLieStretchedOverFramesFilledToTheOutput) {
    const QString recording = clip(QStringLiteral("ten.mp4"), {.frames = 10});
    // An opaque three-frame movie: once it covers a frame, the frame shows its index.
    const QString animated = serve("/overlay.mp4", clip(QStringLiteral("overlay.mp4"), {.frames = 3, .size = {160, 120}}),
                                   "video/mp4");
    // A local still is accepted only from the temporary folder. This one is placed there with an
    // upper-case UUID and the "-overlay-still.png" ending, as the run's own still would be.
    const QString still = QDir(temporaryFolder()).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() +
                                                           QStringLiteral("-overlay-still.png"));
    QFile stillFile(still);
    ASSERT_TRUE(stillFile.open(QIODevice::WriteOnly));
    stillFile.write(greenCornerPng());
    // Closing flushes the buffered bytes, so the processor finds a complete picture on disk.
    stillFile.close();

    // The recording is 320 x 240 and the output portrait, so frames have to be cut to fill it,
    // while the overlays are stretched to its full size.
    SlowMo360Processor::Options options = sized(240, 320);
    options.imageOverlayURL = QUrl::fromLocalFile(still).toString();
    options.animatedOverlayURL = animated;
    const QString output = finished(process(recording, options));   // the still went with the run
    const MovieProbe probe = MovieProbe::decode(output);
    EXPECT_EQ(probe.frameSize, QSize(240, 320));
    // The three-frame overlay starts again when it runs out, so frame i shows overlay picture i %
    // 3, and the tenth, i = 9, shows picture 0.
    EXPECT_EQ(frameIndices(probe), (QList<int>{0, 1, 2, 0, 1, 2, 0, 1, 2, 0}));
    ASSERT_FALSE(probe.frames.isEmpty());
    // The green corner starts at 0.7 of each side, so 0.85 is inside it and 0.2 is not. The
    // overlay movie is opaque, so green can be seen only if the still is laid on top of it.
    EXPECT_TRUE(greenAt(probe.frames.last().thumbnail, 0.85, 0.85));
    EXPECT_FALSE(greenAt(probe.frames.last().thumbnail, 0.2, 0.2));
    EXPECT_TRUE(loggedInOrder({
        QStringLiteral("DEBUG: SlowMo360Processor retime — pixelOrientation=1 flip=false imageOverlay=true "
                       "animatedOverlay=3"),
        QStringLiteral("DEBUG: SlowMo360Processor compositeAndWrite — starting, 10 frames, output 240x320"),
    }));
}

TEST_F(SlowMo360ProcessorTest, OnlyWebAddressesAndTheRunsOwnStillServeAsOverlays) {
    const QString recording = clip(QStringLiteral("four.mp4"), {.frames = 4});
    served.insert("/still.png", {greenCornerPng(), "image/png"});
    ASSERT_TRUE(TestMovies::makeSound(source(QStringLiteral("tone.m4a")), 0.5, QStringLiteral("m4a")));
    const QString soundOnly = serve("/tone.m4a", source(QStringLiteral("tone.m4a")), "audio/mp4");
    // The name has the shape of the run's own still, so only the folder it lies in can be the
    // reason for refusing it.
    const QString elsewhere = textFile(QStringLiteral("0AB1C2D3-0000-4000-8000-000000000000-overlay-still.png"),
                                       greenCornerPng());
    const struct {
        const char* label;
        std::optional<QString> still;
        std::optional<QString> animated;
        const char* overlays;   // as the log line has them
    } cases[] = {
        {"a served still", peer.origin() + QStringLiteral("/still.png"), std::nullopt,
         "imageOverlay=true animatedOverlay=0"},
        {"a system file", QStringLiteral("file:///etc/passwd"), std::nullopt, "imageOverlay=false animatedOverlay=0"},
        {"a still outside the temporary folder", QUrl::fromLocalFile(elsewhere).toString(), std::nullopt,
         "imageOverlay=false animatedOverlay=0"},
        {"a still that is no address", QStringLiteral("::"), std::nullopt, "imageOverlay=false animatedOverlay=0"},
        {"an overlay movie without video", std::nullopt, soundOnly, "imageOverlay=false animatedOverlay=0"},
        {"a local overlay movie", std::nullopt, QUrl::fromLocalFile(recording).toString(),
         "imageOverlay=false animatedOverlay=0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        SlowMo360Processor::Options options = sized(320, 240);
        options.imageOverlayURL = c.still;
        options.animatedOverlayURL = c.animated;
        const auto done = process(recording, options);
        // An overlay that is refused or cannot be used is dropped, and the movie is still made
        // without it.
        ASSERT_TRUE(done->url);
        // The end of this log line tells which overlays were really loaded, which saves decoding
        // the movie in every case.
        EXPECT_TRUE(loggedInOrder({QStringLiteral("DEBUG: SlowMo360Processor retime — pixelOrientation=1 flip=false ") +
                                   QString::fromLatin1(c.overlays)}));
        QFile::remove(done->url->toLocalFile());
    }
    // A still that was refused must not be deleted either; the clean-up after a run covers only
    // files it accepted as its own.
    EXPECT_TRUE(QFile::exists(elsewhere));
    // The local overlay movie is an ordinary playable clip, so its refusal comes from the address
    // scheme, as the log says.
    EXPECT_TRUE(loggedInOrder({QStringLiteral("DEBUG: SlowMo360Processor — failed to load animated overlay: Only http "
                                              "and https addresses are downloaded.")}));
    // Each output was removed in the loop, so anything found here would be a download or an
    // in-between file that a run left behind.
    EXPECT_EQ(temporaryFiles(), QStringList());
}

TEST_F(SlowMo360ProcessorTest, IntroClipAndOutroMakeOneTimelineUnderTheLoopedSoundtrack) {
    BoothServiceProcess service({.demo = true});
    ASSERT_TRUE(service.isRunning());
    const QString token = service.signInDemoDevice();
    // Posts the file's bytes as the signed-in device and returns the address from the reply, so
    // the processor fetches the clip as it would any other web asset.
    const auto upload = [&](const QString& file) {
        QFile contents(file);
        EXPECT_TRUE(contents.open(QIODevice::ReadOnly));
        const BoothServiceProcess::Response response =
            service.send("POST", QStringLiteral("device/events/demo-ipad/upload-asset"), contents.readAll(), token);
        EXPECT_EQ(response.status, 200) << response.body.toStdString();
        return response.json().value(QStringLiteral("url")).toString();
    };
    SlowMo360Processor::Options options = sized(1080, 1920);
    options.introVideoURL = upload(clip(QStringLiteral("intro.mp4"), {.frames = 20, .size = {1920, 1080},
                                                                      .framesPerSecond = 10, .audioFrames = 80}));
    options.outroVideoURL = upload(clip(QStringLiteral("outro.mp4"), {.frames = 30, .framesPerSecond = 10}));
    ASSERT_TRUE(TestMovies::makeSound(source(QStringLiteral("track.wav")), 4.0, QStringLiteral("wav")));
    options.soundtrackURL = serve("/track.wav", source(QStringLiteral("track.wav")), "audio/wav");
    options.qualityMbps = 4;
    // Sixty frames at ten a second last 6 s. With 2 s of intro and 3 s of outro the timeline is 11
    // s long and has 20 + 60 + 30 = 110 frames.
    const QString recording = clip(QStringLiteral("guest.mp4"), {.frames = 60, .framesPerSecond = 10});

    const QString output = finished(process(recording, options));
    const MovieProbe probe = MovieProbe::decode(output);
    ASSERT_TRUE(probe.decoded) << probe.error.toStdString();
    EXPECT_EQ(probe.frameSize, QSize(1080, 1920));
    // This has to be an ASSERT, since frames up to index 80 are read below.
    ASSERT_EQ(probe.frames.size(), 110);
    // Segments at 0, 2.0 and 8.0 s, each starting at its own frame 0.
    for (const int at : {0, 20, 80}) {
        EXPECT_NEAR(probe.frames[at].seconds, at / 10.0, 1e-3);
        EXPECT_EQ(TestMovies::frameIndex(probe.frames[at].thumbnail), 0) << at;
    }
    // The index drawn in a picture starts again after 12. The last intro frame, number 19,
    // therefore reads as 7, and the last frame of the recording, number 59, as 11.
    EXPECT_EQ(TestMovies::frameIndex(probe.frames[19].thumbnail), 19 % 12);
    EXPECT_EQ(TestMovies::frameIndex(probe.frames[79].thumbnail), 59 % 12);
    // The 1920 x 1080 intro fills the portrait output: its red corner is cut away.
    EXPECT_EQ(TestMovies::redCorner(probe.firstFrame), -1);
    EXPECT_NEAR(probe.videoSeconds, 11.0, 1e-3);
    // The tolerance is wider than for the picture because AAC stores sound in blocks of 1024
    // samples, about 23 ms at 44,100 a second, so its end rarely meets the video's exactly.
    EXPECT_NEAR(probe.audioSeconds, 11.0, 0.1);
    EXPECT_EQ(probe.audioChannels, 2);
    EXPECT_EQ(probe.audioRate, 44100);
    const MovieBoxes::Track* sound = MovieBoxes::read(output)->firstTrack("soun");
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->sampleEntry, "mp4a");
    EXPECT_EQ(sound->channels, 2);
    EXPECT_EQ(sound->sampleRate, 44100);
    EXPECT_NEAR(sound->averageBitRate(), 128000, 12800);

    // The 4 s soundtrack needs three passes to cover 11 s, the last one cut to 3 s. The source
    // buffer is reported as 1920x1080 because the intro comes first on the timeline.
    EXPECT_TRUE(loggedInOrder({
        QStringLiteral("DEBUG: SlowMo360Processor buildAudioMix — resolving soundtrack ") + *options.soundtrackURL,
        QStringLiteral("DEBUG: SlowMo360Processor buildAudioMix — sourceDuration=4.0s totalDuration=11.0s"),
        QStringLiteral("DEBUG: SlowMo360Processor buildAudioMix — looped soundtrack in 3 iterations"),
        QStringLiteral("DEBUG: SlowMo360Processor buildAudioMix — done"),
        QStringLiteral("DEBUG: SlowMo360Processor export — composition duration=11.0s"),
        QStringLiteral("DEBUG: SlowMo360Processor export — renderSize=(1080.0, 1920.0)"),
        QStringLiteral("DEBUG: SlowMo360Processor export — source pixel buffer 1920x1080"),
        QStringLiteral("DEBUG: SlowMo360Processor export — appended 110 video frames, resizeFailures=0, appendFailures=0"),
        QStringLiteral("DEBUG: SlowMo360Processor export — both tracks finished writing"),
    }));
}

TEST_F(SlowMo360ProcessorTest, AThousandthOfASecondSoundtrackStopsAtTheLoopCap) {
    // Fifty-five frames at five a second last 11 s. The clip has to be longer than the 10 s that
    // the capped loop can fill, or the cap would never be reached.
    const QString recording = clip(QStringLiteral("eleven-seconds.mp4"), {.frames = 55, .size = {160, 120},
                                                                          .framesPerSecond = 5});
    ASSERT_TRUE(TestMovies::makeSound(source(QStringLiteral("blip.wav")), 0.001, QStringLiteral("wav")));
    SlowMo360Processor::Options options = sized(160, 120);
    options.soundtrackURL = serve("/blip.wav", source(QStringLiteral("blip.wav")), "audio/wav");
    const MovieProbe probe = MovieProbe::decode(finished(process(recording, options)));
    EXPECT_NEAR(probe.audioSeconds, 10.0, 0.1);   // 10,000 chunks of 0.001 s
    EXPECT_NEAR(probe.videoSeconds, 11.0, 1e-3);
    // Reaching the cap is not a failure: the sound ends about a second before the picture, and the
    // movie is still finished.
    EXPECT_TRUE(loggedInOrder({
        QStringLiteral("DEBUG: SlowMo360Processor buildAudioMix — sourceDuration=0.001s totalDuration=11.0s"),
        QStringLiteral("DEBUG: SlowMo360Processor buildAudioMix — hit 10000-iteration safety cap, stopping loop"),
        QStringLiteral("DEBUG: SlowMo360Processor buildAudioMix — looped soundtrack in 10000 iterations"),
    }));
}

TEST_F(SlowMo360ProcessorTest, AnHtmlIntroAndASilentSoundtrackAreLeftOut) {
    const QString recording = clip(QStringLiteral("six.mp4"), {.frames = 6});
    SlowMo360Processor::Options options = sized(320, 240);
    options.introVideoURL = peer.origin() + QStringLiteral("/missing/intro.html");   // answered 404 with a page
    // This download succeeds and is a valid movie, but it has no sound, so the soundtrack is
    // dropped only once its tracks are looked at.
    options.soundtrackURL = serve("/silent.mp4", clip(QStringLiteral("silent.mp4"), {.frames = 3}), "video/mp4");
    const MovieProbe probe = MovieProbe::decode(finished(process(recording, options)));
    // Exactly six frames, the first at time 0, mean that the missing intro left neither pictures
    // nor a gap at the start.
    ASSERT_EQ(probe.frames.size(), 6);
    EXPECT_NEAR(probe.frames.first().seconds, 0, 1e-6);
    EXPECT_EQ(probe.audioSeconds, 0);
    const QStringList lines = loggedLines();
    // A 404 answer still has a body, which is saved like any other. The page drops out later
    // because it is not a movie, so no download failure is logged.
    EXPECT_FALSE(lines.join(QLatin1Char('\n')).contains(QStringLiteral("failed to download")));
    EXPECT_TRUE(loggedInOrder({
        QStringLiteral("DEBUG: SlowMo360Processor buildAudioMix — soundtrack has no usable audio track"),
        QStringLiteral("DEBUG: SlowMo360Processor export — composition duration=0.2s"),
        QStringLiteral("DEBUG: SlowMo360Processor export — composition audio track(s) present but empty, skipping audio"),
    }));
}

TEST_F(SlowMo360ProcessorTest, DownloadsKeepAListedExtensionAndOnlyWebAddressesAreFetched) {
    served.insert("/a/intro.MOV", {"movie", "video/quicktime"});
    served.insert("/track.m4a?x=1", {"sound", "audio/mp4"});
    // A known extension is kept in lower case without the query, and anything else becomes ".mp4".
    // A full address with another scheme is refused with one log line, while an empty or relative
    // one is passed over in silence.
    const struct {
        QString url;
        std::optional<QString> suffix;   // nothing: not downloaded
        bool logged;
    } cases[] = {
        {peer.origin() + QStringLiteral("/a/intro.MOV"), QStringLiteral(".mov"), false},
        {peer.origin() + QStringLiteral("/track.m4a?x=1"), QStringLiteral(".m4a"), false},
        {peer.origin() + QStringLiteral("/page.html"), QStringLiteral(".mp4"), false},   // a 404 page is a body too
        {peer.origin() + QStringLiteral("/noextension"), QStringLiteral(".mp4"), false},
        {peer.origin() + QStringLiteral("/evil.sh"), QStringLiteral(".mp4"), false},
        {QStringLiteral("file:///etc/passwd"), std::nullopt, true},
        {QStringLiteral("ftp://127.0.0.1/clip.mp4"), std::nullopt, true},
        {QString(), std::nullopt, false},
        {QStringLiteral("relative/clip.mp4"), std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        // The log goes on growing over the cases, so its length is noted here to count only the
        // lines this case adds.
        const qsizetype before = loggedLines().size();
        auto files = std::make_shared<QStringList>();
        const std::optional<QString> file = awaitTask(SlowMo360ProcessorTestAccess::resolveAssetURL(c.url, files));
        // Both sides agree after this ASSERT, so the suffix may be dereferenced below whenever
        // there is a file.
        ASSERT_EQ(file.has_value(), c.suffix.has_value());
        if (file) {
            const QFileInfo info(*file);
            EXPECT_EQ(info.absolutePath(), QDir(temporaryFolder()).absolutePath());
            // The suffix is escaped because its dot would otherwise match any character.
            EXPECT_TRUE(QRegularExpression(QStringLiteral("^") + slowMoUuid + QRegularExpression::escape(*c.suffix) +
                                           QStringLiteral("$"))
                            .match(info.fileName())
                            .hasMatch())
                << info.fileName().toStdString();
            // The list passed in receives the path of each download, which is how a caller knows
            // what to clean up afterwards.
            EXPECT_EQ(*files, QStringList{*file});
            QFile::remove(*file);
        }
        const QStringList lines = loggedLines().mid(before);
        EXPECT_EQ(lines.size(), c.logged ? 1 : 0);
        if (c.logged) {
            EXPECT_TRUE(lines.value(0).startsWith(QStringLiteral("DEBUG: SlowMo360Processor — failed to download asset ") +
                                                  c.url + QStringLiteral(": ")));
        }
    }

    // The last argument of toFile is a size limit in bytes, and an empty string means success.
    // With a limit of 1000 the 5000-byte body is refused and no partial file stays.
    served.insert("/big.mp4", {QByteArray(5000, 'x'), "video/mp4"});
    const QString target = QDir(temporaryFolder()).filePath(QStringLiteral("big.mp4"));
    EXPECT_NE(awaitTask(MovieDownload::toFile(QUrl(peer.origin() + QStringLiteral("/big.mp4")), target, 1000)),
              QString());
    EXPECT_FALSE(QFile::exists(target));
    // The limit is inclusive: a body of exactly 5000 bytes passes a limit of 5000.
    EXPECT_EQ(awaitTask(MovieDownload::toFile(QUrl(peer.origin() + QStringLiteral("/big.mp4")), target, 5000)),
              QString());
    EXPECT_EQ(QFileInfo(target).size(), 5000);
}

TEST_F(SlowMo360ProcessorTest, BadInputCompletesOnceWithNothingAndLeavesNoFile) {
    const QString recording = clip(QStringLiteral("four.mp4"), {.frames = 4});
    ASSERT_TRUE(TestMovies::makeSound(source(QStringLiteral("tone.m4a")), 0.5, QStringLiteral("m4a")));
    const QString html = textFile(QStringLiteral("page.mp4"), "<!DOCTYPE html><html>Not Found</html>");
    const QString stageFailed = QStringLiteral("DEBUG: SlowMo360Processor — retime/overlay stage failed");
    const QString exportRefused = QStringLiteral("DEBUG: SlowMo360Processor export — writer.canAdd(videoInput) == false");
    const QString exportFailed = QStringLiteral("DEBUG: SlowMo360Processor — final export failed");
    served.insert("/still.png", {greenCornerPng(), "image/png"});
    // Where a bad output size is caught depends on the overlay. Without one the first stage does
    // not need the size, so the export refuses it; with one the frames are drawn at output size in
    // the first stage, which then fails. Input without readable video fails in the first stage
    // too.
    const struct {
        const char* label;
        QString path;
        qint64 width;
        qint64 height;
        bool overlay;
        QStringList lines;
    } cases[] = {
        {"sound only", source(QStringLiteral("tone.m4a")), 320, 240, false, {stageFailed}},
        {"an HTML movie", html, 320, 240, false, {stageFailed}},
        {"no file", source(QStringLiteral("gone.mp4")), 320, 240, false, {stageFailed}},
        {"output 0 x 0", recording, 0, 0, false, {exportRefused, exportFailed}},
        {"output 10^5 x 10^5", recording, 100000, 100000, false, {exportRefused, exportFailed}},
        {"output -1 x 240", recording, -1, 240, false, {exportRefused, exportFailed}},
        {"an overlay on output 0 x 0", recording, 0, 0, true,
         {QStringLiteral("DEBUG: SlowMo360Processor retime — write FAILED"), stageFailed}},
        {"an overlay on output 10^5 x 10^5", recording, 100000, 100000, true,
         {QStringLiteral("DEBUG: SlowMo360Processor retime — write FAILED"), stageFailed}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        SlowMo360Processor::Options options = sized(0, 0);
        // The sizes are set directly because the cases hold them as qint64, while sized() takes
        // int.
        options.outputWidth = c.width;
        options.outputHeight = c.height;
        if (c.overlay) options.imageOverlayURL = peer.origin() + QStringLiteral("/still.png");
        const auto done = process(c.path, options);
        EXPECT_FALSE(done->url);
        EXPECT_TRUE(loggedInOrder(c.lines));
        // A failed run must clean up as well, including the overlay it had already downloaded.
        EXPECT_EQ(temporaryFiles(), QStringList());
    }
}

TEST_F(SlowMo360ProcessorTest, OddQualitiesAndTimelinesStillMakeAMovie) {
    const QString recording = clip(QStringLiteral("six.mp4"), {.frames = 6});
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Qualities below 1 are raised to 1 Mbit/s, hence 1000, and the huge one ends at 2,000,000
    // kbit/s. The odd timelines use a quality of 2, so their bit rate stays at 2000.
    const struct {
        const char* label;
        qint64 quality;
        QList<SlowMoTimelineClip> timeline;
        const char* bitRate;   // as the encoder names it in the stream, in kbit/s
    } cases[] = {
        {"quality 0", 0, {}, " bitrate=1000 "},
        {"quality -1", -1, {}, " bitrate=1000 "},
        {"quality 10^12", 1'000'000'000'000, {}, " bitrate=2000000 "},   // x264's own ceiling
        {"speeds that are no number", 2, {{1, nan}, {1, nan}}, " bitrate=2000 "},
        {"negative and zero lengths and speeds", 2, {{-1, 0}, {0, -2}, {3, 0}}, " bitrate=2000 "},
        {"lengths that are no number", 2, {{nan, 1}, {nan, 0.5}}, " bitrate=2000 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        SlowMo360Processor::Options options = sized(320, 240);
        options.qualityMbps = c.quality;
        options.timelineClips = c.timeline;
        const auto done = process(recording, options);
        ASSERT_TRUE(done->url);
        QFile file(done->url->toLocalFile());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // The encoder writes its settings into the stream as plain text, so a byte search finds
        // them. The spaces in the pattern matter: without the trailing one, "bitrate=2000" would
        // also match 2000000.
        EXPECT_TRUE(file.readAll().contains(c.bitRate));
        // Odd speeds may change how long frames last, but never how many there are.
        EXPECT_EQ(MovieProbe::decode(file.fileName()).videoFrames, 6);
        QFile::remove(file.fileName());
    }
}

TEST_F(SlowMo360ProcessorTest, ARecordingCutShortIsProcessedFromTheFramesBeforeTheCut) {
    // With the headers at the front of the file, the frame index survives when the end is cut off.
    // It still lists 300 frames.
    const QString recording =
        clip(QStringLiteral("cut.mp4"), {.frames = 300, .size = {160, 120}, .headersFirst = true});
    // The track is copied, because the parsed boxes it comes from are gone at the end of this
    // statement.
    const MovieBoxes::Track video = *MovieBoxes::read(recording)->firstTrack("vide");
    // The file ends right after the last byte of sample 249, so samples 0 to 249 are whole and 250
    // frames can be read.
    ASSERT_TRUE(QFile(recording).resize(video.sampleOffsets[249] + video.sampleSizes[249]));
    const MovieProbe probe = MovieProbe::decode(finished(process(recording, sized(160, 120))));
    EXPECT_EQ(probe.videoFrames, 250);
    // Progress is logged every hundred frames, so 250 frames give two such lines before the total.
    EXPECT_TRUE(loggedInOrder({
        QStringLiteral("DEBUG: SlowMo360Processor readFrames — read 100 frames so far"),
        QStringLiteral("DEBUG: SlowMo360Processor readFrames — read 200 frames so far"),
        QStringLiteral("DEBUG: SlowMo360Processor retime — read 250 frames, first buffer 160x120"),
    }));
}

}  // namespace
