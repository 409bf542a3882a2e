// A video message in one pass against the same work done step by step (the
// processor's re-encoding to the output size, then the still laid over every
// frame): the same frames at the same times, size, orientation and overlay,
// and the recording's sound kept.

#include "Media/ModeOverlayCompositor.h"
#include "Media/SlowMo360Processor.h"
#include "Media/VideoMessageTail.h"
#include "Platform/MovieTrackHeader.h"

#include "MovieProbe.h"
#include "MovieRunFixture.h"

#include <QFileInfo>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

class VideoMessageTailTest : public MovieRunFixture {
protected:
    std::optional<QUrl> onePass(const QString& path, const VideoMessageTail::Options& options) {
        auto completions = std::make_shared<Completions>();
        VideoMessageTail::run(QUrl::fromLocalFile(path), options, recorder(completions));
        EXPECT_EQ(completions->count, 0);   // never inside the call
        awaitCompletion(completions);
        return completions->url;
    }

    // The two steps a session runs for an event with an intro or outro.
    std::optional<QUrl> stepByStep(const QString& path, const VideoMessageTail::Options& options) {
        SlowMo360Processor::Options sized;
        sized.outputWidth = options.outputSize.width();
        sized.outputHeight = options.outputSize.height();
        sized.qualityMbps = options.qualityMbps;
        sized.flipHorizontally = options.flipHorizontally;
        auto processed = std::make_shared<Completions>();
        SlowMo360Processor::process(QUrl::fromLocalFile(path), sized, recorder(processed));
        awaitCompletion(processed);
        if (!processed->url || options.still.isNull()) return processed->url;
        auto overlaid = std::make_shared<Completions>();
        ModeOverlayCompositor::apply(options.still, *processed->url, recorder(overlaid));
        awaitCompletion(overlaid);
        return overlaid->url;
    }

    // A see-through picture with an opaque dark magenta band over its bottom
    // quarter, clear of the frames' index bands.
    static QImage bandedStill(QSize size) {
        QImage still(size, QImage::Format_ARGB32_Premultiplied);
        still.fill(Qt::transparent);
        QPainter painter(&still);
        painter.fillRect(0, size.height() * 3 / 4, size.width(), size.height() - size.height() * 3 / 4,
                         QColor(160, 0, 160));
        return still;
    }
};

}  // namespace

TEST_F(VideoMessageTailTest, OnePassGivesTheFramesSizeOrientationAndOverlayOfTheStepsAndKeepsTheSound) {
    // 10 frames and a third of a second of sound.
    const QString landscape =
        clip(QStringLiteral("message.mp4"), {.frames = 10, .size = {320, 240}, .audioFrames = 15});
    const QString portrait =
        clip(QStringLiteral("portrait.mp4"), {.frames = 10, .size = {320, 240}, .audioFrames = 15});
    ASSERT_TRUE(MovieTrackHeader::setVideoMatrix(portrait, QTransform(0, 1, -1, 0, 240, 0)));
    const struct {
        const char* label;
        QSize size;
        bool still;
        bool flip;
        bool turned;
    } cases[] = {
        {"larger, same shape, with a still", {640, 480}, true, false, false},
        {"a wide output filled from the middle, mirrored", {480, 270}, false, true, false},
        {"a turned recording, upright, with a still", {240, 320}, true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        VideoMessageTail::Options options;
        options.outputSize = c.size;
        options.qualityMbps = 4;
        options.flipHorizontally = c.flip;
        if (c.still) options.still = bandedStill({320, 180});   // stretched to the output size
        const QString& recording = c.turned ? portrait : landscape;

        const std::optional<QUrl> fast = onePass(recording, options);
        ASSERT_TRUE(fast);
        EXPECT_TRUE(QFileInfo(fast->toLocalFile()).fileName().endsWith(QLatin1String("-video-final.mp4")));
        const std::optional<QUrl> steps = stepByStep(recording, options);
        ASSERT_TRUE(steps);

        const MovieProbe one = MovieProbe::decode(fast->toLocalFile());
        const MovieProbe reference = MovieProbe::decode(steps->toLocalFile());
        ASSERT_TRUE(one.decoded) << one.error.toStdString();
        ASSERT_TRUE(reference.decoded) << reference.error.toStdString();
        EXPECT_EQ(one.frameSize, c.size);
        EXPECT_EQ(reference.frameSize, c.size);
        ASSERT_EQ(one.frames.size(), 10);
        ASSERT_EQ(reference.frames.size(), one.frames.size());
        // The recording's sound, copied.
        EXPECT_NEAR(one.audioSeconds, 15 * 1024 / 44100.0, 0.05);
        for (int i = 0; i < one.frames.size(); ++i) {
            SCOPED_TRACE(i);
            // The same frame in the same place (a cut top and bottom moves the
            // index bands, which the steps cut alike); on the uncut output,
            // frame i itself (the band of frames 9 and on lies under the still).
            if (!c.turned) {
                EXPECT_EQ(TestMovies::frameIndex(one.frames[i].thumbnail),
                          TestMovies::frameIndex(reference.frames[i].thumbnail));
            }
            if (!c.turned && !c.flip && !(c.still && i >= 9))
                EXPECT_EQ(TestMovies::frameIndex(one.frames[i].thumbnail), i);
            // Turned and mirrored alike.
            EXPECT_EQ(TestMovies::redCorner(one.frames[i].thumbnail),
                      TestMovies::redCorner(reference.frames[i].thumbnail));
            EXPECT_NE(TestMovies::redCorner(one.frames[i].thumbnail), -1);
            EXPECT_NEAR(one.frames[i].seconds - one.frames[0].seconds,
                        reference.frames[i].seconds - reference.frames[0].seconds, 1e-3);
            const QRgb bottom = one.frames[i].thumbnail.pixel(32, 60);
            EXPECT_EQ(qRed(bottom) > 120 && qBlue(bottom) > 120 && qGreen(bottom) < 50, c.still);
            const QRgb referenceBottom = reference.frames[i].thumbnail.pixel(32, 60);
            EXPECT_EQ(qRed(referenceBottom) > 120 && qBlue(referenceBottom) > 120 && qGreen(referenceBottom) < 50,
                      c.still);
        }
    }
}

TEST_F(VideoMessageTailTest, ARecordingThatCannotBeReadGivesNothingAndLeavesNoFile) {
    const QString broken = textFile(QStringLiteral("broken.mp4"), QByteArray(4096, 'x'));
    VideoMessageTail::Options options;
    options.outputSize = {320, 240};
    EXPECT_FALSE(onePass(broken, options));
    options.outputSize = {0, 240};
    const QString fine = clip(QStringLiteral("fine.mp4"), {.frames = 4});
    EXPECT_FALSE(onePass(fine, options));
    options.outputSize = {320, 240};
    EXPECT_FALSE(onePass(source(QStringLiteral("missing.mp4")), options));
    EXPECT_TRUE(temporaryFiles().isEmpty()) << temporaryFiles().join(QLatin1Char(' ')).toStdString();
}

TEST_F(VideoMessageTailTest, TheProcessorDrawsTheStillAsItWritesInPlaceOfAPassOfItsOwn) {
    const QString recording =
        clip(QStringLiteral("message.mp4"), {.frames = 6, .size = {320, 240}, .audioFrames = 0});
    VideoMessageTail::Options steps;
    steps.outputSize = {480, 360};
    steps.qualityMbps = 4;
    steps.still = bandedStill({320, 180});
    const std::optional<QUrl> reference = stepByStep(recording, steps);
    ASSERT_TRUE(reference);

    SlowMo360Processor::Options options;
    options.outputWidth = 480;
    options.outputHeight = 360;
    options.qualityMbps = 4;
    options.finalStill = steps.still;
    auto processed = std::make_shared<Completions>();
    SlowMo360Processor::process(QUrl::fromLocalFile(recording), options, recorder(processed));
    awaitCompletion(processed);
    ASSERT_TRUE(processed->url);

    const MovieProbe one = MovieProbe::decode(processed->url->toLocalFile());
    const MovieProbe two = MovieProbe::decode(reference->toLocalFile());
    ASSERT_TRUE(one.decoded) << one.error.toStdString();
    ASSERT_TRUE(two.decoded) << two.error.toStdString();
    EXPECT_EQ(one.frameSize, QSize(480, 360));
    ASSERT_EQ(one.frames.size(), 6);
    ASSERT_EQ(two.frames.size(), one.frames.size());
    for (int i = 0; i < one.frames.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(TestMovies::frameIndex(one.frames[i].thumbnail), i);
        EXPECT_EQ(TestMovies::redCorner(one.frames[i].thumbnail), TestMovies::redCorner(two.frames[i].thumbnail));
        const QRgb bottom = one.frames[i].thumbnail.pixel(32, 60);
        EXPECT_TRUE(qRed(bottom) > 120 && qBlue(bottom) > 120 && qGreen(bottom) < 50);
        const QRgb top = one.frames[i].thumbnail.pixel(32, 4);
        EXPECT_FALSE(qRed(top) > 120 && qBlue(top) > 120 && qGreen(top) < 50);
    }
}

TEST_F(VideoMessageTailTest, AnIntroAndOutroAreJoinedOnInTheSamePassWithTheRecordingsSoundAfterTheIntro) {
    // A smaller intro at half the frame rate, a recording with sound, an
    // outro: framed alike, brought to 30 frames a second, overlaid throughout.
    const QString intro = clip(QStringLiteral("intro.mp4"), {.frames = 3, .size = {160, 120}, .framesPerSecond = 15});
    const QString recording =
        clip(QStringLiteral("message.mp4"), {.frames = 6, .size = {320, 240}, .audioFrames = 15});
    const QString outro = clip(QStringLiteral("outro.mp4"), {.frames = 2, .size = {320, 240}});
    VideoMessageTail::Options options;
    options.outputSize = {480, 360};
    options.qualityMbps = 4;
    options.flipHorizontally = true;
    options.still = bandedStill({320, 180});
    options.introFile = intro;
    options.outroFile = outro;

    const std::optional<QUrl> made = onePass(recording, options);
    ASSERT_TRUE(made);
    const MovieProbe probe = MovieProbe::decode(made->toLocalFile());
    ASSERT_TRUE(probe.decoded) << probe.error.toStdString();
    EXPECT_EQ(probe.frameSize, QSize(480, 360));
    ASSERT_EQ(probe.frames.size(), 6 + 6 + 2);
    QList<int> introIndices;
    for (int i = 0; i < probe.frames.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(probe.frames[i].seconds - probe.frames[0].seconds, i / 30.0, 2e-3);
        const QImage& picture = probe.frames[i].thumbnail;
        // Only the recording (frames 6 to 11) is mirrored: its red block
        // moves to the right.
        const bool recorded = i >= 6 && i < 12;
        EXPECT_EQ(TestMovies::redCorner(picture), recorded ? 1 : 0);
        if (i < 6) introIndices.append(TestMovies::frameIndex(picture));
        if (i >= 12) EXPECT_EQ(TestMovies::frameIndex(picture), i - 12);
        const QRgb bottom = picture.pixel(32, 60);
        EXPECT_TRUE(qRed(bottom) > 120 && qBlue(bottom) > 120 && qGreen(bottom) < 50);
    }
    // The intro's three frames, each shown, in order (which one fills a
    // moment halfway between two is the rate converter's choice).
    EXPECT_TRUE(std::is_sorted(introIndices.begin(), introIndices.end()));
    for (int index : {0, 1, 2}) EXPECT_TRUE(introIndices.contains(index)) << index;
    // The recording's sound, whole, starting with its picture after the intro.
    EXPECT_NEAR(probe.audioSeconds, TestMovies::aacSeconds(15), 0.05);
    const std::optional<MovieBoxes> boxes = MovieBoxes::read(made->toLocalFile());
    ASSERT_TRUE(boxes);
    ASSERT_TRUE(boxes->firstTrack("soun"));
    EXPECT_NEAR(boxes->firstTrack("soun")->leadingEmptySeconds, 0.2, 0.01);
    EXPECT_NEAR(boxes->firstTrack("vide")->leadingEmptySeconds, 0, 1e-9);
    // The clips were the run's own.
    EXPECT_FALSE(QFileInfo::exists(intro));
    EXPECT_FALSE(QFileInfo::exists(outro));
}

TEST_F(VideoMessageTailTest, AJoinedClipWithSoundOrUnreadableIsRefusedSoTheStepsCanMixIt) {
    const QString recording = clip(QStringLiteral("message.mp4"), {.frames = 4, .audioFrames = 5});
    const struct {
        const char* label;
        QString intro;
    } cases[] = {
        {"an intro with sound", clip(QStringLiteral("loud.mp4"), {.frames = 3, .audioFrames = 5})},
        {"an intro that is no movie", textFile(QStringLiteral("intro.mp4"), QByteArray(2048, 'x'))},
        {"an intro that is missing", source(QStringLiteral("gone.mp4"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        VideoMessageTail::Options options;
        options.outputSize = {320, 240};
        options.introFile = c.intro;
        EXPECT_FALSE(onePass(recording, options));
        EXPECT_FALSE(QFileInfo::exists(c.intro));
    }
    EXPECT_TRUE(QFileInfo::exists(recording));
    EXPECT_TRUE(temporaryFiles().isEmpty()) << temporaryFiles().join(QLatin1Char(' ')).toStdString();
}
