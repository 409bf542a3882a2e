/*
 * Checks turning a movie through its video track's matrix while the samples stay as they were. The
 * tests make a recording, run the rotation to its end through one helper, and tell a copy from a
 * refusal by comparing the returned address with the recording's own. A copy is then read back
 * twice: its boxes give the matrix, its demuxed streams the samples. A refusal must leave both the
 * log and the temporary folder empty.
 */
#include "Media/DSLRMovieRotator.h"
#include "Platform/MovieTrackHeader.h"

#include "AwaitTask.h"
#include "MovieProbe.h"
#include "MovieRunFixture.h"

namespace {

class DSLRMovieRotatorTest : public MovieRunFixture {
protected:
    static QUrl rotate(const QString& path, qint64 degrees) {
        return awaitTask(DSLRMovieRotator::rotated(QUrl::fromLocalFile(path), degrees));
    }
};

// The three accepted angles run over one recording, so the final count of temporary files also
// shows that no copy replaced another.
TEST_F(DSLRMovieRotatorTest, TheCopyTurnsCounterClockwiseWithTheSamplesUnchanged) {
    const QString recording =
        clip(QStringLiteral("camera.mov"), {.frames = 20, .size = {320, 240}, .audioFrames = 15, .quickTime = true});
    const struct {
        qint64 degrees;
        // QTransform maps x' = m11*x + m21*y + dx and y' = m12*x + m22*y + dy. For 90 degrees that
        // is (y, 320 - x), so the corner (320, 0) lands on (0, 0) and (0, 0) on (0, 320).
        QTransform expected;
    } cases[] = {
        // The top edge goes to the left: a 240-wide, 320-tall box from the origin.
        {90, QTransform(0, -1, 1, 0, 0, 320)},
        {180, QTransform(-1, 0, 0, -1, 320, 240)},
        {270, QTransform(0, 1, -1, 0, 240, 0)},
    };
    const QList<MovieProbe::Stream> original = MovieProbe::demux(recording);
    ASSERT_EQ(original.size(), 2);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.degrees);
        const QUrl rotated = rotate(recording, c.degrees);
        // Fatal, because with the recording's own address the checks below would compare the
        // recording with itself.
        ASSERT_NE(rotated, QUrl::fromLocalFile(recording));
        const QFileInfo file(rotated.toLocalFile());
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^dslr-rotated-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-"
                                                      "[0-9A-F]{12}\\.mov$"))
                        .match(file.fileName())
                        .hasMatch())
            << file.fileName().toStdString();
        EXPECT_EQ(file.absolutePath(), QDir(temporaryFolder()).absolutePath());
        const std::optional<MovieBoxes> boxes = MovieBoxes::read(file.filePath());
        ASSERT_TRUE(boxes);
        EXPECT_EQ(boxes->firstTrack("vide")->matrix, c.expected);
        EXPECT_EQ(MovieProbe::decode(file.filePath()).brand, QStringLiteral("qt  "));
        const QList<MovieProbe::Stream> copied = MovieProbe::demux(file.filePath());
        // The sizes must agree before original[i] is indexed in the loop.
        ASSERT_EQ(copied.size(), original.size());
        for (qsizetype i = 0; i < copied.size(); ++i) EXPECT_EQ(copied[i].samples, original[i].samples);
        EXPECT_TRUE(loggedInOrder({QStringLiteral("DEBUG: DSLR movie rotated by %1 degrees").arg(c.degrees)}));
    }
    EXPECT_EQ(temporaryFiles().size(), 3);
    EXPECT_TRUE(QFile::exists(recording));
}

TEST_F(DSLRMovieRotatorTest, TheTurnFollowsTheTracksOwnMatrix) {
    // A recording already shown a quarter clockwise, turned a quarter back.
    const QString recording = clip(QStringLiteral("portrait.mov"), {.frames = 6, .quickTime = true});
    // This matrix sends (x, y) to (240 - y, x). The quarter turn back in the 240-wide box gives
    // (y', 240 - x') = (x, y), hence the identity expected below.
    ASSERT_TRUE(MovieTrackHeader::setVideoMatrix(recording, QTransform(0, 1, -1, 0, 240, 0)));
    const QUrl rotated = rotate(recording, 90);
    ASSERT_NE(rotated, QUrl::fromLocalFile(recording));
    EXPECT_EQ(MovieBoxes::read(rotated.toLocalFile())->firstTrack("vide")->matrix, QTransform());
}

TEST_F(DSLRMovieRotatorTest, AMovieWithoutSoundIsCopiedWithoutSound) {
    const QString recording = clip(QStringLiteral("mute.mp4"), {.frames = 8});
    const QUrl rotated = rotate(recording, 180);
    ASSERT_NE(rotated, QUrl::fromLocalFile(recording));
    const QList<MovieProbe::Stream> copied = MovieProbe::demux(rotated.toLocalFile());
    ASSERT_EQ(copied.size(), 1);
    EXPECT_EQ(copied.first().samples, MovieProbe::demux(recording).first().samples);
    EXPECT_EQ(MovieBoxes::read(rotated.toLocalFile())->firstTrack("soun"), nullptr);
}

TEST_F(DSLRMovieRotatorTest, OtherAnglesAndUnreadableFilesGiveTheRecordingBackSilently) {
    const QString recording = clip(QStringLiteral("camera.mp4"), {.frames = 4});
    ASSERT_TRUE(TestMovies::makeSound(source(QStringLiteral("tone.m4a")), 1.0, QStringLiteral("m4a")));
    const QString html = textFile(QStringLiteral("page.mov"), "<!DOCTYPE html><html>Not Found</html>");
    // Angles are not reduced modulo 360: 450 is not taken as 90, nor -90 as 270. The files fail
    // differently: a page of text, sound without a picture, and a path where nothing was written.
    const struct {
        QString path;
        qint64 degrees;
    } cases[] = {
        {recording, 0},   {recording, 45},  {recording, -90}, {recording, 360}, {recording, 450},
        {html, 90},       {source(QStringLiteral("tone.m4a")), 90},             {source(QStringLiteral("gone.mov")), 90},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString() + " " + std::to_string(c.degrees));
        EXPECT_EQ(rotate(c.path, c.degrees), QUrl::fromLocalFile(c.path));
    }
    EXPECT_EQ(loggedLines(), QStringList());
    EXPECT_EQ(temporaryFiles(), QStringList());
}

}  // namespace
