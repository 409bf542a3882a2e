// The digital host's clips played for real: clips made with GStreamer, served
// over loopback HTTP, played by Qt Multimedia in the clip view.

#include "GuestScreenFixture.h"

#include "Platform/ClipVideoPipeline.h"
#include "QmlViewLoader.h"
#include "TestClips.h"

#include <QDir>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

// One-second and three-second clips, with and without sound, shared by the tests.
struct HostClips {
    // The folder is removed with this object, so the clips exist for as long as the shared
    // instance does. The server is declared after it and is therefore destroyed first.
    QTemporaryDir folder;
    ClipServer server;
    // Stays false unless all clips were made and registered. Each test's SetUp asserts it, so a
    // failed encoder is reported there and not as a playback failure.
    bool ready = false;

    HostClips() {
        const auto path = [this](const char* name) { return QDir(folder.path()).filePath(QString::fromLatin1(name)); };
        TestClips::VideoSpec shortClip;
        shortClip.seconds = 1;
        shortClip.size = QSize(320, 180);
        TestClips::VideoSpec voiced = shortClip;
        voiced.withAudio = true;
        // One flat colour, so a single sampled pixel can tell picture from background, and large
        // enough that the smaller views below need it scaled down.
        TestClips::VideoSpec blue;
        blue.seconds = 2;
        blue.size = QSize(1280, 720);
        blue.pattern = QStringLiteral("blue");
        // The chain stops at the first failure. Each file is made before it is registered with the
        // server, an order to keep when adding a clip.
        ready = TestClips::makeVideo(path("short.mp4"), shortClip) && TestClips::makeVideo(path("voiced.mp4"), voiced) &&
                TestClips::makeVideo(path("blue.mp4"), blue) && server.addFile(path("blue.mp4"), "video/mp4") &&
                TestClips::makeAudio(path("voice.m4a"), 3) && server.addFile(path("short.mp4"), "video/mp4") &&
                server.addFile(path("voiced.mp4"), "video/mp4") && server.addFile(path("voice.m4a"), "audio/mp4");
    }
    // Builds an address for any name without checking that it was registered, which lets a test
    // ask for a clip the server was never given.
    QUrl url(const char* name) const { return QUrl(server.url(QString::fromLatin1(name))); }
};

// Built on the first call and then reused, so the clips are encoded once per test process rather
// than once per test.
HostClips& hostClips() {
    static HostClips clips;
    return clips;
}

class ClipPlaybackTest : public GuestScreenTest {
protected:
    void SetUp() override {
        GuestScreenTest::SetUp();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test waits out its
        // timeouts on clips that were not made.
        ASSERT_TRUE(hostClips().ready);
    }
    // The clip view with `properties`, and a count of its `finished` emissions.
    struct ShownClip {
        // Declared before the spy, so the spy is destroyed before the object it listens to. Unique
        // pointers also let a ShownClip move into a vector without moving the loader itself.
        std::unique_ptr<QmlViewLoader> loader = std::make_unique<QmlViewLoader>();
        std::unique_ptr<QSignalSpy> finished;
    };
    // A failed load is only recorded here, because ASSERT macros cannot be used in a function that
    // returns a value. Callers must assert `finished` before using it: it stays null when no
    // object was created.
    static ShownClip clipView(const QVariantMap& properties) {
        ShownClip shown;
        QString error;
        EXPECT_TRUE(shown.loader->load(QStringLiteral("VirtualAttendantClipView"), properties, 640, 360, &error))
            << error.toStdString();
        // The signal is named by string because the view is declared in QML and has no C++ member
        // to point to. Counting starts once loading is over.
        if (shown.loader->object())
            shown.finished = std::make_unique<QSignalSpy>(shown.loader->object(), SIGNAL(finished()));
        return shown;
    }
};

}  // namespace

TEST_F(ClipPlaybackTest, APlayedOnceVideoFinishesOnceAtItsEndEvenWithALongerVoice) {
    {
        // The video lasts one second and the voice three, so the end must come from the video. The
        // inner block destroys this view before the next one is made.
        ShownClip view = clipView({{QStringLiteral("videoURL"), hostClips().url("short.mp4")},
                                   {QStringLiteral("audioURL"), hostClips().url("voice.m4a")},
                                   {QStringLiteral("loop"), false}});
        ASSERT_TRUE(view.finished);
        ASSERT_TRUE(waitUntil([&] { return !view.finished->isEmpty(); }, 15000));
        // The wait above ends at the first emission. These extra 600 ms give a wrong second one
        // time to arrive before the count is checked.
        runEventLoopFor(600);
        EXPECT_EQ(view.finished->size(), 1);
    }
    // A movie with its own sound finishes the same way.
    ShownClip voiced =
        clipView({{QStringLiteral("videoURL"), hostClips().url("voiced.mp4")}, {QStringLiteral("loop"), false}});
    ASSERT_TRUE(voiced.finished);
    EXPECT_TRUE(waitUntil([&] { return voiced.finished->size() == 1; }, 15000));
}

TEST_F(ClipPlaybackTest, LoopsAudioOnlyAndUnplayableClipsNeverFinish) {
    // In order: a loop, sound alone, an address the server does not know, a local file, and no
    // address. The last check picks the local file and the empty case by index 3 and 4, so a new
    // case belongs at the end.
    const QList<QVariantMap> views = {
        {{QStringLiteral("videoURL"), hostClips().url("short.mp4")}, {QStringLiteral("loop"), true}},
        {{QStringLiteral("audioURL"), hostClips().url("voice.m4a")}, {QStringLiteral("loop"), false}},
        {{QStringLiteral("videoURL"), hostClips().url("missing.mp4")}, {QStringLiteral("loop"), false}},
        {{QStringLiteral("videoURL"), QUrl::fromLocalFile(QDir(hostClips().folder.path()).filePath("short.mp4"))},
         {QStringLiteral("loop"), false}},
        {{QStringLiteral("loop"), false}},
    };
    std::vector<ShownClip> shown;
    // All views run side by side, so one three-second wait serves them all, well past the end of
    // the one-second video.
    for (const QVariantMap& properties : views) shown.push_back(clipView(properties));
    runEventLoopFor(3000);
    for (size_t i = 0; i < shown.size(); ++i) {
        ASSERT_TRUE(shown[i].finished) << i;
        EXPECT_TRUE(shown[i].finished->isEmpty()) << i;
    }

    // Nothing is made for the local file or for no address at all.
    for (size_t i : {size_t(3), size_t(4)}) {
        auto* video = shown[i].loader->object()->findChild<QObject*>(QStringLiteral("clipVideo"));
        ASSERT_NE(video, nullptr);
        EXPECT_EQ(video->property("count").toInt(), 0) << i;
    }
}

TEST_F(ClipPlaybackTest, TheClipsEndStartsTheCountdownBeforeTheTimeOut) {
    settings->setVirtualAttendantEnabled(true);
    settings->setVaBeforeCountdownClips({{QStringLiteral("short"), hostClips().url("short.mp4").toString(), std::nullopt}});
    enterStage(BoothStage::readyToStart);
    QmlViewLoader loader;
    QString error;
    ASSERT_TRUE(loader.load(QStringLiteral("VirtualAttendantBeforeCountdownOverlay"),
                            {{QStringLiteral("viewModel"), QVariant::fromValue(viewModel.get())}}, 640, 360, &error))
        << error.toStdString();
    // A one-second clip, well before the 12 s time-out.
    ASSERT_TRUE(waitUntil([&] { return viewModel->stage() == BoothStage::countdown; }, 9000));
    // Exactly one line: the clip's end must confirm the start once, not again while the countdown
    // is already running.
    EXPECT_EQ(newLogLines(QStringLiteral("DEBUG: confirmReadyToStart()")).size(), 1);
}

TEST(ClipVideoPipeline, PicturesAreScaledToJustCoverTheViewAndNeverEnlarged) {
    struct Case {
        QSize source, cover, expected;
    };
    // The factor is the larger of the two side ratios, capped at 1. For 1920x1080 over 1000x1000
    // the ratios are 0.521 and 0.926, so the width becomes 1777.8, rounded to 1778. For 1080x1920
    // over 1280x720 the larger is 1.185, so the source size is kept.
    const Case cases[] = {
        {{1920, 1080}, {1280, 720}, {1280, 720}},   // same shape: exactly the view
        {{1920, 1080}, {1000, 1000}, {1778, 1000}}, // wider source: the height fills, the sides are cut
        {{1080, 1920}, {1280, 720}, {1080, 1920}},  // covering would enlarge: the source's own size
        {{1920, 1080}, {640, 720}, {1280, 720}},
        {{4000, 10}, {2, 2}, {800, 2}},
        {{1919, 1079}, {1280, 720}, {1281, 720}},   // rounded to the nearest pixel
        {{1920, 1080}, {}, {1920, 1080}},            // no view size yet
        {{}, {1280, 720}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClipVideoPipeline::coveringSize(c.source, c.cover), c.expected)
            << c.source.width() << "x" << c.source.height() << " over " << c.cover.width() << "x" << c.cover.height();
}

TEST_F(ClipPlaybackTest, TheVideoIsDrawnFromPicturesScaledToCoverTheView) {
    struct Case {
        QSize view, frames;
    };
    // A 1280x720 clip: scaled down to the view, cut to a square, never enlarged.
    const Case cases[] = {{{640, 360}, {640, 360}}, {{360, 360}, {640, 360}}, {{1600, 1000}, {1280, 720}}};
    // The square view needs factors 0.281 and 0.5; the larger gives 640x360 pictures, whose sides
    // are then cut. The 1600x1000 view would need 1.39, so the pictures stay at 1280x720.
    for (const Case& c : cases) {
        QmlViewLoader loader;
        QString error;
        ASSERT_TRUE(loader.load(QStringLiteral("VirtualAttendantClipView"),
                                {{QStringLiteral("videoURL"), hostClips().url("blue.mp4")}, {QStringLiteral("loop"), true}},
                                c.view.width(), c.view.height(), &error))
            << error.toStdString();
        QQuickItem* player = loader.item(QStringLiteral("clipVideoPlayer"));
        ASSERT_NE(player, nullptr);
        // Waiting for three pictures makes sure the grab below shows video and not an empty view.
        // The clip loops, so it cannot run out first.
        ASSERT_TRUE(waitUntil([&] { return player->property("framesDelivered").toLongLong() >= 3; }, 15000));
        const QImage shown = loader.grab();
        QSize drawn;
        // The call is made by name at run time. If it fails, `drawn` keeps its invalid default
        // size and the comparison below fails.
        QMetaObject::invokeMethod(player, "frameSize", Q_RETURN_ARG(QSize, drawn));
        EXPECT_EQ(drawn, c.frames) << c.view.width() << "x" << c.view.height();
        // The clip's blue fills the whole view, edges included.
        for (const QPoint& at : {QPoint(1, 1), QPoint(c.view.width() / 2, c.view.height() / 2),
                                 QPoint(c.view.width() - 2, c.view.height() - 2)}) {
            // The limits leave room for colour shifts from video encoding. The points one pixel
            // inside two opposite corners would catch bars left at the edges.
            const QColor pixel = shown.pixelColor(at);
            EXPECT_TRUE(pixel.blue() > 200 && pixel.red() < 60 && pixel.green() < 60)
                << c.view.width() << "x" << c.view.height() << " at " << at.x() << "," << at.y() << ": "
                << pixel.name().toStdString();
        }
    }
}

TEST_F(ClipPlaybackTest, ALoopingClipKeepsShowingPicturesRoundAfterRound) {
    // One-second clips, with and without their own sound: three seconds on,
    // pictures must still be arriving (a stalled seam once froze the view on
    // the first round's last picture).
    for (const char* name : {"short.mp4", "voiced.mp4"}) {
        QmlViewLoader loader;
        QString error;
        ASSERT_TRUE(loader.load(QStringLiteral("VirtualAttendantClipView"),
                                {{QStringLiteral("videoURL"), hostClips().url(name)}, {QStringLiteral("loop"), true}},
                                320, 180, &error))
            << error.toStdString();
        QQuickItem* player = loader.item(QStringLiteral("clipVideoPlayer"));
        ASSERT_NE(player, nullptr);
        // Reads the property afresh on each call, so the same lambda serves the wait and both
        // later counts.
        const auto delivered = [&] { return player->property("framesDelivered").toLongLong(); };
        ASSERT_TRUE(waitUntil([&] { return delivered() >= 3; }, 15000)) << name;
        // With one-second rounds, 2.5 s lands inside the third round. Another 1.2 s must then
        // bring at least one more picture, which a view stuck at a seam would not deliver.
        runEventLoopFor(2500);
        const qint64 afterTwoRounds = delivered();
        runEventLoopFor(1200);
        EXPECT_GT(delivered(), afterTwoRounds) << name << ": no picture in the third round";
    }
}
