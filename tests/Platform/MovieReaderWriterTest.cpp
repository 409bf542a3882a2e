/*
 * Checks reading, inspecting, writing and remuxing movies against small clips made on the spot in
 * a temporary folder. Test pictures carry their frame number, so a decoded picture can be matched
 * to its position and not only counted. Reader tests start a reader, pull frames or sound until
 * nothing comes, then look at the status, which tells an orderly end from a failure. Writer and
 * remuxer output is examined through separate probes of the container's boxes, its streams and its
 * decoded frames.
 */
#include "Platform/MovieReader.h"
#include "Platform/MovieRemuxer.h"
#include "Platform/MovieTrackHeader.h"
#include "Platform/MovieWriter.h"

#include "MovieProbe.h"
#include "TestClips.h"
#include "TestMovies.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QTemporaryDir>

#include <cmath>
#include <cstring>
#include <thread>
#include <gtest/gtest.h>

namespace {

// Each test gets a fresh folder that is deleted with the fixture, so tests can reuse file names
// without seeing each other's output.
class MovieReaderWriter : public ::testing::Test {
protected:
    QTemporaryDir folder;
    QString file(const QString& name) const { return folder.filePath(name); }

    // Frames whose picture shows `index` (see TestMovies), of the given size.
    static PixelBuffer indexFrame(QSize size, int index) {
        // The picture is painted through an image that has to share the buffer's pixels, because
        // only the buffer is returned. The painter is a temporary, so painting has ended before
        // the return.
        PixelBuffer buffer = PixelBuffer::make(size);
        QImage image = buffer.image();
        QPainter(&image).drawImage(0, 0, TestMovies::indexPicture(size, index));
        return buffer;
    }

    // An empty result ends the loop both at the end of the movie and after a failure, so callers
    // check status() afterwards where the difference matters.
    static QList<MovieReader::Frame> readAll(MovieReader& reader) {
        QList<MovieReader::Frame> frames;
        while (std::optional<MovieReader::Frame> frame = reader.nextFrame()) frames.append(*frame);
        return frames;
    }
};

TEST_F(MovieReaderWriter, ReaderGivesEveryFrameInOrderWithItsTimeAndDuration) {
    ASSERT_TRUE(TestMovies::make(file("eleven.mp4"), {.frames = 11, .audioFrames = 10}));
    MovieReader reader(file("eleven.mp4"), {});
    ASSERT_TRUE(reader.startReading());
    const QList<MovieReader::Frame> frames = readAll(reader);
    EXPECT_EQ(reader.status(), MovieReader::Status::completed);
    ASSERT_EQ(frames.size(), 11);
    for (int i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(frames[i].buffer.size(), QSize(320, 240));
        // Thirty frames a second: frame 10 is due at 333,333,333 ns. The tolerance of 1e5 ns is
        // 0.1 ms, enough for rounding to a container's time units but far below one frame.
        EXPECT_NEAR(frames[i].presentationTimeNs, i * 1e9 / 30, 1e5) << i;
        EXPECT_NEAR(frames[i].durationNs, 1e9 / 30, 1e5) << i;
        EXPECT_EQ(TestMovies::frameIndex(frames[i].buffer.image()), i);
        EXPECT_EQ(TestMovies::redCorner(frames[i].buffer.image()), 0);
    }
}

TEST_F(MovieReaderWriter, ReaderScalesFramesDownToTheLongestSideAskedFor) {
    struct Case {
        QSize stored;
        int maxDimension;
        QSize delivered;
    };
    // The longer side is brought to the limit and the other follows in proportion: 240x320 at 100
    // gives 240 * 100 / 320 = 75, so 75x100. Portrait and landscape both occur, so a limit applied
    // to the width alone would fail.
    const Case cases[] = {
        {{320, 240}, 0, {320, 240}},     // no limit
        {{320, 240}, 960, {320, 240}},   // already small enough: never scaled up
        {{320, 240}, 160, {160, 120}},
        {{240, 320}, 100, {75, 100}},
        {{330, 110}, 100, {100, 33}},    // 33.33 rounds down
        {{322, 110}, 100, {100, 34}},    // 34.16
        {{1600, 16}, 100, {100, 1}},     // never below one pixel
    };
    for (const Case& c : cases) {
        // The path depends on the stored size only, so the three 320x240 cases make their movie
        // again under one name.
        const QString path = file(QStringLiteral("scaled-%1x%2.mp4").arg(c.stored.width()).arg(c.stored.height()));
        ASSERT_TRUE(TestMovies::make(path, {.frames = 2, .size = c.stored}));
        MovieReader reader(path, {.maxDimension = c.maxDimension});
        ASSERT_TRUE(reader.startReading());
        const std::optional<MovieReader::Frame> frame = reader.nextFrame();
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->buffer.size(), c.delivered) << c.stored.width() << "x" << c.stored.height();
    }
}

TEST_F(MovieReaderWriter, ReaderGivesSoundAsFloatStereoAtTheOneRate) {
    ASSERT_TRUE(TestMovies::make(file("sound.mp4"), {.frames = 30, .audioFrames = 40}));
    MovieReader reader(file("sound.mp4"), {.media = MovieReader::Media::audio});
    ASSERT_TRUE(reader.startReading());
    qint64 frames = 0;
    float loudest = 0;
    while (std::optional<MovieReader::AudioBlock> block = reader.nextAudio()) {
        // Counts frames rather than single samples: divided by the sample rate they give seconds,
        // whatever the number of channels.
        frames += block->frameCount();
        for (float sample : block->samples) loudest = std::max(loudest, std::abs(sample));
    }
    EXPECT_EQ(reader.status(), MovieReader::Status::completed);
    EXPECT_NEAR(double(frames) / MovieReader::audioSampleRate, TestMovies::aacSeconds(40), 0.05);
    // Rules out a reader that delivers the right amount of silence.
    EXPECT_GT(loudest, 0.1f);
}

TEST_F(MovieReaderWriter, ReaderRefusesWhatItCannotRead) {
    ASSERT_TRUE(TestMovies::make(file("silent.mp4"), {.frames = 3}));
    QFile html(file("page.mp4"));
    ASSERT_TRUE(html.open(QIODevice::WriteOnly));
    html.write("<!DOCTYPE html><html><body>Not Found</body></html>");
    html.close();

    // Asking for sound in a movie without any fails at the start, instead of succeeding and then
    // delivering nothing.
    MovieReader noSound(file("silent.mp4"), {.media = MovieReader::Media::audio});
    EXPECT_FALSE(noSound.startReading());
    EXPECT_EQ(noSound.status(), MovieReader::Status::failed);
    EXPECT_FALSE(noSound.nextAudio());

    // A web page saved under a movie name and a path with no file must fail alike: an error with a
    // description, and no frame from a later call.
    for (const QString& name : {QStringLiteral("page.mp4"), QStringLiteral("missing.mp4")}) {
        MovieReader reader(file(name), {});
        EXPECT_FALSE(reader.startReading()) << name.toStdString();
        EXPECT_EQ(reader.status(), MovieReader::Status::failed);
        ASSERT_TRUE(reader.error());
        EXPECT_FALSE(reader.error()->description.isEmpty());
        EXPECT_FALSE(reader.nextFrame());
        EXPECT_FALSE(MovieReader::inspect(file(name))) << name.toStdString();
    }
}

TEST_F(MovieReaderWriter, ReaderKeepsTheFramesBeforeATruncation) {
    const QString path = file("truncated.mp4");
    // With the headers in front, cutting the end of the file removes picture data only and the
    // movie can still be opened.
    ASSERT_TRUE(TestMovies::make(path, {.frames = 300, .size = {160, 120}, .headersFirst = true}));
    const std::optional<MovieBoxes> boxes = MovieBoxes::read(path);
    ASSERT_TRUE(boxes);
    const MovieBoxes::Track* video = boxes->firstTrack("vide");
    ASSERT_TRUE(video);
    ASSERT_EQ(video->sampleOffsets.size(), 300);
    QFile truncated(path);
    // Cuts right behind the sample at index 249, so exactly 250 whole samples remain of the 300.
    ASSERT_TRUE(truncated.resize(video->sampleOffsets[249] + video->sampleSizes[249]));

    MovieReader reader(path, {});
    ASSERT_TRUE(reader.startReading());
    EXPECT_EQ(readAll(reader).size(), 250);
    // Completed and failed are both accepted here; what matters is that the reader does not go on
    // claiming to read.
    EXPECT_NE(reader.status(), MovieReader::Status::reading);
}

TEST_F(MovieReaderWriter, PendingFramesKeepTheirTimesAndConvertOnlyWhenAsked) {
    ASSERT_TRUE(TestMovies::make(file("pending.mp4"), {.frames = 12, .audioFrames = 10}));
    MovieReader reader(file("pending.mp4"), {.maxDimension = 160});
    EXPECT_EQ(reader.durationNs(), -1);   // not reading yet
    ASSERT_TRUE(reader.startReading());
    // The container's length, as inspection tells it.
    EXPECT_EQ(reader.durationNs(), MovieReader::inspect(file("pending.mp4"))->durationNs);
    // All twelve are held until the reader has reached its end, so the conversions below also show
    // that a pending frame stays usable after that.
    QList<MovieReader::PendingFrame> pending;
    while (std::optional<MovieReader::PendingFrame> frame = reader.nextPendingFrame()) pending.append(*frame);
    EXPECT_EQ(reader.status(), MovieReader::Status::completed);
    ASSERT_EQ(pending.size(), 12);
    for (int i = 0; i < pending.size(); ++i) {
        EXPECT_NEAR(pending[i].presentationTimeNs, i * 1e9 / 30, 1e5) << i;
        EXPECT_NEAR(pending[i].durationNs, 1e9 / 30, 1e5) << i;
    }
    // Converted late, out of order and at any size: the picture of its own
    // frame; without a size, the size nextFrame() gives.
    EXPECT_EQ(reader.picture(pending[7]).size(), QSize(160, 120));
    const PixelBuffer stretched = reader.picture(pending[7], QSize(640, 360));
    EXPECT_EQ(stretched.size(), QSize(640, 360));
    EXPECT_EQ(TestMovies::frameIndex(stretched.image()), 7);
    // Goes back from frame 7 to frame 2 at the same target size, so a picture kept from the
    // previous conversion would show up as the wrong number.
    EXPECT_EQ(TestMovies::frameIndex(reader.picture(pending[2], QSize(640, 360)).image()), 2);
    // A frame without content and a side one pixel over the maximum both give a null picture
    // rather than an error or a clipped size.
    EXPECT_TRUE(reader.picture(MovieReader::PendingFrame{}).isNull());
    EXPECT_TRUE(reader.picture(pending[0], QSize(PixelBuffer::maximumSide + 1, 10)).isNull());

    MovieReader sound(file("pending.mp4"), {.media = MovieReader::Media::audio});
    ASSERT_TRUE(sound.startReading());
    // A reader opened for sound has no pictures to hand out, even though this movie contains them.
    EXPECT_FALSE(sound.nextPendingFrame());
}

TEST_F(MovieReaderWriter, AnOpaquePictureConvertsStraightIntoATargetAndASeeThroughOneDoesNot) {
    ASSERT_TRUE(TestMovies::make(file("opaque.mp4"), {.frames = 3}));
    ASSERT_TRUE(TestClips::makeSeeThroughVideo(file("see-through.mov"), QSize(160, 120), 3));
    struct Case {
        QString movie;
        QSize size;
        QImage::Format format;
        bool covered;
    };
    // Covering is expected when three things hold together: the movie is opaque, the target is
    // RGB32 or premultiplied ARGB32, and neither side exceeds the maximum. Each refused case
    // breaks one of them, except that the last two differ only in size and format of the target
    // for the same see-through movie.
    const Case cases[] = {
        {"opaque.mp4", QSize(320, 240), QImage::Format_RGB32, true},
        {"opaque.mp4", QSize(203, 151), QImage::Format_RGB32, true},
        {"opaque.mp4", QSize(640, 360), QImage::Format_ARGB32_Premultiplied, true},
        {"opaque.mp4", QSize(64, 48), QImage::Format_ARGB32, false},
        {"opaque.mp4", QSize(64, 48), QImage::Format_RGB888, false},
        {"opaque.mp4", QSize(PixelBuffer::maximumSide + 1, 2), QImage::Format_RGB32, false},
        {"see-through.mov", QSize(160, 120), QImage::Format_RGB32, false},
        {"see-through.mov", QSize(200, 100), QImage::Format_ARGB32_Premultiplied, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2x%3 format %4")
                         .arg(c.movie)
                         .arg(c.size.width())
                         .arg(c.size.height())
                         .arg(int(c.format))
                         .toStdString());
        MovieReader reader(file(c.movie), {});
        ASSERT_TRUE(reader.startReading());
        // The first frame is dropped so that the picture under test is number 1; the check at the
        // end of the loop then tells it from the movie's opening picture.
        reader.nextPendingFrame();
        const std::optional<MovieReader::PendingFrame> second = reader.nextPendingFrame();
        ASSERT_TRUE(second);
        QImage target(c.size, c.format);
        ASSERT_FALSE(target.isNull());
        // A half-transparent green the movie does not supply, so pixels left unpainted stand out
        // in the comparison and a refused target can be checked for stray writes.
        target.fill(QColor(10, 200, 30, 128));
        // A deep copy, taken before the call, so that writing into the target cannot change what
        // it is compared with.
        const QImage before = target.copy();
        EXPECT_EQ(reader.coverWithPicture(*second, target), c.covered);
        if (!c.covered) {
            // Refusing must leave the target exactly as it was, since a caller may still want to
            // draw into it by another route.
            EXPECT_EQ(target, before);
            continue;
        }
        // The picture() pixels at that size, opaque, row for row.
        const QImage picture = reader.picture(*second, c.size).image(QImage::Format_ARGB32);
        // An opaque pixel has the same four bytes in RGB32, ARGB32 and premultiplied ARGB32, so
        // one byte comparison serves both covered formats. Only width * 4 bytes of a row are
        // compared.
        for (int y = 0; y < c.size.height(); ++y)
            ASSERT_EQ(std::memcmp(target.constScanLine(y), picture.constScanLine(y), size_t(c.size.width()) * 4), 0)
                << "row " << y;
        EXPECT_EQ(qAlpha(target.pixel(c.size.width() / 2, c.size.height() / 2)), 255);
        EXPECT_EQ(TestMovies::frameIndex(target), 1);
    }
    MovieReader reader(file("opaque.mp4"), {});
    ASSERT_TRUE(reader.startReading());
    QImage target(32, 32, QImage::Format_RGB32);
    // A frame without content and a null target are refused with false, each tested with the other
    // argument valid.
    EXPECT_FALSE(reader.coverWithPicture(MovieReader::PendingFrame{}, target));
    QImage none;
    EXPECT_FALSE(reader.coverWithPicture(*reader.nextPendingFrame(), none));
}

TEST_F(MovieReaderWriter, FramesDecodedAheadComeInOrderWhateverTheDepth) {
    ASSERT_TRUE(TestMovies::make(file("ahead.mp4"), {.frames = 9, .audioFrames = 10}));
    // 0 and below count as 1 (the sink would take 0 for no limit).
    for (const int ahead : {-3, 0, 1, 2, 8, 64}) {
        SCOPED_TRACE(ahead);
        MovieReader reader(file("ahead.mp4"), {.framesAhead = ahead});
        ASSERT_TRUE(reader.startReading());
        // A reader busy with the first frame for a while still gets the rest
        // whole and in order.
        std::optional<MovieReader::PendingFrame> first = reader.nextPendingFrame();
        ASSERT_TRUE(first);
        // Gives decoding time to run up against its limit while nobody collects. At depth 1 the
        // remaining frames have to wait; at 64 the limit exceeds the nine frames in the movie.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(TestMovies::frameIndex(reader.picture(*first).image()), 0);
        const QList<MovieReader::Frame> rest = readAll(reader);
        EXPECT_EQ(reader.status(), MovieReader::Status::completed);
        // One of the nine was taken above, so rest[i] is frame i + 1 and its time is shifted by
        // the same one frame.
        ASSERT_EQ(rest.size(), 8);
        for (int i = 0; i < rest.size(); ++i) {
            EXPECT_EQ(TestMovies::frameIndex(rest[i].buffer.image()), i + 1);
            EXPECT_NEAR(rest[i].presentationTimeNs, (i + 1) * 1e9 / 30, 1e5) << i;
        }
    }
}

TEST_F(MovieReaderWriter, ReadersOneAfterAnotherEachConvertTheirOwnPictures) {
    // Readers pass their converters on to later readers: each must still
    // get its own movie's pictures at the size it asks for, whatever the
    // readers before it, also beside a reader still alive.
    ASSERT_TRUE(TestMovies::make(file("small.mp4"), {.frames = 6}));
    ASSERT_TRUE(TestMovies::make(file("wide.mp4"), {.frames = 6, .size = QSize(480, 270)}));
    struct Case {
        QString movie;
        QSize asked;      // empty: the size nextFrame() gives
        QSize expected;
    };
    // The order matters: the same movie and size twice, then a new size, then another movie at a
    // size used before, and so on. A converter handed on with settings from its last owner would
    // give a wrong size or picture in one of these steps.
    const Case cases[] = {
        {"small.mp4", QSize(640, 360), QSize(640, 360)}, {"small.mp4", QSize(640, 360), QSize(640, 360)},
        {"small.mp4", QSize(), QSize(320, 240)},          {"wide.mp4", QSize(640, 360), QSize(640, 360)},
        {"wide.mp4", QSize(), QSize(480, 270)},           {"small.mp4", QSize(), QSize(320, 240)},
        {"small.mp4", QSize(200, 100), QSize(200, 100)},
    };
    // Stays open with one frame held through all the cases, so its conversions are interleaved
    // with those of readers that come and go.
    MovieReader alive(file("wide.mp4"), {});
    ASSERT_TRUE(alive.startReading());
    std::optional<MovieReader::PendingFrame> aliveFirst = alive.nextPendingFrame();
    ASSERT_TRUE(aliveFirst);
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2x%3").arg(c.movie).arg(c.asked.width()).arg(c.asked.height()).toStdString());
        MovieReader reader(file(c.movie), {});
        ASSERT_TRUE(reader.startReading());
        for (int i = 0; i < 6; ++i) {
            std::optional<MovieReader::PendingFrame> frame = reader.nextPendingFrame();
            ASSERT_TRUE(frame);
            const PixelBuffer picture = reader.picture(*frame, c.asked);
            ASSERT_EQ(picture.size(), c.expected);
            EXPECT_EQ(TestMovies::frameIndex(picture.image()), i);
        }
        // Repeated after each reader has used its converter, to show that the reader still alive
        // keeps getting its own first picture.
        const PixelBuffer aliveStretched = alive.picture(*aliveFirst, QSize(640, 360));
        EXPECT_EQ(aliveStretched.size(), QSize(640, 360));
        EXPECT_EQ(TestMovies::frameIndex(aliveStretched.image()), 0);
    }
}

TEST_F(MovieReaderWriter, PicturesConvertOnAnotherThreadWhileReadingGoesOn) {
    ASSERT_TRUE(TestMovies::make(file("beside.mp4"), {.frames = 12}));
    MovieReader reader(file("beside.mp4"), {.framesAhead = 2});
    ASSERT_TRUE(reader.startReading());
    std::optional<MovieReader::PendingFrame> frame = reader.nextPendingFrame();
    int index = 0;
    while (frame) {
        int converted = -1;
        // The frame is captured by copy because the line after the thread starts overwrites
        // `frame` with the next one.
        std::thread converting([&, held = *frame] {
            converted = TestMovies::frameIndex(reader.picture(held, QSize(640, 480)).image());
        });
        // Advances the reader while the other thread may still be converting the frame before;
        // this overlap is what the test is about.
        frame = reader.nextPendingFrame();
        // The join makes the other thread's write to `converted` visible here, which is why a
        // plain int is enough.
        converting.join();
        EXPECT_EQ(converted, index);
        ++index;
    }
    EXPECT_EQ(index, 12);
    EXPECT_EQ(reader.status(), MovieReader::Status::completed);
}

TEST_F(MovieReaderWriter, InspectionTellsStreamsLengthSizeAndDisplayMatrix) {
    // At 30 frames a second, 60 frames last 2.0 s and the 45 of the next movie 1.5 s, the lengths
    // expected below.
    ASSERT_TRUE(TestMovies::make(file("both.mp4"), {.frames = 60, .audioFrames = 20}));
    ASSERT_TRUE(TestMovies::make(file("video.mov"), {.frames = 45, .size = {160, 96}, .quickTime = true}));
    ASSERT_TRUE(TestMovies::makeSound(file("sound.wav"), 4.0, QStringLiteral("wav")));

    const std::optional<MovieInfo> both = MovieReader::inspect(file("both.mp4"));
    ASSERT_TRUE(both);
    EXPECT_TRUE(both->hasVideo);
    EXPECT_TRUE(both->hasAudio);
    EXPECT_EQ(both->durationNs, 2'000'000'000);   // the video's 2.0 s outlast the sound
    EXPECT_EQ(both->naturalSize, QSize(320, 240));
    EXPECT_TRUE(both->preferredTransform.isIdentity());

    const std::optional<MovieInfo> video = MovieReader::inspect(file("video.mov"));
    ASSERT_TRUE(video);
    EXPECT_TRUE(video->hasVideo);
    EXPECT_FALSE(video->hasAudio);
    EXPECT_EQ(video->durationNs, 1'500'000'000);
    EXPECT_EQ(video->naturalSize, QSize(160, 96));

    const std::optional<MovieInfo> sound = MovieReader::inspect(file("sound.wav"));
    ASSERT_TRUE(sound);
    // Inspection accepts a file with sound alone and describes it; only the video flag is off.
    EXPECT_FALSE(sound->hasVideo);
    EXPECT_TRUE(sound->hasAudio);
    EXPECT_EQ(sound->durationNs, 4'000'000'000);
}

TEST_F(MovieReaderWriter, TrackHeaderMatrixIsWrittenInPlaceAndReadBack) {
    ASSERT_TRUE(TestMovies::make(file("turn.mp4"), {.frames = 3, .audioFrames = 5}));
    const qint64 size = QFileInfo(file("turn.mp4")).size();
    // Maps (x, y) to (240 - y, x), a quarter turn clockwise. The corner (0, 0) goes to (240, 0)
    // and (320, 240) to (0, 320), so the 320x240 picture is shown as 240x320 with no negative
    // coordinates.
    const QTransform portrait(0, 1, -1, 0, 240, 0);
    ASSERT_TRUE(MovieTrackHeader::setVideoMatrix(file("turn.mp4"), portrait));
    // The matrix is overwritten where it stands. A file that grew or shrank could shift the media
    // data away from the offsets recorded in it.
    EXPECT_EQ(QFileInfo(file("turn.mp4")).size(), size);
    EXPECT_EQ(MovieTrackHeader::videoMatrix(file("turn.mp4")), portrait);
    const std::optional<MovieBoxes> boxes = MovieBoxes::read(file("turn.mp4"));
    ASSERT_TRUE(boxes);
    EXPECT_EQ(boxes->firstTrack("vide")->matrix, portrait);
    // Only the video track may be turned; the sound track has a matrix field of its own that must
    // stay as it was.
    EXPECT_TRUE(boxes->firstTrack("soun")->matrix.isIdentity());
    EXPECT_EQ(MovieReader::inspect(file("turn.mp4"))->preferredTransform, portrait);
    EXPECT_TRUE(MovieProbe::decode(file("turn.mp4")).decoded);

    // Entries beyond the 16.16 range, and files without a video track.
    EXPECT_FALSE(MovieTrackHeader::setVideoMatrix(file("turn.mp4"), QTransform(1, 0, 0, 1, 40000, 0)));
    // A signed 16.16 entry ends just below 32768, so a shift of 40000 does not fit. The refused
    // call must also leave the earlier matrix in place.
    EXPECT_EQ(MovieTrackHeader::videoMatrix(file("turn.mp4")), portrait);
    ASSERT_TRUE(TestMovies::makeSound(file("tone.m4a"), 0.5, QStringLiteral("m4a")));
    EXPECT_FALSE(MovieTrackHeader::videoMatrix(file("tone.m4a")));
    EXPECT_FALSE(MovieTrackHeader::setVideoMatrix(file("tone.m4a"), portrait));
    EXPECT_FALSE(MovieTrackHeader::videoMatrix(file("missing.mp4")));
}

TEST_F(MovieReaderWriter, WriterKeepsTheGivenTimesFramesProfileAndBitRate) {
    const QString path = file("written.mp4");
    MovieWriter writer(path, {.size = {320, 240}, .bitRate = 8'000'000, .highProfile = true,
                              .transform = QTransform(0, 1, -1, 0, 240, 0)});
    ASSERT_TRUE(writer.startWriting());
    // Durations of 1/18 s: a boomerang at 0.6 of 30 frames a second.
    const qint64 duration = 1'000'000'000 / 18;
    for (int i = 0; i < 8; ++i)
        ASSERT_TRUE(writer.appendVideo(indexFrame({320, 240}, i), i * duration, duration));
    EXPECT_FALSE(QFile::exists(path));   // nothing under the name before it is complete
    ASSERT_TRUE(writer.finishWriting());
    EXPECT_EQ(writer.status(), MovieWriter::Status::completed);
    // The unfinished file has to be gone too, not merely joined by the completed one.
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".partial")));

    const MovieProbe probe = MovieProbe::decode(path);
    ASSERT_TRUE(probe.decoded) << probe.error.toStdString();
    ASSERT_EQ(probe.frames.size(), 8);
    for (int i = 0; i < 8; ++i) {
        EXPECT_NEAR(probe.frames[i].seconds, i / 18.0, 1e-4);
        EXPECT_NEAR(probe.frames[i].durationSeconds, 1 / 18.0, 1e-4);
        EXPECT_EQ(TestMovies::frameIndex(probe.frames[i].thumbnail), i);
    }
    const std::optional<MovieBoxes> boxes = MovieBoxes::read(path);
    ASSERT_TRUE(boxes);
    // In H.264 the profile number 100 stands for High, which is what highProfile asks for.
    EXPECT_EQ(boxes->firstTrack("vide")->avcProfile, 100);
    EXPECT_EQ(boxes->firstTrack("vide")->matrix, QTransform(0, 1, -1, 0, 240, 0));
    EXPECT_EQ(boxes->firstTrack("soun"), nullptr);
    // The encoder names its rate control in the stream.
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The setting is given in bits a second and named in the stream in thousands: 8,000,000
    // becomes 8000.
    EXPECT_TRUE(written.readAll().contains(" bitrate=8000 "));
}

TEST_F(MovieReaderWriter, WriterEncodesSoundAsStereoAacAt128kbits) {
    const QString path = file("with-sound.mp4");
    MovieWriter writer(path, {.size = {160, 120}, .audio = true});
    ASSERT_TRUE(writer.startWriting());
    // One block is 4410 stereo pairs, left and right interleaved, which is 0.1 s at 44,100 Hz.
    // Fifty blocks, each starting 100,000,000 ns after the last, make the 5 s expected below.
    std::vector<float> tone(4410 * 2);
    for (size_t i = 0; i < tone.size(); i += 2) tone[i] = tone[i + 1] = float(0.5 * std::sin(double(i) / 20));
    // Sound from its own thread, as the final export feeds it.
    std::thread sound([&] {
        for (int block = 0; block < 50; ++block)   // 5 s
            ASSERT_TRUE(writer.appendAudio(tone.data(), 4410, block * 100'000'000LL));
        writer.markAudioFinished();
    });
    // 150 frames at 30 a second also last 5 s, so neither stream outlasts the other by much. Video
    // is appended on this thread while the sound thread appends its blocks.
    for (int i = 0; i < 150; ++i)
        ASSERT_TRUE(writer.appendVideo(indexFrame({160, 120}, i), i * 1'000'000'000LL / 30, 1'000'000'000LL / 30));
    // Must come before finishWriting(): the sound thread uses the writer and the tone by reference
    // and may still be appending.
    sound.join();
    ASSERT_TRUE(writer.finishWriting());

    const MovieProbe probe = MovieProbe::decode(path);
    ASSERT_TRUE(probe.decoded) << probe.error.toStdString();
    EXPECT_NEAR(probe.audioSeconds, 5.0, 0.1);
    const std::optional<MovieBoxes> boxes = MovieBoxes::read(path);
    ASSERT_TRUE(boxes);
    const MovieBoxes::Track* audio = boxes->firstTrack("soun");
    ASSERT_TRUE(audio);
    EXPECT_EQ(audio->sampleEntry, "mp4a");
    EXPECT_EQ(audio->channels, 2);
    EXPECT_EQ(audio->sampleRate, 44100);
    // The encoder may vary around its target, so anything from 115,200 to 140,800 bits a second
    // passes.
    EXPECT_NEAR(audio->averageBitRate(), 128000, 128000 * 0.1);
}

TEST_F(MovieReaderWriter, WriterRefusesBadInputAndLeavesNoFileUnderTheName) {
    // Covers an empty size, a negative side, a size far too large, and one side over the limit
    // while the other is small.
    for (const QSize size : {QSize(0, 0), QSize(-1, 10), QSize(100000, 100000), QSize(16385, 16)}) {
        MovieWriter writer(file("refused.mp4"), {.size = size});
        EXPECT_FALSE(writer.startWriting()) << size.width();
        EXPECT_EQ(writer.status(), MovieWriter::Status::failed);
        // Calls after a failed start have to return false, so a caller that overlooked the first
        // result still learns of the failure.
        EXPECT_FALSE(writer.appendVideo(indexFrame({16, 16}, 0), 0, 1));
        EXPECT_FALSE(writer.finishWriting());
    }
    {
        // The writer does not create missing folders; it fails at the start and says why.
        MovieWriter writer(file("no-such-folder/out.mp4"), {.size = {64, 64}});
        EXPECT_FALSE(writer.startWriting());
        ASSERT_TRUE(writer.error());
        EXPECT_FALSE(writer.error()->description.isEmpty());
    }
    {
        MovieWriter writer(file("times.mp4"), {.size = {64, 64}});
        ASSERT_TRUE(writer.startWriting());
        EXPECT_TRUE(writer.appendVideo(indexFrame({64, 64}, 0), 0, 1000));
        EXPECT_FALSE(writer.appendVideo(indexFrame({64, 64}, 1), 0, 1000));       // not after the last
        EXPECT_FALSE(writer.appendVideo(indexFrame({32, 64}, 1), 2000, 1000));    // wrong size
        EXPECT_FALSE(writer.appendVideo(PixelBuffer(), 3000, 1000));
        writer.cancelWriting();
        // Three refused frames do not change the outcome: cancelling still ends in cancelled, not
        // in failed.
        EXPECT_EQ(writer.status(), MovieWriter::Status::cancelled);
    }
    {
        // Goes out of scope without finishing or cancelling, so clearing away the unfinished file
        // is left to the destructor.
        MovieWriter abandoned(file("abandoned.mp4"), {.size = {64, 64}});
        ASSERT_TRUE(abandoned.startWriting());
        EXPECT_TRUE(abandoned.appendVideo(indexFrame({64, 64}, 0), 0, 1000));
    }
    // Lists the whole folder rather than looking for single names, so a leftover partial file from
    // any of the blocks above fails the test as well.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList());
}

TEST_F(MovieReaderWriter, RemuxCopiesTheSamplesOfVideoAndFirstSoundUnchanged) {
    ASSERT_TRUE(TestMovies::make(file("camera.mov"), {.frames = 40, .audioFrames = 30, .quickTime = true}));
    ASSERT_TRUE(TestMovies::make(file("mute.mp4"), {.frames = 12}));
    for (const QString& name : {QStringLiteral("camera.mov"), QStringLiteral("mute.mp4")}) {
        const QString copy = file(QStringLiteral("copy-") + name);
        // An empty string means success; any other result is the error text.
        EXPECT_EQ(MovieRemuxer::remux(file(name), copy), QString());
        const QList<MovieProbe::Stream> source = MovieProbe::demux(file(name));
        const QList<MovieProbe::Stream> copied = MovieProbe::demux(copy);
        ASSERT_FALSE(source.isEmpty());
        ASSERT_EQ(copied.size(), source.size()) << name.toStdString();
        for (qsizetype i = 0; i < source.size(); ++i) {
            // Equal caps and equal samples together show that the streams were copied and not
            // encoded again, since a new encoding would change the compressed data.
            EXPECT_EQ(copied[i].caps, source[i].caps);
            EXPECT_EQ(copied[i].samples, source[i].samples) << name.toStdString() << " stream " << i;
        }
        // The copy carries the QuickTime brand even when the source was an MP4.
        EXPECT_EQ(MovieProbe::decode(copy).brand, QStringLiteral("qt  "));
    }
    QFile html(file("page.mov"));
    ASSERT_TRUE(html.open(QIODevice::WriteOnly));
    html.write("<html>Not a movie</html>");
    html.close();
    // A failed remux must report an error and leave neither the copy nor its partial file behind.
    EXPECT_NE(MovieRemuxer::remux(file("page.mov"), file("copy-page.mov")), QString());
    EXPECT_FALSE(QFile::exists(file("copy-page.mov")));
    EXPECT_FALSE(QFile::exists(file("copy-page.mov.partial")));
}

}  // namespace
