// The camera test's decisions: tiles, pickers and panels over a camera that
// records what it is sent, and the test run on the demo camera (countdown and
// cues, photos, real 2 s clips, results that leave nothing behind).

#include "Operator/CameraTestModel.h"

#include "Booth/CameraController.h"
#include "Core/UserDefaults.h"
#include "Model/DeviceSettings.h"
#include "MovieProbe.h"
#include "Operator/LocalNetworkDiscovery.h"
#include "Platform/CameraDeviceMonitor.h"
#include "SysfsCameraTree.h"
#include "WaitUntil.h"

#include <QFileInfo>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// A camera with real ranges that notes every setting it is sent, on the
// demo camera's session.
class NotingCamera : public CameraController {
public:
    using CameraController::CameraController;

    // Every range starts as a single point, which leaves nothing to choose. A test overwrites the
    // fields it needs; shutter times are in nanoseconds.
    std::pair<float, float> iso{0.0f, 0.0f};
    std::pair<qint64, qint64> shutter{0, 0};
    std::pair<float, float> bias{0.0f, 0.0f};
    double zoomMax = 1.0;
    // One text for each command, in the order of the calls, so a single comparison checks both the
    // values and their sequence.
    QStringList sent;

    std::pair<float, float> isoRange() const override { return iso; }
    std::pair<qint64, qint64> shutterDurationRange() const override { return shutter; }
    std::pair<float, float> exposureBiasRange() const override { return bias; }
    double maxZoomFactor() const override { return zoomMax; }
    // The setters only take notes and do not call the base class, so the picture from the demo
    // camera stays as it was whatever a test sets.
    void setZoomFactor(double zoom) override { sent << QStringLiteral("zoom %1").arg(zoom); }
    void setExposureBias(float value) override { sent << QStringLiteral("bias %1").arg(value); }
    // The parameter iso hides the member of that name, so the range is not read here. An absent
    // value is written as "none", which keeps it apart from zero, and a duration as its fraction,
    // such as 1/125.
    void setManualExposure(std::optional<float> iso, std::optional<Duration> duration) override {
        sent << QStringLiteral("manual iso=%1 duration=%2")
                    .arg(iso ? QString::number(*iso) : QStringLiteral("none"),
                         duration ? QStringLiteral("%1/%2").arg(duration->value).arg(duration->timescale)
                                  : QStringLiteral("none"));
    }
    void setAutoExposure() override { sent << QStringLiteral("auto exposure"); }
    void setWhiteBalance(float temperature, float tint) override {
        sent << QStringLiteral("wb %1 %2").arg(temperature).arg(tint);
    }
    void setAutoWhiteBalance() override { sent << QStringLiteral("auto wb"); }
    // Empties the list as it returns it, so each check sees just the commands sent since the
    // previous one.
    QStringList takeSent() { return std::exchange(sent, {}); }
};

constexpr qint64 nanosecondsPerSecond = 1'000'000'000;

class CameraTestModelTest : public ::testing::Test {
protected:
    // These choices are shared and stored, so what one test sets would reach the next. Every test
    // here starts from beep, click, no microphone and the USB camera preferred.
    void SetUp() override {
        DeviceSettings& settings = DeviceSettings::shared();
        settings.setCountdownSound(SoundCue::beep);
        settings.setShutterSound(SoundCue::click);
        settings.setMicEnabled(false);
        settings.setUseExternalCameraIfAvailable(true);
    }

    // Each call builds a new monitor. A test that wants to unplug a device must keep the one it
    // passes to makeModel.
    std::shared_ptr<FixedCameraDeviceMonitor> demoMonitor() {
        return std::make_shared<FixedCameraDeviceMonitor>(
            QList<CameraDevice>{CameraDeviceMonitor::demoVideoDevice(QSize(640, 480), 30, QStringLiteral("smpte"))});
    }

    // A model over a noting camera on `monitor` (the demo camera when none).
    std::unique_ptr<CameraTestModel> makeModel(CameraTestTiming timing = fastTiming(),
                                               std::shared_ptr<FixedCameraDeviceMonitor> monitor = nullptr) {
        auto camera = std::make_unique<NotingCamera>(monitor ? monitor : demoMonitor());
        // Taken before the move, which leaves the local pointer empty. The model owns the camera,
        // so noting is valid only while that model lives, and a second makeModel points it at the
        // newer camera.
        noting = camera.get();
        // The callback writes to the fixture's list, which outlives the model. Cues can therefore
        // still be counted after a test has destroyed its model.
        return std::make_unique<CameraTestModel>(std::move(camera), timing, [this](SoundCue cue) { cues << cue; });
    }

    // The waits in the tests are chosen from these numbers: three countdown steps take 450 ms, a
    // clip 2 s, and a banner is looked at again after 300 ms. Changing one of them means checking
    // those waits as well.
    static CameraTestTiming fastTiming() {
        return {.countdownStep = std::chrono::milliseconds(150),
                .recording = std::chrono::milliseconds(2000),
                .bannerCheck = std::chrono::milliseconds(300)};
    }

    // A failed ASSERT here returns from this helper only. The calling test is marked as failed but
    // goes on with a camera that is not running.
    static void start(CameraTestModel& model) {
        model.appear();
        ASSERT_TRUE(waitUntil([&] { return model.camera()->isRunning(); }));
    }

    NotingCamera* noting = nullptr;
    QList<SoundCue> cues;
};

}  // namespace

TEST_F(CameraTestModelTest, PickerOptionsFollowTheCamerasRangesWithFallbacks) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The options are the standard steps inside the range, both ends included. From 26 to 31 there
    // is no step, so the single fallback 100 is offered, as it is when either end is not a number.
    // From 6400 to a million only 6400 is left, the highest step there is.
    struct IsoCase {
        std::pair<float, float> range;
        QList<int> expected;
    } isoCases[] = {
        {{0, 0}, {100}},
        {{50, 3200}, {50, 64, 80, 100, 125, 160, 200, 250, 320, 400, 500, 640, 800, 1000, 1250, 1600, 2000, 2500, 3200}},
        {{100, 100}, {100}},
        {{26, 31}, {100}},
        {{6400, 1e6f}, {6400}},
        {{nan, 3200}, {100}},
        {{50, nan}, {100}},
    };
    auto model = makeModel();
    for (const IsoCase& c : isoCases) {
        // The range changes under a living model, so the options have to be worked out at each
        // call and not kept from the first.
        noting->iso = c.range;
        EXPECT_EQ(model->isoOptions(), c.expected) << c.range.first << "–" << c.range.second;
    }
    // Options are the denominators of a second, fastest first: 4000 stands for 1/4000 s, or
    // 250,000 ns. A third of a second is cut to 333,333,333 ns by the integer division, and the
    // step 3 must still match a range from there to one nanosecond more. Between 1 and 2 s there
    // is no step, so the fallback 60 is offered.
    struct ShutterCase {
        std::pair<qint64, qint64> range;
        QList<int> expected;
    } shutterCases[] = {
        {{0, 0}, {60}},
        {{nanosecondsPerSecond / 4000, nanosecondsPerSecond / 4},
         {4000, 3200, 2500, 2000, 1600, 1250, 1000, 800, 640, 500, 400, 320, 250, 200, 160, 125, 100, 80, 60, 50, 40,
          30, 25, 20, 15, 13, 10, 8, 6, 5, 4}},
        // 1/3 s is not a whole number of nanoseconds: both ends still hold it.
        {{nanosecondsPerSecond / 3, nanosecondsPerSecond / 3 + 1}, {3}},
        {{nanosecondsPerSecond, 2 * nanosecondsPerSecond}, {60}},
    };
    for (const ShutterCase& c : shutterCases) {
        noting->shutter = c.range;
        EXPECT_EQ(model->shutterOptions(), c.expected) << c.range.first << "–" << c.range.second;
    }
    // The webcam itself reports single points.
    CameraController webcam(demoMonitor());
    // A plain CameraController is asked here because the noting camera overrides these answers
    // with its own fields.
    EXPECT_EQ(webcam.exposureBiasRange(), (std::pair<float, float>{0.0f, 0.0f}));
    EXPECT_EQ(webcam.isoRange(), (std::pair<float, float>{0.0f, 0.0f}));
    EXPECT_EQ(webcam.maxZoomFactor(), 1.0);
}

TEST_F(CameraTestModelTest, TilesShowAutoAndSetValues) {
    auto model = makeModel();
    // ON comes from the setting written in SetUp, not from a camera: none has been started, and
    // the pill below is still searching.
    EXPECT_EQ(model->usbBadge(), QStringLiteral("ON"));
    EXPECT_EQ(model->liveMirrorBadge(), QStringLiteral("OFF"));
    EXPECT_EQ(model->outputMirrorBadge(), QStringLiteral("OFF"));
    EXPECT_EQ(model->shutterText(), QStringLiteral("Auto"));
    EXPECT_EQ(model->isoText(), QStringLiteral("Auto"));
    EXPECT_EQ(model->exposureText(), QStringLiteral("0.00"));
    EXPECT_EQ(model->zoomText(), QStringLiteral("1.00"));
    EXPECT_EQ(model->whiteBalanceText(), QStringLiteral("Auto"));
    EXPECT_EQ(model->testButtonTitle(), QStringLiteral("Test Photo"));
    EXPECT_EQ(model->torchIcon(), QStringLiteral("bolt.slash.fill"));
    EXPECT_EQ(model->externalPill(), QStringLiteral("USB camera: searching…"));
    EXPECT_EQ(model->usingPill(), QStringLiteral("Using Device Camera"));

    // The texts do not all round alike. 5600.9 becomes 5600K and -49.5 becomes -49, both cut
    // towards zero, while 0.125 lies exactly between two values of two decimals and comes out as
    // 0.12.
    struct Case {
        // The cases run in order on one model, so what they set adds up. White balance must leave
        // Auto before its tile can show a temperature, and the later temperature and tint cases
        // work on that state.
        std::function<void(CameraTestModel&)> set;
        QString (CameraTestModel::*text)() const;
        const char* expected;
    } cases[] = {
        {[](CameraTestModel& m) { m.setShutterSelection(125); }, &CameraTestModel::shutterText, "1/125"},
        {[](CameraTestModel& m) { m.setIsoSelection(400); }, &CameraTestModel::isoText, "400"},
        {[](CameraTestModel& m) { m.slideExposure(-0.5); }, &CameraTestModel::exposureText, "-0.50"},
        {[](CameraTestModel& m) { m.slideExposure(0.125); }, &CameraTestModel::exposureText, "0.12"},
        {[](CameraTestModel& m) { m.slideZoom(2.0); }, &CameraTestModel::zoomText, "2.00"},
        {[](CameraTestModel& m) { m.chooseWhiteBalanceAuto(false); m.slideWbTemperature(5600.9); },
         &CameraTestModel::whiteBalanceText, "5600K"},
        {[](CameraTestModel& m) { m.slideWbTemperature(5600.0); }, &CameraTestModel::wbTemperatureText, "5600"},
        {[](CameraTestModel& m) { m.slideWbTint(-49.5); }, &CameraTestModel::wbTintText, "-49"},
        {[](CameraTestModel& m) { m.chooseMirrorRow(2); }, &CameraTestModel::liveMirrorBadge, "FEED"},
        {[](CameraTestModel& m) { m.chooseMode(1); }, &CameraTestModel::testButtonTitle, "Test Slow-mo"},
        {[](CameraTestModel& m) { m.chooseMode(2); }, &CameraTestModel::testButtonTitle, "Test Video"},
        {[](CameraTestModel& m) { m.toggleTorch(); }, &CameraTestModel::torchIcon, "bolt.fill"},
    };
    for (const Case& c : cases) {
        c.set(*model);
        // The inner parentheses are needed: a call binds tighter than .* and would otherwise be
        // applied to the member pointer itself.
        EXPECT_EQ(((*model).*c.text)(), QString::fromUtf8(c.expected)) << c.expected;
    }
    // Choosing a mode or the torch touches nothing else.
    EXPECT_EQ(model->delay(), CameraTestModel::Delay::none);
    // Mirror row 2 was chosen among the cases, so this also shows that the live mirror leaves the
    // output alone.
    EXPECT_FALSE(model->outputMirrored());
}

TEST_F(CameraTestModelTest, PickersSendBothExposureValuesAndAutoLeavesTheOtherAlone) {
    auto model = makeModel();
    model->setIsoSelection(400);
    // The shutter is still on Auto, so the command carries no duration.
    EXPECT_EQ(noting->takeSent(), QStringList{QStringLiteral("manual iso=400 duration=none")});
    model->setShutterSelection(125);
    // The ISO is sent again with the new shutter time. Sending the shutter alone would give the
    // camera "iso=none" in place of the 400 already chosen.
    EXPECT_EQ(noting->takeSent(), QStringList{QStringLiteral("manual iso=400 duration=1/125")});
    model->setIsoSelection(CameraTestModel::autoSelection);
    // One value on Auto is enough to put the camera back to automatic exposure, yet the shutter
    // picker keeps its 125, as the next checks show.
    EXPECT_EQ(noting->takeSent(), QStringList{QStringLiteral("auto exposure")});
    EXPECT_EQ(model->shutterText(), QStringLiteral("1/125"));
    EXPECT_EQ(model->isoSelection(), CameraTestModel::autoSelection);
    EXPECT_EQ(model->shutterSelection(), 125);
    // With the shutter on Auto too, the 800 that follows goes out without a duration. Had the 125
    // stayed, it would have been sent along again.
    model->setShutterSelection(CameraTestModel::autoSelection);
    model->setIsoSelection(800);
    EXPECT_EQ(noting->takeSent(),
              (QStringList{QStringLiteral("auto exposure"), QStringLiteral("manual iso=800 duration=none")}));
    EXPECT_EQ(model->isoText(), QStringLiteral("800"));
}

TEST_F(CameraTestModelTest, PanelsWriteTheScreenFirstThenTheCamera) {
    auto model = makeModel();
    // With no panel open the name is empty.
    EXPECT_EQ(model->detailPanelName(), QString());
    model->openExposurePanel();
    EXPECT_EQ(model->detailPanelName(), QStringLiteral("exposure"));
    model->slideExposure(-0.5);
    model->resetExposure();
    model->openZoomPanel();
    model->slideZoom(1.5);
    model->resetZoom();
    // The noting camera still reports a bias range of 0 to 0 and a largest zoom of 1, but -0.5 and
    // 1.5 arrive unchanged: the model passes on what the slider gives and does not limit it. Each
    // reset sends its neutral value as a command of its own.
    EXPECT_EQ(noting->takeSent(), (QStringList{QStringLiteral("bias -0.5"), QStringLiteral("bias 0"),
                                               QStringLiteral("zoom 1.5"), QStringLiteral("zoom 1")}));
    EXPECT_EQ(model->exposureText(), QStringLiteral("0.00"));
    EXPECT_EQ(model->zoomText(), QStringLiteral("1.00"));

    // White balance: the sliders send nothing while Auto; Custom sends the stored values.
    model->openWhiteBalancePanel();
    model->slideWbTemperature(4000);
    EXPECT_TRUE(noting->takeSent().isEmpty());
    model->slideWbTemperature(5600);
    // Leaving Auto sends both stored values at once: the 5600 slid in while Auto was on, and the
    // untouched tint 0. From here each slider move sends the pair, until Auto is chosen again.
    model->chooseWhiteBalanceAuto(false);
    model->slideWbTint(-10);
    model->chooseWhiteBalanceAuto(true);
    EXPECT_EQ(noting->takeSent(),
              (QStringList{QStringLiteral("wb 5600 0"), QStringLiteral("wb 5600 -10"), QStringLiteral("auto wb")}));
    model->closeDetailPanel();
    EXPECT_EQ(model->detailPanel(), CameraTestModel::DetailPanel::none);
    EXPECT_EQ(model->wbTint(), -10.0f);   // the values stay for the next opening
}

TEST_F(CameraTestModelTest, MirroringTheOutputNeedsContinueButNotTheWayBack) {
    auto model = makeModel();
    // The first click only raises the warning. The output stays as it was until Continue, and
    // Cancel just takes the warning away.
    model->clickOutputMirrorTile();
    EXPECT_TRUE(model->showOutputMirrorWarning());
    model->cancelOutputMirroring();
    EXPECT_FALSE(model->showOutputMirrorWarning());
    EXPECT_EQ(model->outputMirrorBadge(), QStringLiteral("OFF"));
    model->clickOutputMirrorTile();
    model->continueOutputMirroring();
    EXPECT_TRUE(model->outputMirrored());
    EXPECT_EQ(model->outputMirrorBadge(), QStringLiteral("ON"));
    // Turning the mirror off happens on the click itself, without a warning.
    model->clickOutputMirrorTile();
    EXPECT_FALSE(model->outputMirrored());
    EXPECT_FALSE(model->showOutputMirrorWarning());

    // The live mirror menu: rows 2 and 3 both check row 2, and mirror only the preview.
    model->clickLiveMirrorTile();
    EXPECT_TRUE(model->showMirrorMenu());
    // Rows count from 0 in the code, so this is the third row of the menu, and the check mark
    // belongs on index 1, the second.
    model->chooseMirrorRow(2);
    EXPECT_FALSE(model->showMirrorMenu());
    EXPECT_TRUE(model->liveMirrored());
    EXPECT_FALSE(model->mirrorRowChecked(0));
    EXPECT_TRUE(model->mirrorRowChecked(1));
    EXPECT_FALSE(model->mirrorRowChecked(2));
    EXPECT_FALSE(model->outputMirrored());
    model->chooseMirrorRow(0);
    EXPECT_TRUE(model->mirrorRowChecked(0));
}

TEST_F(CameraTestModelTest, AMirroredOutputGivesAMirroredTestPhoto) {
    auto model = makeModel();
    start(*model);
    model->runTest();
    ASSERT_TRUE(waitUntil([&] { return model->hasTestResult(); }));
    // Copied out because closing the result takes its photo away, and the comparison needs both
    // pictures.
    const QImage plain = *model->testResult()->photo;
    model->closeResult();
    model->clickOutputMirrorTile();
    model->continueOutputMirroring();
    // Lets the event loop run between the change and the press, so the second photo is not asked
    // for in the same turn in which the mirror was set.
    runEventLoopFor(100);
    model->runTest();
    ASSERT_TRUE(waitUntil([&] { return model->hasTestResult(); }));
    const QImage mirrored = *model->testResult()->photo;
    // The same relative points are read in both photos, which compares like with like only if the
    // sizes agree.
    ASSERT_EQ(plain.size(), mirrored.size());
    // The smpte bars: grey on the left edge, blue on the right; mirrored, the other way round.
    const int y = plain.height() / 10;
    // On the 640 x 480 photo this is the pixel at 16, 48, inside the leftmost bar. Grey is high in
    // red and in blue, so the mirrored photo needs both checks: little red rules out grey, and
    // much blue names the bar that was on the right.
    EXPECT_GT(qRed(plain.pixel(plain.width() / 40, y)), 150);
    EXPECT_LT(qRed(mirrored.pixel(mirrored.width() / 40, y)), 60);
    EXPECT_GT(qBlue(mirrored.pixel(mirrored.width() / 40, y)), 150);
}

TEST_F(CameraTestModelTest, TheCountdownShowsThreeTwoOneWithACueEachThenTakesThePhoto) {
    struct Case {
        SoundCue countdown;
        SoundCue shutter;
        QList<SoundCue> expected;
    } cases[] = {
        {SoundCue::beep, SoundCue::click, {SoundCue::beep, SoundCue::beep, SoundCue::beep, SoundCue::click}},
        {SoundCue::chime, SoundCue::chime, {SoundCue::chime, SoundCue::chime, SoundCue::chime, SoundCue::chime}},
        // Silent countdown: the numbers still show; only the shutter cue plays.
        {SoundCue::off, SoundCue::click, {SoundCue::off, SoundCue::off, SoundCue::off, SoundCue::click}},
    };
    auto model = makeModel();
    start(*model);
    for (const Case& c : cases) {
        // Written after the model was built and changed for each case, so the model must look up
        // the cues when a test runs and not keep those it started with.
        DeviceSettings::shared().setCountdownSound(c.countdown);
        DeviceSettings::shared().setShutterSound(c.shutter);
        cues.clear();
        QList<int> shown;
        // The lambda holds a reference to this round's list. It has to be disconnected before the
        // round ends, or the next countdown would write to a list that is gone.
        const QMetaObject::Connection watching = QObject::connect(
            model.get(), &CameraTestModel::countdownValueChanged, model.get(), [&] { shown << model->countdownValue(); });
        // The argument is a row of the delay menu, not seconds: row 1 gives the countdown of
        // three, row 0 none.
        model->chooseDelay(1);
        model->runTest();
        // Read without waiting: runTest starts the countdown before it returns, and the button is
        // disabled at once.
        EXPECT_TRUE(model->isCountingDown());
        EXPECT_FALSE(model->testButtonEnabled());
        ASSERT_TRUE(waitUntil([&] { return model->hasTestResult(); }));
        QObject::disconnect(watching);
        // The list ends at 1. Up to the result no further change is announced, so a screen
        // following the signal never shows a 0.
        EXPECT_EQ(shown, (QList<int>{3, 2, 1}));
        // Off is handed to the player like any other cue, so a silent countdown still makes four
        // entries.
        EXPECT_EQ(cues, c.expected);
        EXPECT_FALSE(model->isCountingDown());
        EXPECT_TRUE(model->testButtonEnabled());
        EXPECT_EQ(model->resultTag(), QStringLiteral("TEST PHOTO - not saved"));
        EXPECT_EQ(model->resultPhoto().value<QImage>().size(), QSize(640, 480));
        EXPECT_TRUE(model->resultVideoURL().isEmpty());
        // Without this the next round's wait would find the old result and end at once.
        model->closeResult();
    }
    // Without a delay: only the shutter cue, and the photo at once.
    cues.clear();
    model->chooseDelay(0);
    model->runTest();
    // With no delay the countdown state is never entered, so this holds straight after the press.
    EXPECT_FALSE(model->isCountingDown());
    ASSERT_TRUE(waitUntil([&] { return model->hasTestResult(); }));
    EXPECT_EQ(cues, QList<SoundCue>{SoundCue::click});
}

TEST_F(CameraTestModelTest, AVideoTestIsAPlayableTwoSecondClipThatGoesWithItsResult) {
    auto model = makeModel();
    start(*model);
    // Mode 2 is video and mode 1 slow motion. Running both in a row also tests that a new result
    // takes the place of one still open.
    const struct {
        int mode;
        const char* tag;
    } runs[] = {{2, "TEST VIDEO - not saved"}, {1, "TEST SLOW-MO - not saved"}};
    QStringList clips;
    for (const auto& run : runs) {
        model->chooseMode(run.mode);
        model->runTest();
        ASSERT_TRUE(waitUntil([&] { return model->camera()->isRecording(); }));
        // The first result is not closed before the second run, so having a result proves nothing
        // by then. The tag tells the new one from the old.
        ASSERT_TRUE(waitUntil([&] { return model->hasTestResult() && model->resultTag() == QLatin1String(run.tag); },
                              20000));
        const QString clip = model->resultVideoURL().toLocalFile();
        ASSERT_TRUE(QFileInfo::exists(clip));
        clips << clip;
        const MovieProbe probe = MovieProbe::decode(clip);
        EXPECT_TRUE(probe.decoded) << probe.error.toStdString();
        // The timing asks for 2000 ms in both modes, so a slow-motion clip must also last between
        // 1.6 and 2.4 s.
        EXPECT_NEAR(probe.videoSeconds, 2.0, 0.4);
        EXPECT_FALSE(model->testResult()->photo);
    }
    // The second result replaced the first, whose clip is gone.
    runEventLoopFor(50);
    // The event loop ran just before this check because the old clip need not be deleted in the
    // same call that replaced its result.
    EXPECT_FALSE(QFileInfo::exists(clips[0]));
    ASSERT_TRUE(QFileInfo::exists(clips[1]));
    // Done: the result closes and, once its player is gone, so does the clip.
    model->closeResult();
    EXPECT_FALSE(model->hasTestResult());
    runEventLoopFor(50);
    EXPECT_FALSE(QFileInfo::exists(clips[1]));

    // The screen going takes the clip of the result still shown.
    model->runTest();
    // The mode is still slow motion from the last run, so this result has a clip of its own to
    // lose.
    ASSERT_TRUE(waitUntil([&] { return model->hasTestResult(); }, 20000));
    // The path is taken now because the model that knows it is destroyed two lines on.
    const QString last = model->resultVideoURL().toLocalFile();
    ASSERT_TRUE(QFileInfo::exists(last));
    // The result is left open on purpose: destroying the model must remove the clip without
    // closeResult having been called.
    model.reset();
    runEventLoopFor(50);
    EXPECT_FALSE(QFileInfo::exists(last));
}

TEST_F(CameraTestModelTest, ASecondPressWhileCountingOrRecordingIsIgnored) {
    auto model = makeModel();
    start(*model);
    model->chooseDelay(1);
    model->runTest();
    model->runTest();
    // The first cue plays inside runTest, so a second countdown would already show here as a
    // second beep.
    EXPECT_EQ(cues, QList<SoundCue>{SoundCue::beep});
    ASSERT_TRUE(waitUntil([&] { return model->hasTestResult(); }));
    // Three countdown cues and one shutter cue. A second countdown running beside the first would
    // have added more.
    EXPECT_EQ(cues.size(), 4);

    model->closeResult();
    model->chooseDelay(0);
    model->chooseMode(2);
    cues.clear();
    model->runTest();
    // Waiting for the recording to begin makes sure the next press falls into it and not into the
    // time before.
    ASSERT_TRUE(waitUntil([&] { return model->camera()->isRecording(); }));
    model->runTest();
    EXPECT_EQ(cues.size(), 1);
    ASSERT_TRUE(waitUntil([&] { return model->hasTestResult(); }, 20000));
    // The refused press must not be reported as an error either, and the clip it fell into must
    // still decode.
    EXPECT_TRUE(model->camera()->errorMessage().isEmpty());
    const MovieProbe probe = MovieProbe::decode(model->resultVideoURL().toLocalFile());
    EXPECT_TRUE(probe.decoded);
}

TEST_F(CameraTestModelTest, ClosingDuringTheCountdownCapturesNothingAndPlaysNoMoreCues) {
    auto model = makeModel();
    start(*model);
    model->chooseDelay(1);
    model->runTest();
    // The steps are 150 ms apart: 3 at once, 2 after 150 ms and 1 after 300 ms, so 200 ms lands
    // between the second and the third.
    runEventLoopFor(200);   // at 2
    model->disappear();
    const int heard = cues.size();
    // Longer than the whole countdown of 450 ms, so a timer left running would have played its cue
    // by now.
    runEventLoopFor(800);
    EXPECT_EQ(cues.size(), heard);
    EXPECT_FALSE(model->isCountingDown());
    EXPECT_FALSE(model->hasTestResult());

    // The screen gone altogether in the middle of a countdown.
    model->appear();
    ASSERT_TRUE(waitUntil([&] { return model->camera()->isRunning(); }));
    model->runTest();
    model.reset();
    // Counted after the model is gone. The list belongs to the fixture, so a late callback would
    // still show in it.
    const int heardBefore = cues.size();
    runEventLoopFor(800);
    EXPECT_EQ(cues.size(), heardBefore);
}

TEST_F(CameraTestModelTest, TheBannerGoesAfterItsTimeOnlyWhenItsMessageIsUnchanged) {
    auto model = makeModel();
    CameraController* camera = model->camera();
    // The error is set directly on the camera, which need not run for this. It starts the only
    // check that the next two messages meet, due after 300 ms.
    camera->setErrorMessage(QStringLiteral("First"));
    EXPECT_EQ(model->bannerMessage(), QStringLiteral("First"));
    runEventLoopFor(150);
    camera->setErrorMessage(QStringLiteral("Second"));
    // Now at about 400 ms. The check at 300 ms found "Second" where it had started with "First",
    // so it left the banner up.
    runEventLoopFor(250);   // the first one's check has passed
    EXPECT_EQ(model->bannerMessage(), QStringLiteral("Second"));
    runEventLoopFor(400);   // no check of its own: it came while the banner was up
    EXPECT_EQ(model->bannerMessage(), QStringLiteral("Second"));
    // Clearing the message takes the banner down, so "Third" counts as a new banner with a check
    // of its own. Set straight over "Second", it would have stayed like that one.
    camera->setErrorMessage(QString());
    camera->setErrorMessage(QStringLiteral("Third"));
    ASSERT_TRUE(waitUntil([&] { return model->bannerMessage().isEmpty(); }, 2000));
}

TEST_F(CameraTestModelTest, TheCameraUnpluggedWhileRecordingShowsTheBannerAndNoResult) {
    // Kept by the test, as the camera is unplugged through the same monitor that the model's
    // camera watches.
    auto monitor = demoMonitor();
    auto model = makeModel(fastTiming(), monitor);
    start(*model);
    model->chooseMode(2);
    model->runTest();
    ASSERT_TRUE(waitUntil([&] { return model->camera()->isRecording(); }));
    // Puts the unplugging inside the 2 s recording, after it has begun and long before it would
    // end by itself.
    runEventLoopFor(300);
    monitor->disconnectDevice(monitor->videoDevices().first().uniqueID);
    // Checked without waiting: the message is set during the call that disconnects the device. It
    // is also read before any long wait, since the banner goes again after its 300 ms.
    EXPECT_EQ(model->bannerMessage(), CameraController::recordingFailedSentence);
    ASSERT_TRUE(waitUntil([&] { return !model->camera()->isRecording(); }, 20000));
    // Gives a late result time to appear after the recording has stopped, so the next check does
    // not pass merely by being early.
    runEventLoopFor(200);
    EXPECT_FALSE(model->hasTestResult());
    // The next test may run again.
    EXPECT_TRUE(model->testButtonEnabled());
}

TEST_F(CameraTestModelTest, TheUsbTileWritesTheSettingAndSwitchesTheCamera) {
    // The three nodes differ in what the tree says of their port, and that decides how the camera
    // ranks them: "fixed" is built in, "removable" is the first choice for a USB camera, and
    // "unknown" still counts as external but comes after it.
    SysfsCameraTree tree;
    tree.addUsbNode(QStringLiteral("video0"), QStringLiteral("fixed"));
    tree.addUsbNode(QStringLiteral("video2"), QStringLiteral("removable"));
    tree.addUsbNode(QStringLiteral("video4"), QStringLiteral("unknown"));
    const CameraDevice builtIn = SysfsCameraTree::camera(QStringLiteral("video0"), QStringLiteral("red"));
    const CameraDevice usb = SysfsCameraTree::camera(QStringLiteral("video2"), QStringLiteral("blue"));
    const CameraDevice hub = SysfsCameraTree::camera(QStringLiteral("video4"), QStringLiteral("green"));
    auto monitor = std::make_shared<FixedCameraDeviceMonitor>(QList<CameraDevice>{builtIn, usb, hub});
    auto model = makeModel(fastTiming(), monitor);
    // Has to come before start, so that the first choice of a camera already reads this tree and
    // not the machine's own.
    model->camera()->setSysfsRoot(tree.root());

    // Before the session is configured, a click changes the setting only.
    model->clickUsbTile();
    EXPECT_FALSE(DeviceSettings::shared().useExternalCameraIfAvailable());
    EXPECT_EQ(UserDefaults::standard().value(QLatin1String(DeviceSettings::useExternalCameraKey)).toString(),
              QStringLiteral("false"));
    EXPECT_EQ(model->usbBadge(), QStringLiteral("OFF"));
    // The second click puts the setting back on, which the start below needs in order to pick the
    // USB camera.
    model->clickUsbTile();
    EXPECT_EQ(model->usbBadge(), QStringLiteral("ON"));

    start(*model);
    ASSERT_TRUE(waitUntil([&] { return model->camera()->isUsingExternalCamera(); }));
    EXPECT_EQ(model->camera()->currentDevice(), usb);
    EXPECT_TRUE(model->camera()->externalCameraConnected());
    EXPECT_EQ(model->externalPill(), QStringLiteral("USB camera: found"));
    EXPECT_EQ(model->usingPill(), QStringLiteral("Using USB Camera"));

    // The setting goes off while the camera runs, so this click also switches the device. The USB
    // camera stays plugged in, which is why the pill further down still says found.
    model->clickUsbTile();
    EXPECT_FALSE(DeviceSettings::shared().useExternalCameraIfAvailable());
    ASSERT_TRUE(waitUntil([&] { return model->camera()->currentDevice() == builtIn; }));
    // Waited for on its own: the flag need not change at the same moment as the device.
    ASSERT_TRUE(waitUntil([&] { return !model->camera()->isUsingExternalCamera(); }));
    EXPECT_EQ(model->usingPill(), QStringLiteral("Using Device Camera"));
    EXPECT_EQ(model->externalPill(), QStringLiteral("USB camera: found"));

    // The USB camera unplugged with the setting on: the hub's camera ("unknown") is next.
    model->clickUsbTile();
    ASSERT_TRUE(waitUntil([&] { return model->camera()->currentDevice() == usb; }));
    // Unplugged with the setting still on, so the camera looks for another external one before it
    // goes back to the built-in.
    monitor->disconnectDevice(usb.uniqueID);
    ASSERT_TRUE(waitUntil([&] { return model->camera()->currentDevice() == hub; }));
    EXPECT_TRUE(waitUntil([&] { return model->camera()->isUsingExternalCamera(); }));
    // Now only the built-in camera is left. It is used although the setting is on, and with
    // nothing external connected the pill returns to searching.
    monitor->disconnectDevice(hub.uniqueID);
    ASSERT_TRUE(waitUntil([&] { return model->camera()->currentDevice() == builtIn; }));
    ASSERT_TRUE(waitUntil([&] { return !model->camera()->externalCameraConnected(); }));
    EXPECT_EQ(model->externalPill(), QStringLiteral("USB camera: searching…"));
}

TEST_F(CameraTestModelTest, OpeningTheScreenAgainStartsFreshAndBrowsesOnlyOnce) {
    {
        // The first visit to the screen: it changes two values and starts the browsing. The block
        // destroys this model before the second is built.
        auto model = makeModel();
        model->appear();
        model->setIsoSelection(400);
        model->chooseMode(2);
        model->disappear();
    }
    // The browser belongs to the shared discovery, so it is still there after the model that
    // started it has gone.
    BonjourBrowser* browser = LocalNetworkDiscovery::shared().browser();
    ASSERT_NE(browser, nullptr);
    auto model = makeModel();
    model->appear();
    // The same pointer means the second visit found the browser and did not start another.
    EXPECT_EQ(LocalNetworkDiscovery::shared().browser(), browser);
    // ISO 400 and the video mode of the first visit are gone: these values live in the model and
    // are not stored as the sounds and the USB setting are.
    EXPECT_EQ(model->mode(), CameraTestModel::Mode::photo);
    EXPECT_EQ(model->delay(), CameraTestModel::Delay::none);
    EXPECT_TRUE(model->isoAuto());
    EXPECT_EQ(model->zoom(), 1.0);
    model->disappear();
}
