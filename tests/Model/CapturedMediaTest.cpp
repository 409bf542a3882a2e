/*
 * Builds captured media from a photo, a GIF and a video, and checks that the preview is the photo
 * itself or the still handed over with the data, and that the data comes back unchanged.
 */
#include "Model/CapturedMedia.h"

#include <gtest/gtest.h>

TEST(CapturedMedia, PreviewKindAndIdentity) {
    QImage photo(4, 3, QImage::Format_RGB32);
    photo.fill(Qt::red);
    QImage still(2, 2, QImage::Format_RGB32);
    still.fill(Qt::blue);
    const QDateTime now = QDateTime::currentDateTimeUtc();

    const CapturedMedia a(MediaKind::photo(photo), now);
    const CapturedMedia b(MediaKind::photo(photo), now);
    // The same image and time give two different ids, so identity belongs to the object built and
    // not to its content.
    EXPECT_NE(a.id(), b.id());
    EXPECT_TRUE(a.isPhoto());
    EXPECT_EQ(a.previewImage(), photo);
    EXPECT_EQ(a.capturedAt(), now);

    const CapturedMedia gif(MediaKind::gif(QByteArray("GIF89a"), still), now);
    EXPECT_FALSE(gif.isPhoto());
    EXPECT_EQ(gif.previewImage(), still);
    EXPECT_EQ(gif.kind().asGif()->data, QByteArray("GIF89a"));

    // The still preview, never a frame of the (here missing) movie file.
    const CapturedMedia video(MediaKind::video(QUrl::fromLocalFile("/nonexistent/clip.mp4"), still), now);
    EXPECT_FALSE(video.isPhoto());
    EXPECT_EQ(video.previewImage(), still);
    EXPECT_EQ(video.kind().asVideo()->url, QUrl::fromLocalFile("/nonexistent/clip.mp4"));
}
