/*
 * Runs camera sessions on demo devices and checks what reaches the video-data delegate, the
 * preview handlers and the photo callback, as well as how inputs, outputs and failures are
 * reported. A typical test configures the session, starts it, waits until enough frames were
 * counted, and then compares sizes or the colours of known bars. Frames arrive while the test
 * itself goes on, so callbacks share their results through mutexes and atomic counters. Waiting on
 * counts rather than on fixed times keeps the tests independent of the machine's speed.
 */
#include "Platform/CameraDeviceMonitor.h"
#include "Platform/CameraSession.h"
#include "Platform/PixelBuffer.h"

#include "TestEnvironment.h"
#include "WaitUntil.h"

#include <QFile>
#include <QTemporaryDir>

#include <QSemaphore>
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

namespace {

// Keeps the number of frames and the size of the latest one. The mutex lets a test ask for the
// count while frames are still being delivered.
struct FrameCounter : VideoDataOutputDelegate {
    std::mutex mutex;
    int frames = 0;
    QSize size;
    void captureOutput(const CameraFrame& frame) override {
        std::lock_guard lock(mutex);
        ++frames;
        size = frame.image.size();
    }
    int count() {
        std::lock_guard lock(mutex);
        return frames;
    }
};

using Output = CameraSession::Output;

// Groups the input, the three outputs and the delegate into one configuration. ASSERT_TRUE needs a
// function returning void, and on failure it leaves only this helper: the calling test carries on.
void configure(CameraSession& session, const CameraDevice& device, VideoDataOutputDelegate* delegate) {
    session.beginConfiguration();
    ASSERT_TRUE(session.addInput(device));
    session.addOutput(Output::photo);
    session.addOutput(Output::movie);
    session.setVideoDataDelegate(delegate);
    session.addOutput(Output::videoData);
    session.commitConfiguration();
}

// Turns the photo callback into a plain return value by blocking for up to ten seconds. The event
// loop does not run during the wait, so the answer has to come from another thread or from within
// capturePhoto itself. A failed photo comes back as a null image with its text in error.
QImage photoOf(CameraSession& session, QString* error = nullptr) {
    QSemaphore answered;
    QImage result;
    QString failure;
    session.capturePhoto([&](const QImage& photo, const QString& e) {
        result = photo;
        failure = e;
        // Released last, so that both results are completely written before the waiting thread
        // goes on to read them.
        answered.release();
    });
    EXPECT_TRUE(answered.tryAcquire(1, 10000));
    if (error) *error = failure;
    return result;
}

// The demo camera's bars: grey on the left, blue on the right of the top part.
bool isGreyBar(QRgb p) { return qRed(p) > 150 && qGreen(p) > 150 && qBlue(p) > 150; }
bool isBlueBar(QRgb p) { return qBlue(p) > 150 && qRed(p) < 60 && qGreen(p) < 60; }

}  // namespace

TEST(CameraSession, FramesArriveAtTheDemoCamerasSizeOnEveryOutput) {
    // 97x61 is odd in both directions, so any rounding to even sizes or padding of rows that leaks
    // into the image size would show here.
    for (const QSize size : {QSize(320, 240), QSize(1280, 720), QSize(97, 61)}) {
        SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
        CameraSession session;
        FrameCounter data;
        configure(session, CameraDeviceMonitor::demoVideoDevice(size, 30, QStringLiteral("smpte")), &data);
        std::atomic<int> previews = 0;
        QSize previewSize;
        std::mutex previewMutex;
        const int id = session.addPreviewHandler([&](const CameraFrame& frame) {
            std::lock_guard lock(previewMutex);
            previewSize = frame.image.size();
            // Counted after the size is stored, so whoever sees a count above zero also finds a
            // size.
            ++previews;
        });
        session.startRunning();
        EXPECT_TRUE(session.isRunning());
        ASSERT_TRUE(waitUntil([&] { return data.count() >= 3 && previews >= 3; }));
        EXPECT_EQ(data.size, size);
        {
            std::lock_guard lock(previewMutex);
            EXPECT_EQ(previewSize, size);
        }
        EXPECT_EQ(photoOf(session).size(), size);

        // Once removed, a preview handler is never called again.
        session.removePreviewHandler(id);
        // Read after the removal has returned, so even one late call would break the equality
        // below.
        const int seen = previews;
        const int dataSeen = data.count();
        // Three further data frames prove that the camera still runs; otherwise an unchanged
        // preview count would say nothing.
        ASSERT_TRUE(waitUntil([&] { return data.count() >= dataSeen + 3; }));
        EXPECT_EQ(previews, seen);
        session.stopRunning();
        EXPECT_FALSE(session.isRunning());
    }
}

// A video-data delegate that has no use for frames gets none (while the
// preview still gets every one), and gets them again once it wants them.
TEST(CameraSession, TheVideoDataOutputSkipsFramesItsDelegateDoesNotWant) {
    struct Choosy : FrameCounter {
        std::atomic<bool> wanted = false;
        // Counts the questions, and is mutable because wantsFrames is const.
        mutable std::atomic<int> asked = 0;
        bool wantsFrames() const override {
            ++asked;
            return wanted;
        }
    } data;
    CameraSession session;
    configure(session, CameraDeviceMonitor::demoVideoDevice(QSize(160, 120), 30, QStringLiteral("smpte")), &data);
    std::atomic<int> previews = 0;
    session.addPreviewHandler([&](const CameraFrame&) { ++previews; });
    session.startRunning();
    // Waiting for the questions too shows that the delegate was consulted, so the count of zero
    // below means refused frames and not a delegate nobody called.
    ASSERT_TRUE(waitUntil([&] { return previews >= 6 && data.asked >= 6; }));
    EXPECT_EQ(data.count(), 0);

    data.wanted = true;
    ASSERT_TRUE(waitUntil([&] { return data.count() >= 3; }));
    EXPECT_EQ(data.size, QSize(160, 120));

    data.wanted = false;
    runEventLoopFor(100);  // a frame already queued may still arrive
    const int delivered = data.count();
    const int shown = previews;
    // The previews keep moving, which shows that the data count stands still by choice and not
    // because the camera stopped.
    ASSERT_TRUE(waitUntil([&] { return previews >= shown + 4; }));
    EXPECT_EQ(data.count(), delivered);
    session.stopRunning();
}

TEST(CameraSession, PhotosAndSharedFramesShowTheBarsAndOutliveTheSession) {
    // Emptied first, so that the idle bytes measured at the end do not come from frames of earlier
    // tests.
    PixelBufferPool::drain();
    // Lives outside the block below, so it still refers to a frame after the session is destroyed.
    CameraFrame kept;
    {
        CameraSession session;
        FrameCounter data;
        configure(session, CameraDeviceMonitor::demoVideoDevice(QSize(320, 240), 30, QStringLiteral("smpte")), &data);
        std::mutex keptMutex;
        std::atomic<int> previews = 0;
        session.addPreviewHandler([&](const CameraFrame& frame) {
            std::lock_guard lock(keptMutex);
            kept = frame;  // shares the camera's buffer
            ++previews;
        });
        session.startRunning();
        ASSERT_TRUE(waitUntil([&] { return previews >= 3 && data.count() >= 3; }));

        const QImage photo = photoOf(session);
        ASSERT_EQ(photo.size(), QSize(320, 240));
        EXPECT_TRUE(isGreyBar(photo.pixel(8, 24)));
        // Column 311 is the mirror image of column 8 in a 320 wide picture (319 - 8), so mirroring
        // has to swap the two colours exactly.
        EXPECT_TRUE(isBlueBar(photo.pixel(311, 24)));
        // Set while the session runs and with no wait afterwards: the very next photo must already
        // be mirrored.
        session.setMirrored(Output::photo, true);
        const QImage mirrored = photoOf(session);
        EXPECT_TRUE(isBlueBar(mirrored.pixel(8, 24)));
        EXPECT_TRUE(isGreyBar(mirrored.pixel(311, 24)));

        session.stopRunning();
        std::lock_guard lock(keptMutex);
        ASSERT_FALSE(kept.image.isNull());
    }
    // The pipeline is gone; the frame still holds its buffer and reads the same.
    ASSERT_EQ(kept.image.size(), QSize(320, 240));
    EXPECT_TRUE(isGreyBar(kept.image.pixel(8, 24)));
    EXPECT_TRUE(isBlueBar(kept.image.pixel(311, 24)));
    EXPECT_EQ(kept.image.format(), QImage::Format_RGB32);
    // The camera made its frames in pooled memory, given back once the last
    // of them is let go.
    kept = {};
    // Two frames' worth at four bytes a pixel: 320 * 240 * 4 = 307,200 bytes each, 614,400
    // together. The pool may hold more.
    EXPECT_GE(PixelBufferPool::idleBytes(), 320 * 240 * 4 * 2);
}

// An output has one connection for each input that feeds it. The movie output therefore has two
// with a camera and a microphone and one after the camera is removed, while an output that was not
// added has none.
TEST(CameraSession, InputsOutputsAndConnections) {
    CameraSession session;
    EXPECT_EQ(session.connectionCount(Output::movie), 0);
    EXPECT_FALSE(session.hasVideoConnection(Output::movie));

    CameraDevice bogus = CameraDeviceMonitor::demoVideoDevice();
    // Links with no elements between them are not a valid GStreamer pipeline, so this device must
    // be refused when it is added, not when the session starts.
    bogus.sourceDescription = QStringLiteral("videotestsrc ! ! !");
    EXPECT_FALSE(session.canAddInput(bogus));
    EXPECT_FALSE(session.addInput(bogus));

    session.beginConfiguration();
    ASSERT_TRUE(session.addInput(CameraDeviceMonitor::demoVideoDevice(QSize(160, 120))));
    // One camera at a time, one microphone at a time.
    EXPECT_FALSE(session.canAddInput(CameraDeviceMonitor::demoVideoDevice(QSize(320, 240))));
    ASSERT_TRUE(session.addInput(CameraDeviceMonitor::demoAudioDevice()));
    EXPECT_FALSE(session.canAddInput(CameraDeviceMonitor::demoAudioDevice()));
    EXPECT_TRUE(session.canAddOutput(Output::movie));
    session.addOutput(Output::movie);
    EXPECT_FALSE(session.canAddOutput(Output::movie));
    session.commitConfiguration();
    EXPECT_EQ(session.connectionCount(Output::movie), 2);
    EXPECT_EQ(session.connectionCount(Output::photo), 0);  // not added

    // Called outside a configuration block, so the change must show in the very next queries.
    session.removeVideoInput();
    EXPECT_FALSE(session.hasVideoConnection(Output::movie));
    EXPECT_EQ(session.connectionCount(Output::movie), 1);
    EXPECT_FALSE(session.startRecording(QStringLiteral("/tmp/never.mov"), {}, {}));
}

TEST(CameraSession, PhotosFailInsteadOfWaitingWhenNothingRuns) {
    CameraSession session;
    FrameCounter data;
    configure(session, CameraDeviceMonitor::demoVideoDevice(QSize(160, 120)), &data);
    QString error;
    // The session is configured but was never started. The callback must still be answered, with a
    // null image and a text, or photoOf would run into its timeout.
    EXPECT_TRUE(photoOf(session, &error).isNull());
    EXPECT_FALSE(error.isEmpty());

    // A source that fails to start reports once, and pending photos fail.
    CameraSession broken;
    CameraDevice device = CameraDeviceMonitor::demoVideoDevice();
    // Unlike a malformed description this one is accepted as an input, because the missing file
    // only matters once the source starts.
    device.sourceDescription = QStringLiteral("filesrc location=/nonexistent/camera");
    std::atomic<int> errors = 0;
    QString description;
    broken.setRuntimeErrorHandler([&](const QString& text, int) {
        description = text;
        // Raised after the text is stored, so the wait below cannot end before there is a
        // description to read.
        ++errors;
    });
    configure(broken, device, &data);
    broken.startRunning();
    ASSERT_TRUE(waitUntil([&] { return errors > 0; }));
    EXPECT_FALSE(description.isEmpty());
    EXPECT_FALSE(broken.isRunning());
    EXPECT_TRUE(photoOf(broken, &error).isNull());
    // Leaves time for a second report to arrive, which the count of exactly one would then reveal.
    runEventLoopFor(50);
    EXPECT_EQ(errors, 1);
}

TEST(CameraSession, TheDemoCameraShowsAPictureFileStill) {
    const QString portrait = TestEnvironment::fixturePath(QStringLiteral("astronaut.jpg"));
    const std::optional<CameraDevice> device = CameraDeviceMonitor::demoPictureDevice(portrait);
    ASSERT_TRUE(device);
    EXPECT_TRUE(device->isDemo);
    CameraSession session;
    FrameCounter data;
    configure(session, *device, &data);
    session.startRunning();
    ASSERT_TRUE(waitUntil([&] { return data.count() >= 3; }));
    const QImage photo = photoOf(session);
    session.stopRunning();
    ASSERT_EQ(photo.size(), QSize(1280, 720));
    // The square portrait fills the height, centred, between black borders.
    const QImage source = QImage(portrait).scaled(720, 720, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    for (const QPoint at : {QPoint(360, 360), QPoint(200, 150), QPoint(600, 650)}) {
        // The 720 wide portrait is centred in 1280 columns, so it starts at (1280 - 720) / 2 =
        // 280: its point (360, 360) is found at (640, 360) in the photo.
        const QColor seen = photo.pixelColor(at + QPoint(280, 0));
        const QColor expected = source.pixelColor(at);
        // The limit applies to the sum of the three channel differences, about 15 a channel, which
        // leaves room for differences in scaling and colour conversion.
        EXPECT_LE(std::abs(seen.red() - expected.red()) + std::abs(seen.green() - expected.green()) +
                      std::abs(seen.blue() - expected.blue()),
                  45)
            << at.x() << "," << at.y();
    }
    // Column 100 lies in the left border, which covers columns 0 to 279.
    EXPECT_LE(photo.pixelColor(100, 360).value(), 20);

    QTemporaryDir folder;
    const QString quoted = folder.path() + QStringLiteral("/a\"b.jpg");
    // The copy has the same content as the portrait accepted above, so the refusal below is down
    // to its path and not to the picture.
    ASSERT_TRUE(QFile::copy(portrait, quoted));
    EXPECT_FALSE(CameraDeviceMonitor::demoPictureDevice(quoted));
    EXPECT_FALSE(CameraDeviceMonitor::demoPictureDevice(folder.path() + QStringLiteral("/missing.jpg")));
    EXPECT_FALSE(CameraDeviceMonitor::demoPictureDevice(folder.path()));
}
