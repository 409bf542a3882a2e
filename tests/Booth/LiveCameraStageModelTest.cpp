// The live camera stage's decisions on a real session controller with real
// live settings, the webcam on the demo camera and the scripted DSLR: the
// picture and its box, the overlays, the idle timer, DSLR live view, the
// operator corner and its menu, and the shot display.

#include "BoothModelFixture.h"

#include "Booth/LiveCameraStageModel.h"
#include "Printing/PrinterHealthMonitor.h"

#include <QSignalSpy>

#include <climits>
#include <cmath>

namespace {

using Overlay = LiveCameraStageModel::StageOverlay;
using ShotDisplay = LiveCameraStageModel::ShotDisplay;

// Two slots of different shape on a 1200 × 1800 page. The first, 400 × 600, has the page's own 2 :
// 3; the second, 800 × 400, is 2 : 1, so shot 2 is the one whose aspect tells a slot from the
// page.
RemoteTemplate twoSlotTemplate() {
    RemoteTemplate design;
    design.id = QStringLiteral("two-slots");
    design.width = 1200;
    design.height = 1800;
    design.elements = {RemoteTemplateElement::newPhotoSlot(0, 0, 400, 600, 0),
                       RemoteTemplateElement::newPhotoSlot(0, 700, 800, 400, 1)};
    return design;
}

RemoteAttractScreen attractScreen() {
    RemoteAttractScreen screen;
    screen.id = QStringLiteral("attract-1");
    screen.name = QStringLiteral("Loop");
    return screen;
}

// One plain colour that is far from black, so a drawn picture can be told from the bars. The
// default 1920 × 1280 is 3 : 2, which differs from the 16 : 9 test window.
QImage stageTestFrame(int width = 1920, int height = 1280) {
    QImage frame(width, height, QImage::Format_RGB32);
    frame.fill(QColor(40, 120, 220));
    return frame;
}

// The sides are compared one by one with a tiny tolerance, because the boxes come from floating
// point divisions. The expectations do not end the test, so one failure can show all four numbers,
// with `what` naming the row.
void expectRect(const QRectF& actual, const QRectF& expected, const std::string& what) {
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9) << what;
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9) << what;
    EXPECT_NEAR(actual.width(), expected.width(), 1e-9) << what;
    EXPECT_NEAR(actual.height(), expected.height(), 1e-9) << what;
}

}  // namespace

// The controller and the stage are made only when makeStage() is called, so a test first sets up
// the settings and the scripted camera that they should find on creation.
class LiveCameraStageTest : public BoothModelTest {
protected:
    // The wait ends when the webcam runs or reports an error, and after 3 seconds at the latest.
    // Its result is not checked, so a webcam that does neither still gets torn down.
    void TearDown() override {
        // A webcam the stage asked to start is let finish starting: the
        // controller must not go while its session queue configures it.
        if (stage && stage->showsWebcamPreview())
            waitUntil([&] { return camera->isRunning() || !camera->errorMessage().isEmpty(); }, 3000);
        // The stage was built on a plain pointer to the controller, so it goes before the base
        // class clears up.
        stage.reset();
        BoothModelTest::TearDown();
    }

    // The stage on the session controller (made when there is none yet), on
    // the scripted DSLR the controller was given, on a 1600 × 900 window.
    LiveCameraStageModel& makeStage() {
        // An existing controller is used again with whatever state it has. Tests that loop over
        // settings therefore reset `stage` and `model` themselves before they call this.
        BoothViewModel& vm = model ? *model : makeModel();
        // The new stage is complete before the assignment deletes the old one. A test that must
        // not have two stages on one controller, even briefly, resets `stage` first.
        stage = std::make_unique<LiveCameraStageModel>(&vm);
        // The expected boxes in these tests rest on this size: a square is 900 on a side and
        // starts at (1600 − 900) / 2 = 350.
        stage->setStageSize(QSizeF(1600, 900));
        return *stage;
    }

    // Settings that were just created describe a webcam booth, so this has to be called again
    // whenever a test replaces the `settings` object.
    void useDSLRBooth() { settings->setBoothType(QStringLiteral("DSLR")); }

    // Null until makeStage() runs, and it stays null in tests that build their own stage as a
    // local; TearDown checks for that.
    std::unique_ptr<LiveCameraStageModel> stage;
};

// --- the picture ---------------------------------------------------------------------------

TEST(LiveCameraStageBox, IsTheLargestCentredRectangleOfTheAspect) {
    // An infinite aspect stands for a ratio whose division went wrong. Like 0 and negative values,
    // it has to count as no target and give the whole stage.
    const double inf = std::numeric_limits<double>::infinity();
    // The box takes the full width or the full height, whichever fits, and halves the rest on both
    // sides. For 16 : 9 on 900 × 1600 the height is 900 / (16 / 9) = 506.25 and the top is (1600 −
    // 506.25) / 2 = 546.875.
    const struct {
        double w, h;
        std::optional<double> aspect;
        QRectF box;
    } cases[] = {
        {1600, 900, 1.0, {350, 0, 900, 900}},                 // square on a wide stage: bars left and right
        {1600, 900, std::nullopt, {0, 0, 1600, 900}},         // no target: the whole stage
        {1600, 900, 2.0 / 3.0, {500, 0, 600, 900}},
        {900, 1600, 16.0 / 9.0, {0, 546.875, 900, 506.25}},   // wide on a tall stage: bars above and below
        {1600, 900, 16.0 / 9.0, {0, 0, 1600, 900}},           // the stage's own shape
        {1600, 900, 0.0, {0, 0, 1600, 900}},
        {1600, 900, -1.5, {0, 0, 1600, 900}},
        {1600, 900, inf, {0, 0, 1600, 900}},
        {0, 0, 1.0, {0, 0, 0, 0}},                            // no stage yet: no division by zero
        {0, 0, std::nullopt, {0, 0, 0, 0}},
        {1600, 0, std::nullopt, {0, 0, 1600, 0}},
    };
    for (const auto& c : cases) {
        const QRectF box = LiveCameraStageModel::dslrBox(c.w, c.h, c.aspect);
        // A stage of 0 × 0 with an aspect could end in 0 / 0. This check reports a NaN or an
        // infinity as such, before the sides are compared.
        EXPECT_TRUE(std::isfinite(box.x()) && std::isfinite(box.y()) && std::isfinite(box.width()) &&
                    std::isfinite(box.height()));
        expectRect(box, c.box, QStringLiteral("%1x%2").arg(c.w).arg(c.h).toStdString());
    }
}

TEST_F(LiveCameraStageTest, AGifSquareOnAWideStageIsACentredSquareOnlyDuringTheCountdown) {
    useDSLRBooth();
    settings->setGifOutputSize(QStringLiteral("square720p"));
    LiveCameraStageModel& s = makeStage();
    // The GIF preset is already set here, yet no GIF session runs, so the start screen keeps the
    // whole stage.
    expectRect(s.dslrBox(), {0, 0, 1600, 900}, "welcome");

    model->start(CaptureMode::gif, true);
    // Asserted because confirmReadyToStart() below only makes sense from this stage.
    ASSERT_EQ(model->stage(), BoothStage::readyToStart);
    expectRect(s.dslrBox(), {350, 0, 900, 900}, "ready");
    model->confirmReadyToStart();
    // The box is the same before and after the confirmation, so the picture does not jump when the
    // countdown begins.
    expectRect(s.dslrBox(), {350, 0, 900, 900}, "countdown");

    // The square target still holds at this point, so this covers a window without a size in the
    // middle of a session.
    s.setStageSize(QSizeF(0, 0));
    expectRect(s.dslrBox(), {0, 0, 0, 0}, "no stage");
}

TEST_F(LiveCameraStageTest, TheTargetAspectFollowsTheModeTheSlotAndThePresets) {
    useDSLRBooth();
    // Photo sessions take the aspect of slot number shot − 1, then that of the page, then none.
    // Shot numbers count from 1, so 0 and 3 both miss the two slots and get the page's 1200 /
    // 1800. Outside the countdown a photo has no target; GIF, boomerang, video and slow motion
    // take theirs from the output size.
    const struct {
        const char* name;
        CaptureMode mode;
        BoothStage stage;
        std::function<void(BoothSettings&)> configure;
        qint64 shotNumber;
        std::optional<double> aspect;
    } cases[] = {
        {"slot 1", CaptureMode::photo, BoothStage::countdown,
         [](BoothSettings& s) { s.setRemoteTemplate(twoSlotTemplate()); }, 1, 400.0 / 600.0},
        {"slot 2", CaptureMode::photo, BoothStage::countdown,
         [](BoothSettings& s) { s.setRemoteTemplate(twoSlotTemplate()); }, 2, 2.0},
        {"past the slots", CaptureMode::photo, BoothStage::countdown,
         [](BoothSettings& s) { s.setRemoteTemplate(twoSlotTemplate()); }, 3, 1200.0 / 1800.0},
        {"shot 0", CaptureMode::photo, BoothStage::countdown,
         [](BoothSettings& s) { s.setRemoteTemplate(twoSlotTemplate()); }, 0, 1200.0 / 1800.0},
        {"slot of height 0", CaptureMode::photo, BoothStage::countdown,
         [](BoothSettings& s) {
             RemoteTemplate t = twoSlotTemplate();
             // Element 0 is the slot of shot 1. Its height of 0 cannot be a divisor, so the aspect
             // falls back to the page's.
             t.elements[0].h = 0;
             s.setRemoteTemplate(t);
         },
         1, 1200.0 / 1800.0},
        {"template of height 0", CaptureMode::photo, BoothStage::countdown,
         [](BoothSettings& s) {
             RemoteTemplate t = twoSlotTemplate();
             // Without slots the lookup reaches the page, whose height of 0 then leaves no aspect
             // at all.
             t.elements.clear();
             t.height = 0;
             s.setRemoteTemplate(t);
         },
         1, std::nullopt},
        {"photo without template", CaptureMode::photo, BoothStage::countdown, [](BoothSettings&) {}, 1,
         std::nullopt},
        {"photo while recording", CaptureMode::photo, BoothStage::recordingVideo,
         [](BoothSettings& s) { s.setRemoteTemplate(twoSlotTemplate()); }, 1, std::nullopt},
        {"gif square", CaptureMode::gif, BoothStage::readyToStart,
         [](BoothSettings& s) { s.setGifOutputSize(QStringLiteral("square720p")); }, 1, 1.0},
        {"gif unknown preset", CaptureMode::gif, BoothStage::countdown,
         [](BoothSettings& s) { s.setGifOutputSize(QStringLiteral("cinema4k")); }, 1, 1280.0 / 720.0},
        {"boomerang", CaptureMode::boomerang, BoothStage::recordingVideo,
         [](BoothSettings& s) { s.setGifOutputSize(QStringLiteral("rect1080x720")); }, 1, 1080.0 / 720.0},
        {"video", CaptureMode::video, BoothStage::recordingVideo,
         [](BoothSettings& s) { s.setVideoOutputSize(QStringLiteral("square1080p")); }, 1, 1.0},
        {"slow motion", CaptureMode::slowMo360, BoothStage::recordingVideo, [](BoothSettings&) {}, 1,
         1080.0 / 1920.0},
        {"slow motion 0 x 1920", CaptureMode::slowMo360, BoothStage::recordingVideo,
         [](BoothSettings& s) { s.setSlowMoOutputWidth(0); }, 1, std::nullopt},
        {"ai cards", CaptureMode::aiCards, BoothStage::countdown, [](BoothSettings&) {}, 1, std::nullopt},
        {"gif on the start screen", CaptureMode::gif, BoothStage::welcome,
         [](BoothSettings& s) { s.setGifOutputSize(QStringLiteral("square720p")); }, 1, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The stage points at the controller and the controller works on the settings, so they go
        // in this order before the settings object is replaced.
        stage.reset();
        model.reset();
        settings = std::make_unique<BoothSettings>();
        useDSLRBooth();
        // The row's settings are in place before the controller and the stage exist, so each row
        // starts as a fresh booth would.
        c.configure(*settings);
        LiveCameraStageModel& s = makeStage();
        model->start(c.mode, true);
        // start() sets the mode; the stage and the shot number are then forced. This allows pairs
        // that a normal run would not reach at this point, such as a photo session in the
        // recording stage.
        model->setStage(c.stage);
        model->setCurrentShotNumber(c.shotNumber);
        const std::optional<double> aspect = s.targetCaptureAspect();
        // Both sides must agree on having a value before either is dereferenced below. A mismatch
        // ends the whole test, so later rows do not run.
        ASSERT_EQ(aspect.has_value(), c.aspect.has_value());
        if (aspect) {
            EXPECT_NEAR(*aspect, *c.aspect, 1e-12);
        }
        const QRectF box = s.dslrBox();
        if (!c.aspect) {
            expectRect(box, {0, 0, 1600, 900}, c.name);
        } else {
            // Only the shape is checked here, as the position has its own test. Slot 2 with 2.0,
            // for example, gives 1600 × 800, since the full width fits within the height of 900.
            EXPECT_NEAR(box.width() / box.height(), *c.aspect, 1e-9);
        }
    }
}

TEST_F(LiveCameraStageTest, AWebcamBoothShowsThePreviewUncutAndNeverADSLRFrame) {
    // The template would give a DSLR booth a target aspect. Together with the published frame it
    // shows that the booth type decides, not the presence of a picture or a slot.
    settings->setRemoteTemplate(twoSlotTemplate());
    LiveCameraStageModel& s = makeStage();
    dslr.publishFrame(stageTestFrame());
    EXPECT_TRUE(s.showsWebcamPreview());
    EXPECT_FALSE(s.isDSLRLiveViewVisible());
    EXPECT_FALSE(s.showsDSLRFrame());
}

TEST_F(LiveCameraStageTest, TheDSLRFrameShowsByLiveviewModeAndOnlyWhenThereIsAPicture) {
    useDSLRBooth();
    // "duringCountdown" also shows the picture on the start screen and leaves it out only on the
    // attract screen. An empty or unknown mode counts as hidden everywhere.
    const struct {
        const char* mode;
        bool onWelcome, onAttract, onCountdown;
    } cases[] = {
        {"on", true, true, true},
        {"off", false, false, false},
        {"duringCountdown", true, false, true},
        {"", false, false, false},
        {"bogus", false, false, false},
    };
    LiveCameraStageModel& s = makeStage();
    // Published once for all rows: the frame stays current while the mode changes, so showing or
    // hiding it needs no new picture from the camera.
    dslr.publishFrame(stageTestFrame());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        // The mode changes under a stage that already exists, so it must be read live and not kept
        // from construction.
        settings->setLiveviewMode(QString::fromLatin1(c.mode));
        model->setStage(BoothStage::welcome);
        EXPECT_EQ(s.isDSLRLiveViewVisible(), c.onWelcome);
        // With a picture present, "may show" and "shows" agree. They part in the second half of
        // the test, where the mode allows the view but there is nothing to draw.
        EXPECT_EQ(s.showsDSLRFrame(), c.onWelcome);
        model->setStage(BoothStage::attractScreen);
        EXPECT_EQ(s.isDSLRLiveViewVisible(), c.onAttract);
        model->setStage(BoothStage::countdown);
        EXPECT_EQ(s.isDSLRLiveViewVisible(), c.onCountdown);
        EXPECT_FALSE(s.showsWebcamPreview());
    }

    // No picture, a null picture, an empty one or a cleared one: black.
    settings->setLiveviewMode(QStringLiteral("on"));
    // The spy starts after the first frame, so it counts only what follows: three publications
    // without a picture, one real frame and the clearing stop.
    QSignalSpy frames(&s, &LiveCameraStageModel::dslrFrameChanged);
    // An absent optional, a null image and an image of 0 × 0 are three ways of having no picture,
    // and the stage must treat them alike.
    for (const std::optional<QImage>& frame :
         {std::optional<QImage>(), std::optional<QImage>(QImage()), std::optional<QImage>(QImage(0, 0, QImage::Format_RGB32))}) {
        dslr.publishFrame(frame);
        EXPECT_FALSE(s.showsDSLRFrame());
        EXPECT_TRUE(s.dslrFrame().isNull());
    }
    dslr.publishFrame(stageTestFrame(1920, 1280));
    EXPECT_TRUE(s.showsDSLRFrame());
    EXPECT_EQ(s.dslrFrame().size(), QSize(1920, 1280));
    // The argument asks for the last frame to be dropped too. Without that the old picture would
    // stay on screen after live view has ended.
    dslr.stopLiveView(true);
    EXPECT_FALSE(s.showsDSLRFrame());
    // 3 + 1 + 1. Replacing one missing picture with another is announced as well, so the signal
    // follows each publication and not only visible changes.
    EXPECT_EQ(frames.count(), 5);
}

TEST_F(LiveCameraStageTest, LiveViewStartsAndStopsWithTheStageTheModeAndTheCamera) {
    useDSLRBooth();
    // Set before the stage is made, so readiness is a state that it finds and not a change that it
    // sees. That is why no settings are pushed on appearing.
    dslr.ready = true;
    LiveCameraStageModel& s = makeStage();
    settle();
    // Drops whatever was recorded while the controller and the stage were being set up, so the
    // lists below hold only the reactions under test.
    dslr.calls.clear();

    // "on": started on appearing, stopped with its frame cleared on leaving.
    s.appear();
    EXPECT_EQ(dslr.liveViewCalls(), QStringList{"startLiveView"});
    // The camera was ready before the stage came: no settings are pushed for it.
    EXPECT_TRUE(dslr.settingCalls().isEmpty());
    s.disappear();
    EXPECT_EQ(dslr.liveViewCalls(), (QStringList{"startLiveView", "stopLiveView clear"}));

    // A retake brings the stage back: live view starts again.
    dslr.calls.clear();
    s.appear();
    EXPECT_EQ(dslr.liveViewCalls(), QStringList{"startLiveView"});

    // Switched "off": stopped with clearing; writing the same mode again is no change.
    dslr.calls.clear();
    settings->setLiveviewMode(QStringLiteral("off"));
    // The second write must not add a second stop, which is why the list below has a single entry.
    settings->setLiveviewMode(QStringLiteral("off"));
    EXPECT_EQ(dslr.liveViewCalls(), QStringList{"stopLiveView clear"});
    // A camera that goes and comes back: stopped again each time, settings pushed on readiness.
    dslr.setReady(false);
    dslr.setReady(true);
    // One stop came from switching the mode off, one from the camera going and one from its
    // return. In mode "off" a readiness change repeats the stop in both directions.
    EXPECT_EQ(dslr.liveViewCalls(), (QStringList{"stopLiveView clear", "stopLiveView clear", "stopLiveView clear"}));
    // The event's settings go to a returning camera even though live view is off, since photos are
    // still taken with them.
    EXPECT_FALSE(dslr.settingCalls().isEmpty());
    // Leaving while "off" does nothing.
    dslr.calls.clear();
    // Live view was already stopped when the mode changed, so leaving does not add another stop.
    s.disappear();
    EXPECT_TRUE(dslr.liveViewCalls().isEmpty());
    // Nothing reacts while the stage is away.
    dslr.setReady(false);
    // Both a readiness change and a mode change arrive after disappear(), and neither may reach
    // the camera.
    settings->setLiveviewMode(QStringLiteral("on"));
    EXPECT_TRUE(dslr.liveViewCalls().isEmpty());

    // A mode the stage does not know keeps live view running, never drawn.
    s.appear();
    // Cleared after appear(), so its own start is not mistaken for the reaction to the mode
    // change.
    dslr.calls.clear();
    settings->setLiveviewMode(QStringLiteral("sometimes"));
    // Only "off" stops live view. An unknown mode starts it like "on" does, while the check of
    // what may be drawn refuses it; the two decisions are separate.
    EXPECT_EQ(dslr.liveViewCalls(), QStringList{"startLiveView"});
    dslr.publishFrame(stageTestFrame());
    EXPECT_FALSE(s.showsDSLRFrame());
}

TEST_F(LiveCameraStageTest, AConnectingCameraGetsTheEventsSettingsOnce) {
    useDSLRBooth();
    // A manual mode with a fixed value gives one exact camera call to look for.
    settings->setPhotoIsoMode(QStringLiteral("manual"));
    settings->setPhotoIsoValue(QStringLiteral("400"));
    LiveCameraStageModel& s = makeStage();
    settle();
    s.appear();
    // The camera was not ready when the stage appeared. What is recorded from here on comes from
    // its becoming ready.
    dslr.calls.clear();

    dslr.setReady(true);
    EXPECT_EQ(dslr.liveViewCalls(), QStringList{"startLiveView"});
    // The filter leaves out the other settings that may be pushed. The comparison with a one-entry
    // list checks both the value and that it was sent just once.
    EXPECT_EQ(dslr.settingCalls().filter(QStringLiteral("setISOSpeed")), QStringList{"setISOSpeed 0x58"});
    // A repeated announcement without a change runs nothing.
    const QStringList before = dslr.calls;
    // The signal is sent by hand while the value stays true. The stage has to compare with the
    // readiness it last saw, or each repeat would push the settings again.
    Q_EMIT dslr.isReadyForCaptureChanged();
    EXPECT_EQ(dslr.calls, before);
}

TEST_F(LiveCameraStageTest, AWebcamBoothAsksTheWebcamToStartAndOnlyStopsTheDSLR) {
    LiveCameraStageModel& s = makeStage();
    settle();
    dslr.calls.clear();
    s.appear();
    // The stop is sent although nothing was started, so a camera still in live view from before
    // does not go on running in a webcam booth.
    EXPECT_EQ(dslr.liveViewCalls(), QStringList{"stopLiveView clear"});
    // Starting is only requested by appear(); the webcam gets there later, so the test has to wait
    // for it.
    ASSERT_TRUE(waitUntil([&] { return camera->isRunning(); }));  // the demo camera runs
    dslr.setReady(true);
    // A DSLR that becomes ready in a webcam booth is told to stop once more, and nothing starts
    // it.
    EXPECT_EQ(dslr.liveViewCalls(), (QStringList{"stopLiveView clear", "stopLiveView clear"}));
    s.disappear();
    // Still the two stops from above: leaving adds none, because this booth never had DSLR live
    // view running.
    EXPECT_EQ(dslr.liveViewCalls().size(), 2);
    EXPECT_TRUE(camera->isRunning());  // never stopped by the stage
}

// --- the overlays ----------------------------------------------------------------------------

TEST_F(LiveCameraStageTest, EachStageHasItsOverlay) {
    // Fills in both a start clip and a clip for before the countdown. Each stage picks its own, so
    // one helper serves the attract screen rows and the ready screen row.
    const auto va = [](BoothSettings& s) {
        s.setVirtualAttendantEnabled(true);
        s.setVaStartScreenUrl(QStringLiteral("https://cdn.example.test/host.mp4"));
        RemoteVaClip clip;
        clip.id = QStringLiteral("clip-1");
        s.setVaBeforeCountdownClips({clip});
    };
    const struct {
        BoothStage stage;
        std::function<void(BoothSettings&)> configure;
        Overlay overlay;
        const char* name;
    } cases[] = {
        {BoothStage::welcome, {}, Overlay::Welcome, "WelcomeOverlay"},
        {BoothStage::attractScreen, {}, Overlay::None, ""},
        {BoothStage::attractScreen, [](BoothSettings& s) { s.setRemoteAttractScreen(attractScreen()); },
         Overlay::AttractScreen, "AttractScreenOverlay"},
        {BoothStage::attractScreen, va, Overlay::VirtualAttendantStartScreen, "VirtualAttendantStartScreenOverlay"},
        {BoothStage::attractScreen,
         [va](BoothSettings& s) {
             // With both a start clip and an attract screen design present, the design wins. This
             // row fixes that precedence.
             va(s);
             s.setRemoteAttractScreen(attractScreen());
         },
         Overlay::AttractScreen, "AttractScreenOverlay"},
        {BoothStage::preparingCamera, {}, Overlay::PreparingCamera, "PreparingCameraOverlay"},
        {BoothStage::chooseBackground, {}, Overlay::ChooseBackground, "ChooseBackgroundOverlay"},
        {BoothStage::readyToStart, {}, Overlay::ReadyToStart, "ReadyToStartOverlay"},
        {BoothStage::readyToStart, va, Overlay::VirtualAttendantBeforeCountdown,
         "VirtualAttendantBeforeCountdownOverlay"},
        {BoothStage::countdown, {}, Overlay::Capture, "CaptureOverlay"},
        {BoothStage::recordingVideo, {}, Overlay::Recording, "RecordingOverlay"},
        {BoothStage::chooseTemplate, {}, Overlay::ChooseTemplate, "ChooseTemplateOverlay"},
        {BoothStage::chooseAiTemplate, {}, Overlay::ChooseAiTemplate, "ChooseAiTemplateOverlay"},
        {BoothStage::composing, {}, Overlay::None, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        stage.reset();
        model.reset();
        settings = std::make_unique<BoothSettings>();
        // Rows written with {} hold an empty std::function, and calling one of those would throw.
        if (c.configure) c.configure(*settings);
        LiveCameraStageModel& s = makeStage();
        // The stage is set directly, without playing through a session, as the overlay depends on
        // the stage and the settings alone here.
        model->setStage(c.stage);
        EXPECT_EQ(s.stageOverlay(), c.overlay);
        EXPECT_EQ(s.stageOverlayName(), QString::fromLatin1(c.name));
        // The design goes to the attract screen overlay only.
        const QVariant design = s.attractScreen();
        // The row with only the start clip is on the attract screen stage too, yet gets no design.
        // The overlay that is shown decides, not the stage.
        EXPECT_EQ(design.isValid(), c.overlay == Overlay::AttractScreen);
        if (design.isValid()) {
            EXPECT_EQ(design.value<RemoteAttractScreen>().id, QStringLiteral("attract-1"));
        }
    }
}

TEST_F(LiveCameraStageTest, OnlyAPlayableStartClipCountsAsAnIdleScreen) {
    // The attendant has to be enabled and the address has to be a usable http or https one. A
    // local file address is refused even though it is a well-formed URL.
    const struct {
        std::optional<QString> url;
        bool enabled;
        bool idle;
    } cases[] = {
        {QStringLiteral("https://cdn.example.test/host.mp4"), true, true},
        {QStringLiteral("http://cdn.example.test/host.mp4"), true, true},
        {QStringLiteral("https://cdn.example.test/host.mp4"), false, false},
        {QString(), true, false},
        {QStringLiteral("not a url"), true, false},
        {QStringLiteral("file:///etc/passwd"), true, false},
        {std::nullopt, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url.value_or(QStringLiteral("(absent)")).toStdString());
        stage.reset();
        model.reset();
        settings = std::make_unique<BoothSettings>();
        settings->setVirtualAttendantEnabled(c.enabled);
        settings->setVaStartScreenUrl(c.url);
        LiveCameraStageModel& s = makeStage();
        // Known before the stage appears, since it follows from the settings alone.
        EXPECT_EQ(s.hasIdleScreen(), c.idle);
        s.appear();
        // Without something to show, the timer must not run, or the start screen would give way to
        // an empty attract screen.
        EXPECT_EQ(s.idleTimer()->isActive(), c.idle);
        model->setStage(BoothStage::attractScreen);
        // The stage is forced here even in rows without an idle screen. There the overlay is None
        // and the clip address is empty, so no player gets an unusable source.
        EXPECT_EQ(s.stageOverlay(), c.idle ? Overlay::VirtualAttendantStartScreen : Overlay::None);
        EXPECT_EQ(s.attractClipURL().isEmpty(), !c.idle);
    }
}

// --- the idle timer ---------------------------------------------------------------------------

TEST(LiveCameraStageIdleDelay, IsAtLeastOneSecondAndAtMostWhatTheTimerHolds) {
    // QTimer takes its interval as an int of milliseconds. INT_MAX / 1000 is 2147483, which gives
    // 2147483000 and still fits; one second more would be 2147484000, above 2147483647, so it is
    // held at INT_MAX. For the largest qint64 even the multiplication would overflow, so the limit
    // has to apply before it.
    const struct {
        qint64 seconds;
        int ms;
    } cases[] = {
        {-5, 1000}, {0, 1000}, {1, 1000}, {2, 2000}, {120, 120000}, {INT_MAX / 1000, INT_MAX / 1000 * 1000},
        {INT_MAX / 1000 + 1, INT_MAX}, {INT_MAX, INT_MAX}, {std::numeric_limits<qint64>::max(), INT_MAX},
        {std::numeric_limits<qint64>::min(), 1000},
    };
    for (const auto& c : cases) EXPECT_EQ(LiveCameraStageModel::idleDelayMilliseconds(c.seconds), c.ms) << c.seconds;
}

TEST_F(LiveCameraStageTest, AnUntouchedStartScreenBecomesTheAttractScreenAfterTheDelay) {
    settings->setRemoteAttractScreen(attractScreen());
    // The shortest delay the stage accepts, so the real timer can be waited for instead of being
    // fired by hand.
    settings->setAttractScreenDelaySeconds(1);
    LiveCameraStageModel& s = makeStage();
    s.appear();
    ASSERT_TRUE(s.idleTimer()->isActive());
    EXPECT_EQ(s.idleTimer()->interval(), 1000);
    // Counted from the start screen's arrival, touches or not: it really moves.
    ASSERT_TRUE(waitUntil([&] { return model->stage() == BoothStage::attractScreen; }, 5000));
    // The attract screen is already showing, so there is nothing left for the timer to wait for.
    EXPECT_FALSE(s.idleTimer()->isActive());

    // Dismissing the attract screen starts a full new delay, with the delay of now.
    settings->setAttractScreenDelaySeconds(2);
    s.dismissIdleOverlay();
    EXPECT_EQ(model->stage(), BoothStage::welcome);
    ASSERT_TRUE(s.idleTimer()->isActive());
    EXPECT_EQ(s.idleTimer()->interval(), 2000);

    // A session that starts stops the timer; a stale expiry leaves it alone.
    model->setStage(BoothStage::countdown);
    EXPECT_FALSE(s.idleTimer()->isActive());
    // Plays an expiry that was already on its way when the timer was stopped. The handler has to
    // look at the stage itself and not rely on the stop.
    fireTimer(s.idleTimer());
    EXPECT_EQ(model->stage(), BoothStage::countdown);
    // The dismiss of a fading overlay never moves a running session.
    s.dismissIdleOverlay();
    EXPECT_EQ(model->stage(), BoothStage::countdown);
}

TEST_F(LiveCameraStageTest, WithoutAnIdleScreenTheTimerNeverStartsUntilOneArrives) {
    useDSLRBooth();  // no webcam starting up under the test's end
    // Not positive, so the limit of one second applies once the timer does start; the interval
    // below is 1000.
    settings->setAttractScreenDelaySeconds(-5);
    LiveCameraStageModel& s = makeStage();
    s.appear();
    EXPECT_FALSE(s.idleTimer()->isActive());
    EXPECT_EQ(model->stage(), BoothStage::welcome);

    // The stage does not change here. The arrival of the design alone has to start the timer, or a
    // booth already on its start screen would stay there.
    settings->setRemoteAttractScreen(attractScreen());  // the live refresh brings one
    ASSERT_TRUE(s.idleTimer()->isActive());
    EXPECT_EQ(s.idleTimer()->interval(), 1000);
    // The expiry is triggered directly, as the test before this one already covers the real wait.
    fireTimer(s.idleTimer());
    EXPECT_EQ(model->stage(), BoothStage::attractScreen);
}

TEST_F(LiveCameraStageTest, ClosingTheBoothOnTheAttractScreenShowsTheStandbyAndShutsTheMenu) {
    settings->setRemoteAttractScreen(attractScreen());
    LiveCameraStageModel& s = makeStage();
    s.appear();
    // The attract screen is an idle stage too, so the operator's corner has to work there.
    model->setStage(BoothStage::attractScreen);
    s.doubleTapCorner();
    ASSERT_TRUE(s.isShowingQuickActionsMenu());

    s.setBoothOpen(false);
    EXPECT_TRUE(model->hasManualBoothOverride());
    EXPECT_FALSE(model->isBoothOpen());
    // Closing leaves the attract screen for the start screen stage, which is where a closed booth
    // waits.
    EXPECT_EQ(model->stage(), BoothStage::welcome);
    EXPECT_FALSE(s.idleTimer()->isActive());  // no idle timer while closed
    // The menu stays open at first, so the operator can see the switch move; the close timer shuts
    // it 350 ms later.
    EXPECT_TRUE(s.isShowingQuickActionsMenu());
    ASSERT_TRUE(s.menuCloseTimer()->isActive());
    EXPECT_EQ(s.menuCloseTimer()->interval(), 350);
    ASSERT_TRUE(waitUntil([&] { return !s.isShowingQuickActionsMenu(); }, 2000));

    // Reopening restarts the timer and leaves an open menu open.
    s.doubleTapCorner();
    s.setBoothOpen(true);
    EXPECT_TRUE(model->isBoothOpen());
    EXPECT_TRUE(s.idleTimer()->isActive());
    // Only closing starts the close timer. Opening the booth must not shut the menu.
    EXPECT_FALSE(s.menuCloseTimer()->isActive());
    EXPECT_TRUE(s.isShowingQuickActionsMenu());

    // A stale expiry on a closed booth does nothing.
    model->setBoothOpenManually(false);
    fireTimer(s.idleTimer());
    EXPECT_EQ(model->stage(), BoothStage::welcome);
}

// --- the operator's furniture -------------------------------------------------------------------

TEST_F(LiveCameraStageTest, TheCornerAndTheBannerBelongToTheIdleStagesOnly) {
    LiveCameraStageModel& s = makeStage();
    const struct {
        BoothStage stage;
        bool idle;
    } cases[] = {{BoothStage::welcome, true}, {BoothStage::attractScreen, true}, {BoothStage::preparingCamera, false},
                 {BoothStage::readyToStart, false}, {BoothStage::countdown, false},
                 {BoothStage::recordingVideo, false}, {BoothStage::chooseTemplate, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(BoothStageType::name(c.stage).toStdString());
        model->setStage(c.stage);
        // Printing is on for the first half of the row, so only the stage decides about the
        // banner. Once it is off, the banner is gone on idle stages too.
        settings->setPrintingEnabled(true);
        EXPECT_EQ(s.isIdleStage(), c.idle);
        EXPECT_EQ(s.showsOperatorCorner(), c.idle);
        EXPECT_EQ(s.showsPrinterBanner(), c.idle);
        settings->setPrintingEnabled(false);
        EXPECT_FALSE(s.showsPrinterBanner());
        // A double tap where there is no corner does nothing.
        s.doubleTapCorner();
        EXPECT_EQ(s.isShowingQuickActionsMenu(), c.idle);
        // The rows share one stage object, so a menu opened in an idle row is shut before the next
        // row checks its own.
        s.dismissQuickActionsMenu();
    }
}

TEST_F(LiveCameraStageTest, AFleetSessionHasNoCornerMarkerOrHint) {
    // A session with an assigned time window counts as a fleet session, and the start time alone
    // is enough.
    settings->setAssignedWindowStart(QDateTime(QDate(2026, 6, 13), QTime(9, 0), Qt::UTC));
    LiveCameraStageModel& s = makeStage();
    EXPECT_TRUE(s.isFleetSession());
    // The start and attract screens would normally have the corner, and the hint would normally
    // show on the countdown too, so each is really suppressed here.
    for (const BoothStage at : {BoothStage::welcome, BoothStage::attractScreen, BoothStage::countdown}) {
        model->setStage(at);
        EXPECT_FALSE(s.showsOperatorCorner());
        EXPECT_FALSE(s.showsGestureHint());
        s.doubleTapCorner();
        EXPECT_FALSE(s.isShowingQuickActionsMenu());
    }
}

TEST_F(LiveCameraStageTest, TheGestureHintShowsOnceUntilConfirmed) {
    LiveCameraStageModel& s = makeStage();
    // Unlike the corner, the hint is not tied to the idle stages and covers a countdown as well.
    for (const BoothStage at : {BoothStage::welcome, BoothStage::countdown}) {
        model->setStage(at);
        EXPECT_TRUE(s.showsGestureHint());
    }
    // The confirmation is kept on the controller, which outlives a single stage.
    s.confirmGestureHint();
    EXPECT_TRUE(model->hasShownGestureHint());
    EXPECT_FALSE(s.showsGestureHint());
    // A new stage for the same controller (a retake, a new guest) keeps it away.
    LiveCameraStageModel again(model.get());
    EXPECT_FALSE(again.showsGestureHint());
}

TEST_F(LiveCameraStageTest, LeavingTheEventShutsTheMenuAndPassesTheChoiceOn) {
    LiveCameraStageModel& s = makeStage();
    QList<bool> called;
    s.onExit = [&](bool ending) { called << ending; };
    // The choice goes out in two ways, by callback and by signal, and both must fire once for each
    // exit.
    QSignalSpy requested(&s, &LiveCameraStageModel::exitRequested);
    for (const bool ending : {false, true}) {
        s.doubleTapCorner();
        s.exitEvent(ending);
        // Shut at once when exitEvent() returns, without the delay that closing the booth has.
        EXPECT_FALSE(s.isShowingQuickActionsMenu());
    }
    EXPECT_EQ(called, (QList<bool>{false, true}));
    ASSERT_EQ(requested.count(), 2);
    // The second exit carries the value true, so the signal passes on the operator's choice and
    // not a fixed value.
    EXPECT_EQ(requested.at(1).at(0).toBool(), true);
}

TEST_F(LiveCameraStageTest, AppearingStartsThePrinterChecksOnTheNextTurn) {
    useDSLRBooth();  // no webcam starting up under the test's end
    LiveCameraStageModel& s = makeStage();
    s.appear();
    // The printer monitor is one shared object for the process, and it starts only once the event
    // loop turns, so its state cannot be checked right after appear().
    ASSERT_TRUE(waitUntil([] { return PrinterHealthMonitor::shared().isRunning(); }, 2000));
    EXPECT_TRUE(PrinterHealthMonitor::shared().warnings().isEmpty());
}

// --- the shot display -------------------------------------------------------------------------------

TEST_F(LiveCameraStageTest, TapsOnTheShotDisplayContinueOnlyWhenTheEventWaitsForThem) {
    // Either setting is enough to make a shot wait for a tap; with both off, the display goes away
    // without the guest's help.
    const struct {
        bool tapToContinue, roaming, takesTaps;
    } cases[] = {{false, false, false}, {true, false, true}, {false, true, true}, {true, true, true}};
    LiveCameraStageModel& s = makeStage();
    EXPECT_EQ(s.shotDisplay(), ShotDisplay::None);
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.tapToContinue << c.roaming);
        settings->setTapToContinueBetweenPhotos(c.tapToContinue);
        settings->setRoamingPhotographerMode(c.roaming);
        model->setJustCapturedPreview(stageTestFrame(1200, 1800));
        EXPECT_EQ(s.shotDisplay(), ShotDisplay::Letterboxed);
        EXPECT_EQ(s.shotImage().size(), QSize(1200, 1800));
        EXPECT_EQ(s.shotDisplayTakesTaps(), c.takesTaps);
        s.tapShotDisplay();
        // Continuing means that the preview is cleared. It is still there exactly in the row where
        // no tap is taken.
        EXPECT_EQ(model->justCapturedPreview().has_value(), !c.takesTaps);
        // The row without taps leaves its preview behind, and the next one has to start clean.
        model->setJustCapturedPreview(std::nullopt);
    }

    // A setting switched off before the tap: the tap passes.
    settings->setRoamingPhotographerMode(false);
    settings->setTapToContinueBetweenPhotos(true);
    model->setJustCapturedPreview(stageTestFrame());
    // Switched off after the shot is already on display, so the setting has to be checked when the
    // tap comes, not when the display opened.
    settings->setTapToContinueBetweenPhotos(false);
    s.tapShotDisplay();
    EXPECT_TRUE(model->justCapturedPreview().has_value());

    // The digital host's after-shot clip shows the shot itself and takes no tap here.
    settings->setTapToContinueBetweenPhotos(true);
    // The preview from above is still set, so turning on the attendant changes the kind of display
    // while a shot is showing.
    settings->setVirtualAttendantEnabled(true);
    RemoteVaClip clip;
    clip.id = QStringLiteral("after-1");
    settings->setVaAfterCaptureClips({clip});
    EXPECT_EQ(s.shotDisplay(), ShotDisplay::AfterShotClip);
    // Tapping to continue is on again at this point, so it is the clip that keeps the tap away.
    EXPECT_FALSE(s.shotDisplayTakesTaps());
}

TEST_F(LiveCameraStageTest, AFinishingRecordingCoversThePictureAndTheFlashFollowsTheWebcam) {
    LiveCameraStageModel& s = makeStage();
    // Three changes follow: finalizing, pulse on and pulse off. The count is checked with "at
    // least", since one change may be announced more than once.
    QSignalSpy changes(&s, &LiveCameraStageModel::changed);
    model->setIsFinalizingRecording(true);
    EXPECT_TRUE(s.showsFinalizingCover());
    camera->setIsAutoFlashPulsing(true);
    EXPECT_TRUE(s.isFlashing());
    camera->setIsAutoFlashPulsing(false);
    EXPECT_FALSE(s.isFlashing());
    EXPECT_GE(changes.count(), 3);
}

TEST_F(LiveCameraStageTest, WithoutASessionControllerTheStageIsBlackAndInert) {
    // The camera is passed in directly, as there is no controller to take it from. Its call list
    // can then prove that the stage leaves it alone.
    LiveCameraStageModel s(nullptr, &dslr);
    s.setStageSize(QSizeF(800, 600));
    s.appear();
    s.tapShotDisplay();
    s.doubleTapCorner();
    s.dismissIdleOverlay();
    s.setBoothOpen(false);
    s.disappear();
    // Each action above has to return without effect when there is no controller, and each
    // question below needs an answer of its own.
    EXPECT_FALSE(s.showsWebcamPreview());
    EXPECT_FALSE(s.showsDSLRFrame());
    EXPECT_FALSE(s.showsOperatorCorner());
    EXPECT_FALSE(s.showsGestureHint());
    EXPECT_EQ(s.stageOverlay(), Overlay::None);
    EXPECT_FALSE(s.isShowingQuickActionsMenu());
    // Without a session there is no target aspect, so the box is simply the whole stage.
    expectRect(s.dslrBox(), {0, 0, 800, 600}, "no session");
    EXPECT_TRUE(dslr.liveViewCalls().isEmpty());

    // A controller that goes away while the stage shows leaves it black too.
    useDSLRBooth();  // no webcam starting up while the controller goes
    BoothViewModel& vm = makeModel();
    s.setViewModel(&vm);
    s.appear();
    // The controller goes while the stage still points at it. The stage has to notice that by
    // itself, as nobody calls setViewModel(nullptr).
    model.reset();
    EXPECT_EQ(s.viewModel(), nullptr);
    EXPECT_FALSE(s.showsOperatorCorner());
}
