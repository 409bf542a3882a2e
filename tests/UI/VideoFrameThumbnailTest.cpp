// The still of a video at 0.5 s: from a real MP4 served by the stand-in over
// HTTPS, scaled down, shared through the process-wide cache, and never read
// from a local file.

#include "BoothServiceProcess.h"
#include "WaitUntil.h"

#include "Core/UserDefaults.h"
#include "Platform/FirstFrameGrabber.h"
#include "UI/VideoFrameThumbnailModel.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace video_frame_thumbnail_test {

// One second of 640 × 480: red for the first 0.4 s, then blue.
bool makeRedThenBlue(const QString& path) {
    const QString caps = QStringLiteral("video/x-raw,width=640,height=480,framerate=25/1");
    QProcess process;
    process.start(QStringLiteral("gst-launch-1.0"),
                  QStringLiteral("-q concat name=c ! videoconvert ! video/x-raw,format=I420 ! x264enc ! h264parse ! "
                                 "mp4mux ! filesink location=%1 "
                                 "videotestsrc pattern=red num-buffers=10 ! %2 ! c. "
                                 "videotestsrc pattern=blue num-buffers=15 ! %2 ! c.")
                      .arg(path, caps)
                      .split(QLatin1Char(' ')));
    return process.waitForFinished(60000) && process.exitCode() == 0 && QFile(path).size() > 0;
}

bool isBlue(QRgb pixel) { return qBlue(pixel) > 180 && qRed(pixel) < 60 && qGreen(pixel) < 60; }
bool isRed(QRgb pixel) { return qRed(pixel) > 180 && qBlue(pixel) < 60 && qGreen(pixel) < 60; }

QRgb centre(const QImage& image) { return image.pixel(image.width() / 2, image.height() / 2); }

}  // namespace video_frame_thumbnail_test

using namespace video_frame_thumbnail_test;

class VideoFrameThumbnailTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        movie = folder.filePath(QStringLiteral("red-then-blue.mp4"));
        ASSERT_TRUE(makeRedThenBlue(movie));
        VideoFrameThumbnailModel::clearCache();
    }

    QTemporaryDir folder;
    QString movie;
};

TEST_F(VideoFrameThumbnailTest, TheGrabberTakesTheFrameShownAtTheAskedTimeWithinTheSizeCap) {
    const QUrl url = QUrl::fromLocalFile(movie);
    const std::optional<QImage> first = FirstFrameGrabber::grab(url);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->size(), QSize(640, 480));
    EXPECT_TRUE(isRed(centre(*first)));

    const std::optional<QImage> still =
        FirstFrameGrabber::grab(url, FirstFrameGrabber::defaultLimit, {}, {std::chrono::milliseconds(500), QSize(320, 320)});
    ASSERT_TRUE(still);
    EXPECT_EQ(still->size(), QSize(320, 240));
    EXPECT_TRUE(isBlue(centre(*still)));

    // Past the end: the video's first frame rather than nothing.
    const std::optional<QImage> late =
        FirstFrameGrabber::grab(url, FirstFrameGrabber::defaultLimit, {}, {std::chrono::milliseconds(5000), QSize()});
    ASSERT_TRUE(late);
    EXPECT_EQ(late->size(), QSize(640, 480));
}

TEST_F(VideoFrameThumbnailTest, AServedVideoShowsItsStillOnceAndEveryLaterThumbnailTakesItFromTheCache) {
    BoothServiceProcess service(BoothServiceProcess::Options{.demo = true, .tls = true});
    ASSERT_TRUE(service.isRunning());
    UserDefaults::standard().setValue(QStringLiteral("serviceCAFile"), BoothServiceProcess::caCertificatePath());
    QFile file(movie);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const BoothServiceProcess::Response uploaded = service.send(
        "POST", QStringLiteral("device/events/demo-ipad/upload-asset"), file.readAll(), service.signInDemoDevice());
    ASSERT_EQ(uploaded.status, 200) << uploaded.body.toStdString();
    const QUrl url(uploaded.json().value(QStringLiteral("url")).toString());
    ASSERT_EQ(url.scheme(), QStringLiteral("https"));

    VideoFrameThumbnailModel thumbnail;
    VideoFrameThumbnailModel local;
    local.setUrl(QUrl::fromLocalFile(movie));
    EXPECT_FALSE(thumbnail.hasImage());
    thumbnail.setUrl(url);
    EXPECT_FALSE(thumbnail.hasImage());   // clear until the still is there
    ASSERT_TRUE(waitUntil([&] { return thumbnail.hasImage(); }, 30000));
    EXPECT_EQ(thumbnail.image().size(), QSize(320, 240));
    EXPECT_TRUE(isBlue(centre(thumbnail.image())));

    // The same address again, with the service gone: straight from the cache.
    service.stop();
    VideoFrameThumbnailModel again;
    again.setUrl(url);
    EXPECT_TRUE(again.hasImage());
    EXPECT_EQ(again.image(), thumbnail.image());

    // A local file is never read, whatever it holds.
    EXPECT_FALSE(local.hasImage());
    EXPECT_FALSE(VideoFrameThumbnailModel::cached(QUrl::fromLocalFile(movie)));

    // Another address drops the still; a failed one stays clear.
    thumbnail.setUrl(QUrl(service.origin() + QStringLiteral("/media/missing.mp4")));
    EXPECT_FALSE(thumbnail.hasImage());
    VideoFrameThumbnailModel::clearCache();
}
