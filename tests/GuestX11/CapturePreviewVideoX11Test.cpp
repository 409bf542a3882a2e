// The Captures tab's preview of a video in a real X window: an H.264 movie
// served over loopback HTTP plays in the sheet, framed at the movie's own
// proportions, and the loading cover goes once the first picture shows; a
// movie whose address answers 404 keeps the cover and gets the slow note.

#include "QmlViewLoader.h"
#include "TestClips.h"
#include "WaitUntil.h"

#include "Model/BoothEvent.h"
#include "Model/EventMedia.h"
#include "Operator/EventCapturesTabModel.h"
#include "Service/EventStore.h"
#include "Service/NetworkStatus.h"

#include <QColor>
#include <QImage>
#include <QQuickItem>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Makes the clip once and serves it for as long as the object lives; the temporary folder is
// deleted with it.
struct PreviewClip {
    QTemporaryDir folder;
    ClipServer server;
    bool ready = false;

    // `ready` turns true only when the movie was encoded and the server took it; after a failed
    // encoding `addFile` is not called.
    PreviewClip() {
        const QString path = folder.filePath(QStringLiteral("capture.mp4"));
        ready = TestClips::makeVideo(path, {.seconds = 2, .size = QSize(640, 360), .pattern = QStringLiteral("smpte")}) &&
                server.addFile(path, "video/mp4");
    }
};

// Built on the first call and then shared, so the tests in one process encode the movie once and
// use the same server.
PreviewClip& previewClip() {
    static PreviewClip clip;
    return clip;
}

EventMedia previewVideoCapture(const QString& id, const QString& url) {
    EventMedia media;
    media.id = id;
    media.mediaType = QStringLiteral("video");
    media.url = url;
    media.createdAt = QStringLiteral("2026-05-02T19:00:00Z");
    return media;
}

class CapturePreviewVideo : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here makes GoogleTest skip the test body, so no test runs without its
        // movie.
        ASSERT_TRUE(previewClip().ready);
        EventCapturesTabTiming timing;
        // Short enough for the slow note to appear well within the 5 second wait of the
        // missing-movie test.
        timing.slowPreview = std::chrono::milliseconds(300);
        model = std::make_unique<EventCapturesTabModel>(timing);
        BoothEvent event;
        event.name = QStringLiteral("Summer Gala");
        event.boothType = QStringLiteral("DSLR");
        event.serverID = QStringLiteral("evt");
        model->open(&store, event, nullptr, &network);
        // Only capture.mp4 was added to the server, so the second address has no file behind it.
        model->applyLoad(QList<EventMedia>{previewVideoCapture(QStringLiteral("movie"),
                                                               previewClip().server.url(QStringLiteral("capture.mp4"))),
                                           previewVideoCapture(QStringLiteral("gone"),
                                                               previewClip().server.url(QStringLiteral("gone.mp4")))},
                         QString());
        QString error;
        ASSERT_TRUE(loader.load(QStringLiteral("EventCapturesTab"),
                                {{"model", QVariant::fromValue<QObject*>(model.get())}}, 1200, 800, &error))
            << error.toStdString();
    }

    // `id` must be one of the two loaded in SetUp, because the search result is dereferenced
    // directly.
    const EventMedia& capture(const QString& id) const {
        return *std::find_if(model->media().begin(), model->media().end(),
                             [&](const EventMedia& media) { return media.id == id; });
    }

    // Members are destroyed in reverse order: the loader, whose view holds a raw pointer to the
    // model, goes first, then the model, then the network and store it was opened with.
    EventStore store;
    NetworkStatus network{QUrl(QStringLiteral("http://127.0.0.1:9")), {}};
    std::unique_ptr<EventCapturesTabModel> model;
    QmlViewLoader loader;
};

TEST_F(CapturePreviewVideo, APlayingMovieReplacesTheCoverAtItsOwnProportions) {
    model->setPreview(capture(QStringLiteral("movie")));
    // Read before the event loop runs again, so the cover must be up as soon as the preview is
    // set.
    EXPECT_TRUE(model->previewCoverShown());
    ASSERT_TRUE(waitUntil([&] { return model->previewReadyIDText() == QLatin1String("movie"); }, 20000));
    ASSERT_TRUE(waitUntil([&] { return std::abs(model->previewVideoAspectValue() - 16.0 / 9.0) < 0.01; }, 5000));
    EXPECT_FALSE(model->previewCoverShown());

    QQuickItem* video = loader.item(QStringLiteral("previewVideo"));
    ASSERT_NE(video, nullptr);
    // The item itself must have the movie's shape: at a height of 360, a width of about 633 to 647
    // passes.
    EXPECT_NEAR(video->width() / video->height(), 16.0 / 9.0, 0.02);
    // The bars show in the frame: the middle of the upper part is the green bar.
    runEventLoopFor(500);
    const QImage shot = loader.grab();
    // The upper part has seven equal bars; the fourth spans 3/7 to 4/7 of the width, about 0.43 to
    // 0.57, so 0.5 falls inside it.
    const QPointF middle = video->mapToScene(QPointF(video->width() * 0.5, video->height() * 0.3));
    // Scene positions are in logical units and the grab is in device pixels: at a ratio of 2, x =
    // 600 reads pixel 1200.
    const QColor seen = shot.pixelColor(int(middle.x() * shot.devicePixelRatio()), int(middle.y() * shot.devicePixelRatio()));
    EXPECT_GT(seen.green(), 120) << seen.name().toStdString();
    EXPECT_LT(seen.red(), 90) << seen.name().toStdString();
    EXPECT_LT(seen.blue(), 90) << seen.name().toStdString();
}

TEST_F(CapturePreviewVideo, AMovieThatIsNotThereKeepsTheCoverAndSaysItIsSlow) {
    model->setPreview(capture(QStringLiteral("gone")));
    ASSERT_TRUE(waitUntil([&] { return model->previewSlow(); }, 5000));
    // A further second, so that a cover dropped after the slow note would be caught too.
    runEventLoopFor(1000);
    EXPECT_TRUE(model->previewCoverShown());
    EXPECT_TRUE(model->previewReadyIDText().isEmpty());
    QQuickItem* cover = loader.item(QStringLiteral("previewLoadingCover"));
    ASSERT_NE(cover, nullptr);
    EXPECT_TRUE(cover->isVisible());
}

}  // namespace
