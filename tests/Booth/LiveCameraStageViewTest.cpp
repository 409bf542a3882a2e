// The live camera stage's view offscreen, on sessions built from fixture
// descriptions: where the layers lie (found by objectName), what the picture
// shows, and where taps go.

#include "BoothSessionFixture.h"
#include "QmlViewLoader.h"
#include "ScriptedDSLRCamera.h"
#include "TestClips.h"
#include "TestEnvironment.h"
#include "WaitUntil.h"

#include "Booth/BoothViewModel.h"
#include "Booth/LiveCameraStageModel.h"
#include "Model/BoothSettings.h"

#include <QJsonDocument>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>

namespace {

// A view property that becomes the session of `description` (JSON text).
QVariantMap stageProperties(const char* description) {
    // Text that is not valid JSON gives an empty object and no error here, so the session would
    // silently be built from defaults. A typing mistake in a description shows up only in the
    // checks that follow.
    const QJsonObject session = QJsonDocument::fromJson(QByteArray(description)).object();
    return {{QStringLiteral("viewModel"), QVariantMap{{QStringLiteral("$boothSession"), session.toVariantMap()}}}};
}

// Maps the item's own box through its parents, so positions can be compared with window pixels and
// used as the target of a click.
QRectF sceneRect(const QQuickItem* item) {
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

// Leaves a little room below 8 of 255, so slight differences in rendering do not turn a black bar
// into a picture.
bool isBlack(QRgb pixel) { return qRed(pixel) < 8 && qGreen(pixel) < 8 && qBlue(pixel) < 8; }

// The loader owns the view and its session, so both last as long as this object. The accessors
// look into the loaded view and may only be used after load() has succeeded.
struct StageViewFixture {
    QmlViewLoader loader;

    bool load(const char* description, int width = 1600, int height = 900) {
        QString error;
        const bool loaded =
            loader.load(QStringLiteral("LiveCameraStageView"), stageProperties(description), width, height, &error);
        // An ASSERT cannot be used in a function that returns a value, so the error is recorded
        // here and callers assert on the result to stop.
        EXPECT_TRUE(loaded) << error.toStdString();
        return loaded;
    }
    QQuickItem* item(const char* name) const {
        // Searches the whole tree by objectName and gives null when nothing matches. One test
        // waits for exactly that null to see an item removed.
        return loader.object()->findChild<QQuickItem*>(QString::fromLatin1(name));
    }
    LiveCameraStageModel* model() const { return loader.object()->findChild<LiveCameraStageModel*>(); }
    BoothSessionFixture& session() const { return *loader.session(0); }
    QImage grab() { return loader.grab(); }
};

}  // namespace

TEST(LiveCameraStageView, ACountdownOfAGifSquareShowsTheDSLRPictureAsACentredSquare) {
    StageViewFixture view;
    // The square preset and the 3 : 2 frame differ in shape, so the picture has to be cut and not
    // merely scaled.
    ASSERT_TRUE(view.load(R"({"settings": {"boothType": "DSLR", "gifOutputSize": "square720p"},
                              "mode": "gif", "stage": "countdown", "gestureHintShown": true,
                              "dslrReady": true, "dslrFrame": [1920, 1280]})"));
    EXPECT_EQ(view.session().viewModel().stage(), BoothStage::countdown);
    EXPECT_EQ(view.session().dslr().liveViewCalls(), QStringList{"startLiveView"});

    QQuickItem* frame = view.item("dslrFrame");
    ASSERT_TRUE(frame);
    EXPECT_TRUE(frame->isVisible());
    // 900 on a side, centred on 1600: 350 is left over at each side.
    EXPECT_EQ(sceneRect(frame), QRectF(350, 0, 900, 900));
    EXPECT_FALSE(view.item("operatorCorner")->isVisible());  // no corner during the countdown
    EXPECT_FALSE(view.item("webcamPreview")->isVisible());

    const QImage shot = view.grab();
    // x = 100 and x = 1500 lie outside the square, which runs from 350 to 1250.
    EXPECT_TRUE(isBlack(shot.pixel(100, 450)));     // the bars
    EXPECT_TRUE(isBlack(shot.pixel(1500, 450)));
    EXPECT_FALSE(isBlack(shot.pixel(800, 450)));    // the picture's centre
    // This point tells filling from fitting. A whole 3 : 2 frame fitted into the square would be
    // only 600 high, with 150 of black above it, and y = 20 would be black.
    EXPECT_FALSE(isBlack(shot.pixel(360, 20)));     // its cut edge
    // One published frame makes one upload, however often the window is drawn.
    EXPECT_EQ(frame->property("uploads").toInt(), 1);
    EXPECT_TRUE(TestEnvironment::takeWarnings().isEmpty());
}

TEST(LiveCameraStageView, TheStartScreenHasThePictureTheCornerAndTheBannerInPlace) {
    StageViewFixture view;
    ASSERT_TRUE(view.load(R"({"settings": {"boothType": "DSLR"}, "gestureHintShown": true,
                              "dslrReady": true, "dslrFrame": [1920, 1280]})"));
    EXPECT_EQ(sceneRect(view.item("dslrFrame")), QRectF(0, 0, 1600, 900));

    QQuickItem* corner = view.item("operatorCorner");
    ASSERT_TRUE(corner);
    EXPECT_TRUE(corner->isVisible());
    EXPECT_EQ(sceneRect(corner), QRectF(0, 0, 100, 100));
    const QRectF marker = sceneRect(view.item("cornerMarker"));
    EXPECT_EQ(marker.center(), QPointF(30, 30));
    EXPECT_EQ(marker.size(), QSizeF(16, 16));
    EXPECT_EQ(sceneRect(view.item("markerDot")).size(), QSizeF(7, 7));

    // The breathing title repaints only its own text's box, on whole pixels
    // and centred (a fraction of a pixel would resample its layer each frame).
    QQuickItem* title = view.item("welcomeTitle");
    ASSERT_TRUE(title);
    const QRectF titleBox = sceneRect(title);
    // The width is the text's own, rounded up to a whole pixel, so it is never too narrow for the
    // text and less than one pixel too wide.
    EXPECT_GE(titleBox.width(), title->implicitWidth());
    EXPECT_LT(titleBox.width(), title->implicitWidth() + 1);
    EXPECT_EQ(titleBox.x(), std::round(titleBox.x()));
    EXPECT_EQ(titleBox.width(), std::round(titleBox.width()));
    // Whole pixels can put the centre half a pixel off. A title 401 wide would have to start at
    // 599.5, so it lands on one side or the other.
    EXPECT_NEAR(titleBox.center().x(), 800, 0.5);

    QQuickItem* banner = view.item("printerBanner");
    ASSERT_TRUE(banner);
    EXPECT_EQ(sceneRect(banner).top(), 24);
    EXPECT_EQ(sceneRect(banner).center().x(), 800);
    EXPECT_FALSE(banner->isVisible());  // no printer warnings

    // The marker pulses on its own: its ring changes from frame to frame.
    QQuickItem* ring = view.item("markerRing");
    const double before = ring->scale();
    ASSERT_TRUE(waitUntil([&] {
        // Frames are drawn inside the wait, because the animation moves on only as the offscreen
        // window renders.
        view.grab();
        return ring->scale() != before;
    }, 3000));
    EXPECT_GE(ring->scale(), 1.0);
    EXPECT_LE(ring->scale(), 2.4);

    // A double tap in the corner opens the quick actions menu; its standby
    // switch closes the booth and the menu shuts itself shortly after.
    LiveCameraStageModel* model = view.model();
    ASSERT_TRUE(model);
    // (50, 50) is the middle of the 100 × 100 corner.
    QTest::mouseDClick(view.loader.window(), Qt::LeftButton, {}, QPoint(50, 50));
    ASSERT_TRUE(waitUntil([&] { return model->isShowingQuickActionsMenu(); }, 2000));
    QQuickItem* standby = view.item("standbySwitch");
    ASSERT_TRUE(standby);
    // Waits for the fade-in to end, so the switch is in its final place before its centre is taken
    // as the target.
    ASSERT_TRUE(waitUntil([&] { return view.item("quickActionsMenu")->opacity() == 1.0; }, 2000));
    const QPointF switchCentre = sceneRect(standby).center();
    QTest::mouseClick(view.loader.window(), Qt::LeftButton, {}, switchCentre.toPoint());
    EXPECT_FALSE(view.session().viewModel().isBoothOpen());
    // The menu shuts itself 350 ms after the booth closes, well within this limit.
    ASSERT_TRUE(waitUntil([&] { return !model->isShowingQuickActionsMenu(); }, 2000));
    EXPECT_TRUE(TestEnvironment::takeWarnings().isEmpty());
}

TEST(LiveCameraStageView, TheShotDisplayShowsTheWholeShotAndTakesATapOnlyWhenAsked) {
    for (const bool tapToContinue : {false, true}) {
        SCOPED_TRACE(tapToContinue);
        // A new view for each value, so a tap in one round cannot affect the next.
        StageViewFixture view;
        const QByteArray description =
            QByteArray(R"({"settings": {"boothType": "DSLR", "tapToContinueBetweenPhotos": )") +
            (tapToContinue ? "true" : "false") +
            R"(}, "mode": "photo", "stage": "countdown", "gestureHintShown": true,
                "dslrFrame": [1920, 1280], "shot": [1200, 1800]})";
        ASSERT_TRUE(view.load(description.constData()));
        QQuickItem* display = view.item("shotDisplay");
        ASSERT_TRUE(display);
        EXPECT_TRUE(display->isVisible());
        // The display covers the whole stage although the shot does not, so the sides are black
        // instead of showing live view, and a tap beside the shot counts too.
        EXPECT_EQ(sceneRect(display), QRectF(0, 0, 1600, 900));

        // 2 : 3 on 16 : 9: 600 × 900 in the middle, black at the sides.
        const QImage shot = view.grab();
        EXPECT_TRUE(isBlack(shot.pixel(300, 450)));
        EXPECT_TRUE(isBlack(shot.pixel(1300, 450)));
        // The shot runs from x = 500 to 1100. Both points lie 20 inside its edges, so the shot is
        // shown in its full width.
        EXPECT_FALSE(isBlack(shot.pixel(520, 450)));
        EXPECT_FALSE(isBlack(shot.pixel(1080, 450)));

        QTest::mouseClick(view.loader.window(), Qt::LeftButton, {}, QPoint(800, 450));
        EXPECT_EQ(view.session().viewModel().justCapturedPreview().has_value(), !tapToContinue);
        if (tapToContinue) {
            // The preview is gone as soon as the tap is handled, but the item is given some time
            // to hide.
            ASSERT_TRUE(waitUntil([&] { return !display->isVisible(); }, 2000));
        }
        EXPECT_TRUE(TestEnvironment::takeWarnings().isEmpty());
    }
}

TEST(LiveCameraStageView, TheOverlayFollowsTheStageAndTheStartClipIsDismissedByATap) {
    // The start clip: a short video served on loopback.
    QTemporaryDir folder;
    ClipServer clips;
    const QString clipFile = folder.filePath(QStringLiteral("host.mp4"));
    ASSERT_TRUE(TestClips::makeVideo(clipFile, TestClips::VideoSpec{.seconds = 1, .size = QSize(320, 180)}));
    // The clip has to be served over http, since the stage does not accept a local file as a start
    // clip.
    ASSERT_TRUE(clips.addFile(clipFile, "video/mp4"));
    const QUrl clip(clips.url(QStringLiteral("host.mp4")));
    StageViewFixture view;
    // The temporary byte array lives until the end of the whole statement, so the pointer from
    // constData() stays valid throughout load().
    ASSERT_TRUE(view.load(QStringLiteral(R"({"settings": {"boothType": "DSLR", "virtualAttendantEnabled": true,
                                                          "vaStartScreenUrl": "%1"},
                                             "stage": "attractScreen", "gestureHintShown": true})")
                              .arg(clip.toString())
                              .toUtf8()
                              .constData()));
    QQuickItem* loader = view.item("stageOverlay");
    ASSERT_TRUE(loader);
    // Reads the loader's item afresh on each call, as it is replaced when the stage changes. No
    // item gives an empty string, which matches the row for composing.
    auto shownOverlay = [&] {
        auto* overlay = loader->property("item").value<QObject*>();
        if (!overlay) return QString();
        // A stand-in says its name; an overlay with its own view is known by its type.
        const QString name = overlay->property("name").toString();
        // QML type names carry a generated suffix that starts with "_QML". Cutting there leaves
        // the plain name of the type.
        return name.isEmpty() ? QString::fromLatin1(overlay->metaObject()->className()).section(QStringLiteral("_QML"), 0, 0)
                              : name;
    };
    EXPECT_EQ(shownOverlay(), QStringLiteral("VirtualAttendantStartScreenOverlay"));
    EXPECT_EQ(loader->property("item").value<QObject*>()->property("videoURL").toUrl(), clip);
    QTest::mouseClick(view.loader.window(), Qt::LeftButton, {}, QPoint(800, 450));
    EXPECT_EQ(view.session().viewModel().stage(), BoothStage::welcome);
    // Read right after the tap without a wait, so the overlay has to be swapped in the same step
    // as the stage.
    EXPECT_EQ(shownOverlay(), QStringLiteral("WelcomeOverlay"));
    // A tap on the start screen's overlay is its own: the stage stays.
    QTest::mouseClick(view.loader.window(), Qt::LeftButton, {}, QPoint(800, 450));
    EXPECT_EQ(view.session().viewModel().stage(), BoothStage::welcome);

    const struct {
        BoothStage stage;
        const char* overlay;
    } cases[] = {{BoothStage::preparingCamera, "PreparingCameraOverlay"},
                 {BoothStage::readyToStart, "ReadyToStartOverlay"},
                 {BoothStage::countdown, "CaptureOverlay"},
                 {BoothStage::recordingVideo, "RecordingOverlay"},
                 {BoothStage::chooseTemplate, "ChooseTemplateOverlay"},
                 {BoothStage::composing, ""}};
    for (const auto& c : cases) {
        view.session().viewModel().setStage(c.stage);
        EXPECT_EQ(shownOverlay(), QString::fromLatin1(c.overlay));
    }
    // Kept in a variable, because taking the warnings a second time for the failure message could
    // find them already gone.
    const QStringList warnings = TestEnvironment::takeWarnings();
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
}

TEST(LiveCameraStageView, TheAttractScreenOverlayDrawsTheEventsDesignAndATapDismissesIt) {
    StageViewFixture view;
    ASSERT_TRUE(view.load(R"({"settings": {"boothType": "DSLR"}, "gestureHintShown": true})"));
    RemoteAttractScreen design;
    design.id = QStringLiteral("attract-1");
    design.name = QStringLiteral("Summer loop");
    design.width = 1920;
    design.height = 1080;
    design.backgroundColor = QStringLiteral("#2040C0");
    // The design arrives after the view has loaded, so the overlay has to take it from the live
    // settings and not from those at start.
    view.session().settings().setRemoteAttractScreen(design);
    view.session().viewModel().setStage(BoothStage::attractScreen);

    auto* overlay = view.item("stageOverlay")->property("item").value<QQuickItem*>();
    ASSERT_TRUE(overlay);
    EXPECT_EQ(overlay->objectName(), QStringLiteral("attractScreenOverlay"));
    EXPECT_EQ(overlay->property("screen").value<RemoteAttractScreen>().id, QStringLiteral("attract-1"));
    auto* background = overlay->findChild<QQuickItem*>(QStringLiteral("attractScreenBackground"));
    ASSERT_TRUE(background);
    EXPECT_TRUE(background->isVisible());
    // The 1920 × 1080 design has the window's own shape, so its background reaches every edge
    // without bars.
    EXPECT_EQ(sceneRect(background), QRectF(0, 0, 1600, 900));
    const QImage shot = view.grab();
    // The design has no elements, so this point shows the plain background and can be compared
    // exactly.
    EXPECT_EQ(QColor(shot.pixel(200, 200)), QColor(0x20, 0x40, 0xC0));

    QTest::mouseClick(view.loader.window(), Qt::LeftButton, {}, QPoint(800, 450));
    EXPECT_EQ(view.session().viewModel().stage(), BoothStage::welcome);
    // Back on the start screen the model hands out no design, although the settings still hold
    // one.
    EXPECT_EQ(view.model()->attractScreen(), QVariant());
    EXPECT_TRUE(TestEnvironment::takeWarnings().isEmpty());
}

TEST(LiveCameraStageView, TheGestureHintCoversTheStageUntilConfirmed) {
    StageViewFixture view;
    // The description leaves out gestureHintShown, which the other tests set to keep the hint
    // away.
    ASSERT_TRUE(view.load(R"({"settings": {"boothType": "DSLR"}})"));
    QQuickItem* confirm = view.item("gestureHintConfirm");
    ASSERT_TRUE(confirm);
    // The hint takes the corner's taps while it shows.
    QTest::mouseDClick(view.loader.window(), Qt::LeftButton, {}, QPoint(50, 50));
    // The same double tap opens the menu in the start screen test, so here it is the hint that
    // stops it.
    EXPECT_FALSE(view.model()->isShowingQuickActionsMenu());
    QTest::mouseClick(view.loader.window(), Qt::LeftButton, {}, sceneRect(confirm).center().toPoint());
    EXPECT_TRUE(view.session().viewModel().hasShownGestureHint());
    // The lookup has to come back null: the hint is taken out of the view and not just hidden, so
    // it can no longer catch taps.
    ASSERT_TRUE(waitUntil([&] { return view.item("gestureHintConfirm") == nullptr; }, 2000));
}
