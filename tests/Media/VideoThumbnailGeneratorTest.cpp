/*
 * Makes short clips and other files and checks what VideoThumbnailGenerator::generate() returns
 * for their URLs. The first test sets a track matrix on a new clip, then judges the thumbnail by
 * its size and by the corner that holds the red block. The second hands over URLs that yield no
 * picture and expects an empty optional.
 */
#include "Media/VideoThumbnailGenerator.h"
#include "Platform/MovieTrackHeader.h"

#include "MovieRunFixture.h"
#include "TestMovies.h"

#include <QFile>

namespace {

class VideoThumbnailGeneratorTest : public MovieRunFixture {};

TEST_F(VideoThumbnailGeneratorTest, TheFirstFrameComesOutUprightAtFullSize) {
    const struct {
        const char* label;
        // The quarter turn maps (x, y) to (240 - y, x): the origin lands at (240, 0), so a 320x240
        // frame fills 240x320 and its red corner moves from 0 to 1.
        std::optional<QTransform> matrix;   // written into the track header
        QSize size;
        int redCorner;                      // where frame 0's red block shows
    } rows[] = {
        {"as recorded", std::nullopt, QSize(320, 240), 0},
        {"shown a quarter clockwise", QTransform(0, 1, -1, 0, 240, 0), QSize(240, 320), 1},
        {"shown upside down", QTransform(-1, 0, 0, -1, 320, 240), QSize(320, 240), 2},
    };
    int made = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        const QString path = clip(QStringLiteral("thumb-%1.mov").arg(++made), {.frames = 6, .quickTime = true});
        if (row.matrix) ASSERT_TRUE(MovieTrackHeader::setVideoMatrix(path, *row.matrix));
        const std::optional<QImage> picture = VideoThumbnailGenerator::generate(QUrl::fromLocalFile(path));
        ASSERT_TRUE(picture.has_value());
        EXPECT_EQ(picture->size(), row.size);
        // The index bands read across an upright frame only.
        if (!row.matrix) {
            EXPECT_EQ(TestMovies::frameIndex(*picture), 0);
        }
        EXPECT_EQ(TestMovies::redCorner(*picture), row.redCorner);
    }
}

TEST_F(VideoThumbnailGeneratorTest, FilesWithoutAPictureGiveNothing) {
    const QString sound = source(QStringLiteral("sound.m4a"));
    ASSERT_TRUE(TestMovies::makeSound(sound, 0.5, QStringLiteral("m4a")));
    const QString empty = source(QStringLiteral("empty.mov"));
    // Leaves a zero-byte file behind; the temporary QFile closes at the end of the statement.
    QFile(empty).open(QIODevice::WriteOnly);
    for (const QUrl& url : {QUrl::fromLocalFile(source(QStringLiteral("missing.mov"))), QUrl::fromLocalFile(sound),
                            QUrl::fromLocalFile(empty), QUrl(QStringLiteral("https://example.com/clip.mov"))}) {
        SCOPED_TRACE(url.toString().toStdString());
        EXPECT_FALSE(VideoThumbnailGenerator::generate(url).has_value());
    }
}

}  // namespace
