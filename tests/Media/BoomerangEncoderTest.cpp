/*
 * Encodes short generated recordings into forward-and-back loops and examines the movies that come
 * out. The fixture's encode starts a job, waits for its completion and hands back what was
 * recorded. MovieProbe then decodes the frames with their times, while MovieBoxes reads what the
 * file's headers say about its tracks. The pictures carry their own index, which lets a test read
 * the playing order from the decoded output. Failures are judged by the missing URL, the log lines
 * and the temporary folder.
 */
#include "Media/BoomerangEncoder.h"
#include "Platform/MovieTrackHeader.h"

#include "MovieProbe.h"
#include "MovieRunFixture.h"

#include <cmath>
#include <limits>

namespace {

class BoomerangEncoderTest : public MovieRunFixture {
protected:
    // Runs one encoding to its end. A failure also comes back as an object, with no url in it, so
    // callers have to test url before they use it.
    std::shared_ptr<Completions> encode(const QString& path, double speed, double bitrateMbps) {
        auto completions = std::make_shared<Completions>();
        BoomerangEncoder::encode(QUrl::fromLocalFile(path), speed, bitrateMbps, recorder(completions));
        EXPECT_EQ(completions->count, 0);   // never inside the call
        awaitCompletion(completions);
        return completions;
    }

    // Reads the order from the pictures themselves, so a repeated, lost or swapped frame shows up
    // even when the number of frames is right.
    static QList<int> frameIndices(const MovieProbe& probe) {
        QList<int> indices;
        for (const MovieProbe::Frame& frame : probe.frames) indices.append(TestMovies::frameIndex(frame.thumbnail));
        return indices;
    }
};

TEST_F(BoomerangEncoderTest, FourFramesPlayForwardThenBackWithoutDoublingTheEnds) {
    // The recording has sound of its own, so the silent result below shows that the encoder leaves
    // it out.
    const QString recording = clip(QStringLiteral("four.mp4"), {.frames = 4, .audioFrames = 4});
    const auto done = encode(recording, 1.0, 8);
    ASSERT_TRUE(done->url);
    const QString output = done->url->toLocalFile();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}"
                                                  "-boomerang\\.mp4$"))
                    .match(QFileInfo(output).fileName())
                    .hasMatch())
        << output.toStdString();
    EXPECT_EQ(QFileInfo(output).absolutePath(), QDir(temporaryFolder()).absolutePath());
    // The finished movie is the only file left, so no intermediate file outlives the job.
    EXPECT_EQ(temporaryFiles(), QStringList{QFileInfo(output).fileName()});

    const MovieProbe probe = MovieProbe::decode(output);
    ASSERT_TRUE(probe.decoded) << probe.error.toStdString();
    // The turning frame 3 appears once, and the way back stops at 1 because the next round begins
    // with 0. N frames therefore give 2N − 2, here 6.
    EXPECT_EQ(frameIndices(probe), (QList<int>{0, 1, 2, 3, 2, 1}));
    EXPECT_EQ(probe.frameSize, QSize(320, 240));
    EXPECT_EQ(probe.audioSeconds, 0);   // silent

    const std::optional<MovieBoxes> boxes = MovieBoxes::read(output);
    ASSERT_TRUE(boxes);
    EXPECT_EQ(boxes->firstTrack("vide")->avcProfile, 100);   // High
    EXPECT_EQ(boxes->firstTrack("soun"), nullptr);
    // The encoder's settings stand as text in the file, with the rate in thousands of bits per
    // second. The space after the number keeps 80000 from matching.
    QFile file(output);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains(" bitrate=8000 "));   // 8,000,000 bits per second
}

TEST_F(BoomerangEncoderTest, EveryFrameLastsItsRecordedDurationOverTheSpeed) {
    const QString recording = clip(QStringLiteral("thirty.mp4"), {.frames = 5, .framesPerSecond = 30});
    // At 30 frames per second and speed 0.6 a frame lasts (1/30) / 0.6 = 1/18 s, so the last of
    // the eight, number 7, starts at 7/18 s, about 0.389 s.
    const struct {
        double speed;
        double frameSeconds;
    } cases[] = {{1.0, 1 / 30.0}, {0.6, 1 / 18.0}, {1.5, 1 / 45.0}};
    for (const auto& c : cases) {
        const auto done = encode(recording, c.speed, 2);
        ASSERT_TRUE(done->url) << c.speed;
        const MovieProbe probe = MovieProbe::decode(done->url->toLocalFile());
        // Five recorded frames make 2 · 5 − 2 = 8.
        ASSERT_EQ(probe.frames.size(), 8);
        for (int i = 0; i < probe.frames.size(); ++i) {
            // The expected start is worked out from the index, so a small error in each frame's
            // length would add up and be noticed by the later frames.
            EXPECT_NEAR(probe.frames[i].seconds, i * c.frameSeconds, 1e-4) << c.speed << " frame " << i;
            EXPECT_NEAR(probe.frames[i].durationSeconds, c.frameSeconds, 1e-4) << c.speed << " frame " << i;
        }
    }
}

TEST_F(BoomerangEncoderTest, APortraitRecordingKeepsItsPixelsAndItsDisplayMatrix) {
    const QString recording = clip(QStringLiteral("portrait.mp4"), {.frames = 4});
    // Maps a point (x, y) to (240 − y, x), a quarter turn clockwise. The shift by 240, the stored
    // height, brings the turned picture back to coordinates from 0 up, and it is shown as 240 ×
    // 320.
    const QTransform portrait(0, 1, -1, 0, 240, 0);
    ASSERT_TRUE(MovieTrackHeader::setVideoMatrix(recording, portrait));
    const auto done = encode(recording, 1.0, 4);
    ASSERT_TRUE(done->url);
    const MovieProbe probe = MovieProbe::decode(done->url->toLocalFile());
    // The stored size stays landscape, since the turn lives only in the track header.
    EXPECT_EQ(probe.frameSize, QSize(320, 240));
    EXPECT_EQ(TestMovies::redCorner(probe.firstFrame), 0);   // stored as recorded
    EXPECT_EQ(MovieBoxes::read(done->url->toLocalFile())->firstTrack("vide")->matrix, portrait);
}

TEST_F(BoomerangEncoderTest, ARecordingCutShortUsesTheFramesBeforeTheCut) {
    // With the headers ahead of the pictures, the index survives the cut and the file can still be
    // opened.
    const QString recording =
        clip(QStringLiteral("cut.mp4"), {.frames = 300, .size = {160, 120}, .headersFirst = true});
    const MovieBoxes::Track video = *MovieBoxes::read(recording)->firstTrack("vide");
    // Ends the file right behind the 250th video sample. The headers still list 300, so the
    // encoder has to make do with the 250 it can read and gives 498 frames.
    ASSERT_TRUE(QFile(recording).resize(video.sampleOffsets[249] + video.sampleSizes[249]));
    const auto done = encode(recording, 1.0, 2);
    ASSERT_TRUE(done->url);
    EXPECT_EQ(MovieProbe::decode(done->url->toLocalFile()).videoFrames, 2 * 250 - 2);
}

TEST_F(BoomerangEncoderTest, AnEnormousBitRateIsBroughtWithinTheEncodersRange) {
    const QString recording = clip(QStringLiteral("four.mp4"), {.frames = 4});
    // 1e12 Mbps is 1e18 bits per second, which still fits a signed 64-bit integer (about 9.2e18),
    // so it is limited rather than refused. Ten times as much no longer fits and is among the
    // failures below.
    const auto done = encode(recording, 1.0, 1e12);
    ASSERT_TRUE(done->url);
    EXPECT_TRUE(MovieProbe::decode(done->url->toLocalFile()).decoded);
}

TEST_F(BoomerangEncoderTest, FailuresCompleteOnceWithNothingAndLeaveNoFile) {
    // Three frames are refused and four accepted, which marks the shortest recording that makes a
    // loop.
    const QString three = clip(QStringLiteral("three.mp4"), {.frames = 3});
    const QString four = clip(QStringLiteral("four.mp4"), {.frames = 4});
    ASSERT_TRUE(TestMovies::makeSound(source(QStringLiteral("tone.m4a")), 1.0, QStringLiteral("m4a")));
    // A web page under a movie's name: the content decides, not the extension.
    const QString html = textFile(QStringLiteral("page.mp4"), "<!DOCTYPE html><html>Not Found</html>");
    // A file that is missing or cannot be read as a movie gives the same line as one without a
    // video track.
    const QString noVideo = QStringLiteral("DEBUG: BoomerangEncoder — no video track in source clip");
    const QString tooFew = QStringLiteral("DEBUG: BoomerangEncoder — too few frames to build a loop");
    // NaN fails every ordered comparison, so a plain check for speed <= 0 would let it through.
    // That is why it has cases of its own.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    const struct {
        const char* label;
        QString path;
        double speed;
        double bitrate;
        QString line;   // empty: nothing logged
    } cases[] = {
        {"three frames", three, 1.0, 8, tooFew},
        {"sound only", source(QStringLiteral("tone.m4a")), 1.0, 8, noVideo},
        {"an HTML page", html, 1.0, 8, noVideo},
        {"no file", source(QStringLiteral("missing.mp4")), 1.0, 8, noVideo},
        {"speed 0", four, 0, 8, {}},
        {"speed -1", four, -1, 8, {}},
        {"speed NaN", four, nan, 8, {}},
        {"speed infinite", four, infinity, 8, {}},
        {"bit rate NaN", four, 1.0, nan, {}},
        {"bit rate infinite", four, 1.0, infinity, {}},
        {"bit rate past 64 bits", four, 1.0, 1e13, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The log grows over all the cases, so only the lines added after this point belong to the
        // current one. Unusable recordings log exactly one line, unusable numbers none.
        const qsizetype before = loggedLines().size();
        const auto done = encode(c.path, c.speed, c.bitrate);
        EXPECT_FALSE(done->url);
        const QStringList lines = loggedLines().mid(before);
        if (c.line.isEmpty()) EXPECT_EQ(lines, QStringList());
        else EXPECT_EQ(lines, QStringList{c.line});
    }
    // Checked once after the loop, as a file left by any of the cases would still be there.
    EXPECT_EQ(temporaryFiles(), QStringList());
}

}  // namespace
