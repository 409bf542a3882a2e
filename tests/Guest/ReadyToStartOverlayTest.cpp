/*
 * Checks the gate a guest passes between the readyToStart and countdown stages, first on the model
 * alone and then on the loaded QML view with real mouse clicks. The model tests share one order:
 * put the fixture's viewModel in readyToStart, hand it to the model, call appear(), then tap, wave
 * or go back and read the resulting stage. The model works on the fixture's settings, camera and
 * viewModel, so a settings change or a camera callback reaches it directly. Log lines show how
 * often a decision was taken, which the stage alone can't tell.
 */
#include "GuestScreenFixture.h"

#include "Guest/ReadyToStartOverlayModel.h"
#include "InlineQmlView.h"
#include "QmlViewLoader.h"

#include <QQuickItem>
#include <QTest>

// A set target means one item whatever the total: photo with total 4 and target 0 reads "1 photo",
// while the same total without a target reads "4 photos". The noun follows the mode, so gif counts
// photos, and boomerang, slowMo360 and aiCards count videos.
TEST(ReadyToStartOverlay, ReshootLines) {
    const struct {
        CaptureMode mode;
        qint64 total;
        // 0 is a set target and differs from nullopt, so the text has to depend on whether a value
        // is present, not on whether it is nonzero.
        std::optional<qint64> target;
        const char* line;
    } cases[] = {
        {CaptureMode::photo, 4, 0, "You're reshooting 1 photo."},
        {CaptureMode::photo, 4, std::nullopt, "You're reshooting 4 photos."},
        {CaptureMode::gif, 4, std::nullopt, "You're reshooting 4 photos."},
        {CaptureMode::photo, 1, std::nullopt, "You're reshooting 1 photo."},
        {CaptureMode::video, 1, std::nullopt, "You're reshooting 1 video."},
        {CaptureMode::boomerang, 1, 0, "You're reshooting 1 video."},
        {CaptureMode::slowMo360, 1, std::nullopt, "You're reshooting 1 video."},
        {CaptureMode::aiCards, 2, std::nullopt, "You're reshooting 2 videos."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadyToStartOverlayModel::reshootText(c.mode, c.total, c.target), QString::fromUtf8(c.line))
            << rawValue(c.mode).toStdString() << c.total;
}

TEST_F(GuestScreenTest, TheGateStartsTheCountdownOnceAndTheBackButtonLeaves) {
    enterStage(BoothStage::readyToStart);
    ReadyToStartOverlayModel gate;
    gate.setViewModel(viewModel.get());
    gate.appear();
    EXPECT_EQ(newLogLines(QStringLiteral("DEBUG: ReadyToStartOverlay")),
              QStringList{QStringLiteral("DEBUG: ReadyToStartOverlay appeared, handsFree=false, pad=true")});
    EXPECT_EQ(gate.backLabel(), QStringLiteral("Back"));
    EXPECT_FALSE(gate.waveArmed());

    gate.tapGateTapped();
    EXPECT_EQ(viewModel->stage(), BoothStage::countdown);
    // A second tap, or the back button, finds the decision taken.
    gate.tapGateTapped();
    gate.back();
    EXPECT_EQ(viewModel->stage(), BoothStage::countdown);
    // The stage would read countdown even if the second tap had confirmed again, so the single log
    // line is what proves one decision.
    EXPECT_EQ(newLogLines(QStringLiteral("DEBUG: confirmReadyToStart()")).size(), 1);

    // A new showing takes a new decision; the back button abandons the session.
    viewModel->setStage(BoothStage::readyToStart);
    viewModel->setIsReshoot(true);
    gate.appear();
    EXPECT_EQ(gate.backLabel(), QStringLiteral("Start over"));
    gate.back();
    EXPECT_EQ(viewModel->stage(), BoothStage::welcome);
    // Still 1: newLogLines() also returns the line from the first showing, so back() has added
    // none.
    EXPECT_EQ(newLogLines(QStringLiteral("DEBUG: confirmReadyToStart()")).size(), 1);
}

TEST_F(GuestScreenTest, TheDetectorIsArmedExactlyWhileTheHandsFreeGateShows) {
    enterStage(BoothStage::readyToStart);
    // Held by pointer so that the test can destroy the gate while it is still showing.
    auto gate = std::make_unique<ReadyToStartOverlayModel>();
    gate->setViewModel(viewModel.get());
    gate->appear();
    // Flag and callback are checked as a pair throughout, because a callback left installed could
    // still call into a gate that no longer shows.
    EXPECT_FALSE(camera->handWaveDetectionArmed());
    EXPECT_FALSE(camera->onHandWaveDetected());

    // The setting follows a live refresh while the gate shows.
    settings->setHandsFreeModeEnabled(true);
    // appear() ran with the setting off, so the gate must react to the change itself and not just
    // read the setting once.
    EXPECT_TRUE(gate->handsFree());
    EXPECT_TRUE(camera->handWaveDetectionArmed());
    ASSERT_TRUE(camera->onHandWaveDetected());
    settings->setHandsFreeModeEnabled(false);
    EXPECT_FALSE(camera->handWaveDetectionArmed());
    EXPECT_FALSE(camera->onHandWaveDetected());

    // The setting stays on from here, so the disarming that follows can come from disappear() or
    // destruction alone.
    settings->setHandsFreeModeEnabled(true);
    gate->disappear();
    EXPECT_FALSE(camera->handWaveDetectionArmed());
    EXPECT_FALSE(camera->onHandWaveDetected());

    // Going away while shown disarms too, so a late wave finds nothing.
    gate->appear();
    EXPECT_TRUE(camera->handWaveDetectionArmed());
    gate.reset();
    EXPECT_FALSE(camera->handWaveDetectionArmed());
    EXPECT_FALSE(camera->onHandWaveDetected());
    // Neither arming, disarming nor destroying the gate counts as a decision.
    EXPECT_EQ(viewModel->stage(), BoothStage::readyToStart);
}

TEST_F(GuestScreenTest, HandsFreeTapsAndWavesAreLogged) {
    settings->setHandsFreeModeEnabled(true);
    enterStage(BoothStage::readyToStart);
    ReadyToStartOverlayModel gate;
    gate.setViewModel(viewModel.get());
    gate.appear();
    EXPECT_EQ(newLogLines(QStringLiteral("DEBUG: ReadyToStartOverlay")).last(),
              QStringLiteral("DEBUG: ReadyToStartOverlay appeared, handsFree=true, pad=true"));

    // Calls the installed callback directly, in place of a detected wave. The second call below
    // needs the callback to be still in place after the first wave has moved the stage on.
    camera->onHandWaveDetected()();
    EXPECT_EQ(viewModel->stage(), BoothStage::countdown);
    camera->onHandWaveDetected()();
    gate.handsFreeGateTapped();
    // One line for two waves and a tap: whatever arrives after the decision is neither acted on
    // nor logged.
    EXPECT_EQ(newLogLines(QStringLiteral("DEBUG: hands-free")),
              QStringList{QStringLiteral("DEBUG: hands-free wave detected")});

    viewModel->setStage(BoothStage::readyToStart);
    gate.appear();
    gate.handsFreeGateTapped();
    EXPECT_EQ(viewModel->stage(), BoothStage::countdown);
    // The list still begins with the earlier wave line, hence last() for the newest entry.
    EXPECT_EQ(newLogLines(QStringLiteral("DEBUG: hands-free")).last(), QStringLiteral("DEBUG: hands-free gate tapped"));
}

TEST_F(GuestScreenTest, AWaveSeenByTheRealDetectorStartsTheCountdown) {
    // A ball swinging left and right in front of the camera stands in for a hand.
    CameraDevice waving = CameraDeviceMonitor::demoVideoDevice(QSize(160, 120), 400, QStringLiteral("ball"));
    // replace() leaves the text as it is when the pattern isn't found. The ball would then lack
    // the wavy motion that the detector is meant to see here.
    waving.sourceDescription.replace(QStringLiteral("pattern=ball"), QStringLiteral("pattern=ball motion=wavy"));
    // The old viewModel was built on the old camera, so it has to go before the camera is
    // replaced. The new one is then built on the new camera and the same settings.
    viewModel.reset();
    camera = std::make_unique<CameraController>(std::make_shared<FixedCameraDeviceMonitor>(QList<CameraDevice>{waving}));
    viewModel = std::make_unique<BoothViewModel>(settings.get(), camera.get());
    settings->setHandsFreeModeEnabled(true);
    enterStage(BoothStage::readyToStart);
    camera->requestAccessAndConfigure();
    ASSERT_TRUE(waitUntil([&] { return camera->isRunning(); }, 15000));
    // The ball swings in front of a running camera for half a second with no gate present, which
    // shows that motion alone doesn't move the stage.
    runEventLoopFor(500);
    EXPECT_EQ(viewModel->stage(), BoothStage::readyToStart);   // nothing armed yet

    {
        // The inner scope destroys the gate before the camera is checked and stopped.
        ReadyToStartOverlayModel gate;
        gate.setViewModel(viewModel.get());
        gate.appear();
        ASSERT_TRUE(waitUntil([&] { return viewModel->stage() == BoothStage::countdown; }, 15000));
        EXPECT_EQ(newLogLines(QStringLiteral("DEBUG: hands-free")),
                  QStringList{QStringLiteral("DEBUG: hands-free wave detected")});
        gate.disappear();
    }
    EXPECT_FALSE(camera->handWaveDetectionArmed());
    camera->stop();
    EXPECT_TRUE(waitUntil([&] { return !camera->isRunning(); }));
}

TEST_F(GuestScreenTest, ATapOnTheTextsReachesTheGateAndTheBackButtonSitsInTheCorner) {
    enterStage(BoothStage::readyToStart);
    for (const bool handsFree : {false, true}) {
        settings->setHandsFreeModeEnabled(handsFree);
        // The first pass ends in countdown, so the stage must be put back before the second form
        // is loaded.
        viewModel->setStage(BoothStage::readyToStart);
        QmlViewLoader loader;
        QString error;
        ASSERT_TRUE(loader.load(QStringLiteral("ReadyToStartOverlay"),
                                {{QStringLiteral("viewModel"), QVariant::fromValue(viewModel.get())}}, 1200, 800, &error))
            << error.toStdString();
        auto* back = loader.item(QStringLiteral("backButton"));
        ASSERT_NE(back, nullptr);
        // The button covers 32 to 88 on both axes, so its centre is (60, 60), the point clicked in
        // the next test.
        EXPECT_EQ(back->mapToScene(QPointF(0, 0)), QPointF(32, 32));
        EXPECT_EQ(back->size(), QSizeF(56, 56));
        auto* title = loader.item(
            handsFree ? QStringLiteral("waveTitle") : QStringLiteral("readyTitle"));
        ASSERT_NE(title, nullptr);
        // Aims at the middle of the text, where a title that swallowed the click would keep it
        // from the gate.
        const QPointF onTitle = title->mapToScene(QPointF(title->width() / 2, title->height() / 2));
        QTest::mouseClick(loader.window(), Qt::LeftButton, Qt::NoModifier, onTitle.toPoint());
        EXPECT_TRUE(waitUntil([&] { return viewModel->stage() == BoothStage::countdown; }, 2000)) << handsFree;
    }
    EXPECT_TRUE(TestEnvironment::takeWarnings().isEmpty());
}

TEST_F(GuestScreenTest, TheBackButtonNeverStartsTheCountdown) {
    enterStage(BoothStage::readyToStart);
    QmlViewLoader loader;
    QString error;
    ASSERT_TRUE(loader.load(QStringLiteral("ReadyToStartOverlay"),
                            {{QStringLiteral("viewModel"), QVariant::fromValue(viewModel.get())}}, 1200, 800, &error));
    QTest::mouseClick(loader.window(), Qt::LeftButton, Qt::NoModifier, QPoint(60, 60));
    EXPECT_TRUE(waitUntil([&] { return viewModel->stage() == BoothStage::welcome; }, 2000));
    // Reaching welcome doesn't rule out a countdown started on the way, for instance by a click
    // that also fell through to the gate. The empty log does.
    EXPECT_TRUE(newLogLines(QStringLiteral("DEBUG: confirmReadyToStart()")).isEmpty());
}
