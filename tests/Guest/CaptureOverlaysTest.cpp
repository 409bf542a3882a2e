// The overlays of the live stage around a capture: the countdown and shots,
// the recording display and the camera start-up.

#include "GuestScreenFixture.h"

#include "Guest/CaptureOverlayModel.h"
#include "Guest/PreparingCameraOverlayModel.h"
#include "Guest/RecordingOverlayModel.h"
#include "QmlViewLoader.h"

#include "UI/Font.h"

#include <QAbstractItemModelTester>
#include <QFontMetricsF>
#include <QSignalSpy>
#include <QQuickItem>

namespace {

// A zero side gives a null image, which the tests use as a preview without a shape. Otherwise the
// pixels are filled, since a new QImage leaves them uninitialised.
QImage overlayTestImage(int width, int height) {
    if (width == 0 || height == 0) return QImage();
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    return image;
}

}  // namespace

using CaptureOverlaysTest = GuestScreenTest;

// Outside a retake the label counts total - current, so shot 1 of 4 gives "3 more!", and zero or
// less gives "Last one!". For a retake the zero-based index decides and the current shot is
// ignored: index 2 reads "Retaking photo 3". A boomerang is called a video, a GIF shot a photo.
TEST(CaptureOverlayModel, TheRemainingLabelCountsTheShotsStillToCome) {
    const struct {
        std::optional<qint64> reshoot;
        CaptureMode mode;
        qint64 total;
        qint64 current;
        const char* label;
    } cases[] = {
        {std::nullopt, CaptureMode::photo, 4, 1, "3 more!"},
        {std::nullopt, CaptureMode::photo, 4, 3, "1 more!"},
        {std::nullopt, CaptureMode::photo, 4, 4, "Last one!"},
        {std::nullopt, CaptureMode::photo, 4, 9, "Last one!"},  // current beyond the total
        {std::nullopt, CaptureMode::gif, 50, 1, "49 more!"},
        {std::nullopt, CaptureMode::photo, 0, 1, "Last one!"},
        {2, CaptureMode::photo, 4, 3, "Retaking photo 3"},
        {0, CaptureMode::gif, 4, 1, "Retaking photo 1"},
        {0, CaptureMode::boomerang, 1, 1, "Retaking video 1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CaptureOverlayModel::remainingLabelFor(c.reshoot, c.mode, c.total, c.current),
                  QString::fromUtf8(c.label));
}

TEST(CaptureOverlayModel, SlotsTakeTheFirstPreviewsShape) {
    const struct {
        QList<QImage> previews;
        double width;
    } cases[] = {
        {{}, 82.5},
        {{overlayTestImage(1920, 1080)}, 195.555},
        {{overlayTestImage(1080, 1920), overlayTestImage(1920, 1080)}, 61.875},
        {{overlayTestImage(0, 0)}, 82.5},  // no height: the standard shape
    };
    for (const auto& c : cases)
        EXPECT_NEAR(CaptureOverlayModel::aspectRatioFor(c.previews) * CaptureOverlayModel::standardSlotHeight, c.width,
                    0.01);
}

// Drives one overlay through a whole session by changing the controller and the settings, and
// reads the result from the overlay. The steps build on each other: the ring counts depend on the
// countdown value left by the step before.
TEST_F(CaptureOverlaysTest, TheCentreAndTheStripFollowTheController) {
    settings->setGifFrameCount(4);
    enterStage(BoothStage::countdown, CaptureMode::gif);
    CaptureOverlayModel overlay;
    // Attached before the view model is set, so the changes that follow are checked too. A broken
    // model signal ends the run at once.
    QAbstractItemModelTester tester(overlay.shotSlots(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    overlay.setViewModel(viewModel.get());
    EXPECT_TRUE(overlay.showsStrip());
    EXPECT_TRUE(overlay.showsRemaining());
    EXPECT_EQ(overlay.shotSlots()->rowCount(), 4);

    // Processing wins over the countdown, and the DSLR flag changes the spinner's text. A
    // countdown of zero or below shows nothing in the centre.
    const struct {
        bool dslr;
        bool processing;
        qint64 countdown;
        CaptureOverlayModel::Center center;
        const char* text;
    } centres[] = {
        {false, false, 3, CaptureOverlayModel::Center::Ring, ""},
        {true, true, 3, CaptureOverlayModel::Center::Spinner, "Capturing…"},
        {false, true, 1, CaptureOverlayModel::Center::Spinner, "Processing photo…"},
        {false, false, 0, CaptureOverlayModel::Center::Nothing, ""},
        {false, false, -2, CaptureOverlayModel::Center::Nothing, ""},
    };
    for (const auto& c : centres) {
        viewModel->setIsCapturingFromDSLR(c.dslr);
        viewModel->setIsProcessingShot(c.processing);
        viewModel->setCountdownValue(c.countdown);
        EXPECT_EQ(overlay.center(), c.center) << c.countdown;
        // The text is compared only for the spinner, where it is shown.
        if (c.center == CaptureOverlayModel::Center::Spinner) {
            EXPECT_EQ(overlay.spinnerText(), QString::fromUtf8(c.text));
        }
    }

    // A ring per value, and a new one after the spinner; a new preview
    // during a countdown keeps the ring.
    const int rings = overlay.ringsStarted();
    viewModel->setCountdownValue(3);
    viewModel->setCountdownValue(2);
    viewModel->setCapturedShotsPreview({overlayTestImage(640, 480)});
    EXPECT_EQ(overlay.ringsStarted(), rings + 2);
    viewModel->setIsProcessingShot(true);
    // The spinner removes the ring. When processing ends, the countdown still stands at 2, so a
    // new ring starts for that value and makes rings + 3.
    EXPECT_TRUE(overlay.ringModel().isEmpty());
    viewModel->setIsProcessingShot(false);
    EXPECT_EQ(overlay.ringsStarted(), rings + 3);
    EXPECT_EQ(overlay.ringModel(), QVariantList{2});

    // More previews than slots: every slot shows one, the rest are left out.
    viewModel->setCapturedShotsPreview(QList<QImage>(6, overlayTestImage(1920, 1080)));
    EXPECT_EQ(overlay.shotSlots()->rowCount(), 4);
    // Index 3 is the last of the four slots, so six previews have filled the strip without adding
    // rows.
    EXPECT_TRUE(overlay.shotSlots()->index(3).data(ShotSlotListModel::TakenRole).toBool());
    EXPECT_NEAR(overlay.slotWidth(), 195.555, 0.01);

    // A single-shot session: no capsule, no strip.
    settings->setGifFrameCount(1);
    // The overlay is still attached, so it picks up the new frame count from the settings.
    EXPECT_FALSE(overlay.showsStrip());
    EXPECT_FALSE(overlay.showsRemaining());

    // Cancelling the overlay ends the controller's session, which returns it to the welcome stage.
    overlay.cancel();
    EXPECT_EQ(viewModel->stage(), BoothStage::welcome);
}

// Slots already filled must not be announced again, or the strip would redraw every earlier shot
// with each new one.
TEST_F(CaptureOverlaysTest, ANewPreviewChangesOnlyItsOwnSlot) {
    settings->setGifFrameCount(3);
    enterStage(BoothStage::countdown, CaptureMode::gif);
    CaptureOverlayModel overlay;
    overlay.setViewModel(viewModel.get());
    QSignalSpy changed(overlay.shotSlots(), &QAbstractItemModel::dataChanged);
    // Kept so that the second list starts with the very same image: the only difference between
    // the two lists is the added preview.
    const QImage first = overlayTestImage(640, 480);
    viewModel->setCapturedShotsPreview({first});
    viewModel->setCapturedShotsPreview({first, overlayTestImage(640, 480)});
    ASSERT_EQ(changed.count(), 2);
    // The first argument of dataChanged is the top-left index, so its row names the slot that
    // changed: 0 for the first preview, 1 for the second.
    EXPECT_EQ(changed.at(0).at(0).value<QModelIndex>().row(), 0);
    EXPECT_EQ(changed.at(1).at(0).value<QModelIndex>().row(), 1);
    EXPECT_FALSE(overlay.shotSlots()->index(2).data(ShotSlotListModel::TakenRole).toBool());
}

// The share is (total - remaining) / total, so 8 with 1 left gives 7 / 8 = 0.875. A total of zero
// gives 0 instead of a division by zero. A remaining count of -3 would give 1.3 and one of 14
// would give -0.4; both are held within 0 and 1.
TEST(RecordingOverlayModel, TheBarShowsTheShareDoneWithinZeroToOne) {
    const struct {
        qint64 total;
        qint64 remaining;
        double progress;
    } cases[] = {{0, 0, 0}, {0, 5, 0}, {10, 10, 0}, {10, 9, 0.1}, {10, 1, 0.9}, {8, 1, 0.875}, {10, -3, 1}, {10, 14, 0}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(RecordingOverlayModel::progressFor(c.total, c.remaining), c.progress)
            << c.total << " " << c.remaining;
}

// The overlay is given only the seconds remaining, so it takes the largest count seen as the
// total. After 10 and 9 the bar stands at 1 / 10; a jump to 12 makes 12 the total and puts the bar
// back to 0.
TEST_F(CaptureOverlaysTest, TheRecordingTotalIsTheLargestCountSeen) {
    enterStage(BoothStage::recordingVideo, CaptureMode::video);
    // Set before the overlay is attached, so that it starts from a total of zero.
    viewModel->setRecordingSecondsRemaining(0);
    RecordingOverlayModel overlay;
    overlay.setViewModel(viewModel.get());
    EXPECT_EQ(overlay.totalSeconds(), 0);
    EXPECT_EQ(overlay.progress(), 0);
    viewModel->setRecordingSecondsRemaining(10);
    EXPECT_EQ(overlay.secondsText(), QStringLiteral("10s"));
    viewModel->setRecordingSecondsRemaining(9);
    EXPECT_DOUBLE_EQ(overlay.progress(), 0.1);
    viewModel->setRecordingSecondsRemaining(12);  // a larger count is the new total
    EXPECT_EQ(overlay.totalSeconds(), 12);
    EXPECT_EQ(overlay.progress(), 0);

    EXPECT_EQ(overlay.phase(), RecordingOverlayModel::Phase::Recording);
    viewModel->setIsPreparingToRecord(true);
    EXPECT_EQ(overlay.phase(), RecordingOverlayModel::Phase::GettingReady);
    EXPECT_EQ(overlay.loadingTitle(), QStringLiteral("Get ready"));
    // Cleared first, so that the finalizing flag alone decides the text that follows.
    viewModel->setIsPreparingToRecord(false);
    viewModel->setIsFinalizingRecording(true);
    EXPECT_EQ(overlay.loadingTitle(), QStringLiteral("Processing…"));
    EXPECT_EQ(overlay.loadingSubtitle(), QStringLiteral("Putting your video together."));

    // Digits in equal cells: the cell holds the widest digit.
    const QFont font = Font::lexend(22, Font::Weight::bold);
    // Checked against the digit "1", which no cell may be narrower than.
    EXPECT_GE(RecordingOverlayModel::digitCellWidth(font), QFontMetricsF(font).horizontalAdvance(QLatin1Char('1')));
}

// A failure is told by whether the message is null, not by whether it has text: QString() means no
// failure, while an empty string still shows one. The stage stays at preparing the camera until
// back is called.
TEST_F(CaptureOverlaysTest, ACameraFailureShowsTheControllersSentenceAndBackEndsTheSession) {
    enterStage(BoothStage::preparingCamera);
    PreparingCameraOverlayModel overlay;
    overlay.setViewModel(viewModel.get());
    EXPECT_FALSE(overlay.showsFailure());
    const struct {
        QString message;
    } cases[] = {{QStringLiteral("No camera available")}, {QStringLiteral("")}};
    for (const auto& c : cases) {
        camera->setErrorMessage(c.message);
        EXPECT_TRUE(overlay.showsFailure());  // an empty text is still a failure
        EXPECT_EQ(overlay.message(), c.message);
    }
    // A null string, unlike the empty one in the table, takes the failure away.
    camera->setErrorMessage(QString());
    EXPECT_FALSE(overlay.showsFailure());
    overlay.back();
    EXPECT_EQ(viewModel->stage(), BoothStage::welcome);
}

// Loads the three overlays with awkward values and expects no QML warnings: no shots, one and
// fifty, a first preview without a size, a shot number beyond the total and a negative recording
// count.
TEST_F(CaptureOverlaysTest, TheOverlaysLoadForEveryShotCountWithoutWarnings) {
    for (const int shots : {0, 1, 50}) {
        settings->setGifFrameCount(shots);
        enterStage(BoothStage::countdown, CaptureMode::gif);
        // Two previews are more than there are slots for a count of 0 or 1.
        viewModel->setCapturedShotsPreview({overlayTestImage(0, 0), overlayTestImage(1080, 1920)});
        viewModel->setCurrentShotNumber(shots + 3);
        viewModel->setRecordingSecondsRemaining(-1);
        // Clears any camera error, so the start-up overlay loads in its normal state.
        camera->setErrorMessage(QString());
        for (const char* view : {"CaptureOverlay", "RecordingOverlay", "PreparingCameraOverlay"}) {
            QmlViewLoader loader;
            QString error;
            ASSERT_TRUE(loader.load(QString::fromLatin1(view), {{"viewModel", QVariant::fromValue(viewModel.get())}},
                                    1280, 800, &error))
                << view << ": " << error.toStdString();
            if (QLatin1String(view) == QLatin1String("CaptureOverlay")) {
                // The strip is shown from two shots upwards, so of these counts only 50 shows it.
                EXPECT_EQ(loader.item(QStringLiteral("shotStrip"))->isVisible(), shots > 1) << shots;
            }
        }
    }
    // Checked once after the loops, so a warning from any of the nine loads fails the test.
    EXPECT_TRUE(TestEnvironment::takeWarnings().isEmpty());
}

// Runs the live stage with frames coming from the camera, so each step waits for a state with a
// time limit instead of expecting it at once.
TEST_F(CaptureOverlaysTest, TheDemoCamerasFramesReachThePreviewOfTheLiveStage) {
    QmlViewLoader loader;
    QString error;
    ASSERT_TRUE(loader.load(QStringLiteral("LiveCameraStageView"), {{"viewModel", QVariant::fromValue(viewModel.get())}},
                            640, 480, &error))
        << error.toStdString();
    viewModel->start(CaptureMode::photo, true);
    // Asserted, because without a running camera the wait for frames below would just use up its
    // ten seconds. The stage's name is printed on failure to show where the start got stuck.
    ASSERT_TRUE(waitUntil([&] { return viewModel->stage() == BoothStage::readyToStart; }, 10000))
        << BoothStageType::name(viewModel->stage()).toStdString();
    auto* preview = loader.item(QStringLiteral("webcamPreview"));
    ASSERT_TRUE(preview);
    // More than two frames, so a single still picture would not pass.
    EXPECT_TRUE(waitUntil([&] { return preview->property("framesShown").toInt() > 2; }, 10000));
    // Ends the session and then the camera, so that no frames arrive after the test. Warnings from
    // this run are dropped rather than checked.
    viewModel->cancel();
    camera->stop();
    TestEnvironment::takeWarnings();
}

// Builds its own settings, camera and controller instead of using the fixture, because the camera
// needs a monitor with an empty device list. The loader is declared after them and so destroyed
// first, while the view model that its QML points to still exists.
TEST(PreparingCameraOverlay, AMissingCameraShowsTheControllersSentenceAndBackReturnsToTheStart) {
    TestEnvironment::takeWarnings();
    BoothSettings settings;
    CameraController camera(std::make_shared<FixedCameraDeviceMonitor>(QList<CameraDevice>{}));
    BoothViewModel viewModel(&settings, &camera);
    QmlViewLoader loader;
    QString error;
    ASSERT_TRUE(loader.load(QStringLiteral("LiveCameraStageView"), {{"viewModel", QVariant::fromValue(&viewModel)}},
                            800, 600, &error))
        << error.toStdString();
    viewModel.start(CaptureMode::photo, true);
    // The camera reports its error some time after start, and a non-null message is the sign of
    // it. The controller stays in its preparing stage meanwhile.
    ASSERT_TRUE(waitUntil([&] { return !camera.errorMessage().isNull(); }, 10000));
    EXPECT_EQ(viewModel.stage(), BoothStage::preparingCamera);
    QQuickItem* failure = nullptr;
    // The item is looked up again on each try, as it may not exist or may still be hidden when the
    // error arrives.
    ASSERT_TRUE(waitUntil([&] {
        failure = loader.item(QStringLiteral("cameraFailure"));
        return failure && failure->isVisible();
    }, 5000));
    EXPECT_EQ(failure->property("message").toString(), camera.errorMessage());
    EXPECT_EQ(failure->property("title").toString(), QStringLiteral("Camera unavailable"));
    // Triggers the failure view's main action by name, as its button would, and the session ends
    // at the welcome stage.
    QMetaObject::invokeMethod(failure, "primaryAction");
    EXPECT_EQ(viewModel.stage(), BoothStage::welcome);
    EXPECT_TRUE(TestEnvironment::takeWarnings().isEmpty());
}
