// The Device menu walked through the application's own window, signed in to
// the stand-in's demo account: a test video after the 3 s countdown on the
// machine's camera (the demo camera here), its looping result and the clip
// gone after Done; then the language sheet retitled at once by Español.

#include "BoothServiceProcess.h"
#include "DemoAppWindow.h"
#include "Model/DeviceSettings.h"
#include "Operator/CameraTestModel.h"
#include "TestEnvironment.h"
#include "WaitUntil.h"
#include "WindowHand.h"

#include <QFileInfo>
#include <QQuickItem>
#include <gtest/gtest.h>

TEST(DeviceMenuWalk, ATestVideoCountsDownLoopsAndLeavesNothingAndLanguageRetitlesAtOnce) {
    BoothServiceProcess service(BoothServiceProcess::Options{.demo = true, .tls = false});
    ASSERT_TRUE(service.isRunning());
    if (!TestEnvironment::hasSecretStore()) GTEST_SKIP() << "no secret store (scripts/test runs one)";
    // Set before the window is made: the titles compared below are the English ones, and the video
    // is recorded without the microphone.
    DeviceSettings::shared().setMicEnabled(false);
    DeviceSettings::shared().setLanguageCode(QStringLiteral("en"));

    DemoAppWindow walk(service);
    ASSERT_NE(walk.window, nullptr);
    WindowHand hand(walk.window);
    // The Device menu waits for the shell.
    EXPECT_FALSE(hand.trigger("deviceCameraTestMenuItem"));
    walk.signIn(service);
    ASSERT_EQ(walk.app.rootScreen(), VorquillaneApp::RootScreen::Shell);

    ASSERT_TRUE(hand.trigger("deviceCameraTestMenuItem"));
    ASSERT_TRUE(waitUntil([&] { return hand.visible(QStringLiteral("cameraTestView")) != nullptr; }));
    auto* model = qobject_cast<CameraTestModel*>(
        hand.visible(QStringLiteral("cameraTestView"))->property("model").value<QObject*>());
    ASSERT_TRUE(model);
    // The button becomes enabled only when the camera is ready, so nothing is chosen or clicked
    // before that.
    ASSERT_TRUE(waitUntil([&] { return model->testButtonEnabled(); }, 15000)) << "the camera never ran";
    QMetaObject::invokeMethod(hand.visible(QStringLiteral("mode2")), "clicked");
    QMetaObject::invokeMethod(hand.visible(QStringLiteral("delay1")), "clicked");
    QQuickItem* testButton = hand.visible(QStringLiteral("testButton"));
    ASSERT_TRUE(testButton);
    // Confirms that mode2 was the video mode before the test goes on to wait for a recording.
    ASSERT_EQ(model->testButtonTitle(), QStringLiteral("Test Video"));
    QList<int> numbers;
    // Connected before the click, so the first number is not missed. Each change records the text
    // on show rather than the model's value, which checks the view as well; a change without a
    // visible number adds nothing.
    QObject::connect(model, &CameraTestModel::countdownValueChanged, model, [&] {
        if (QQuickItem* number = hand.visible(QStringLiteral("countdownNumber")))
            numbers << number->property("text").toInt();
    });
    QMetaObject::invokeMethod(testButton, "clicked");
    // The recording badge marks the end of the countdown, so the list is complete when it is
    // compared with 3, 2, 1.
    ASSERT_TRUE(waitUntil([&] { return hand.visible(QStringLiteral("recBadge")) != nullptr; }, 10000));
    EXPECT_EQ(numbers, (QList<int>{3, 2, 1}));
    ASSERT_TRUE(waitUntil([&] { return hand.visible(QStringLiteral("testResultSheet")) != nullptr; }, 20000));
    // The path is taken while the result is still open, because the check after Done needs it to
    // look for the file.
    const QString clip = model->resultVideoURL().toLocalFile();
    ASSERT_TRUE(QFileInfo::exists(clip));
    EXPECT_TRUE(waitUntil([&] { return hand.visible(QStringLiteral("loopingVideoOutput")) != nullptr; }));
    runEventLoopFor(2600);   // past the clip's end: it plays on
    // The result must still be there after the clip has run out; reaching the end does not close
    // it.
    EXPECT_TRUE(model->hasTestResult());
    QMetaObject::invokeMethod(hand.visible(QStringLiteral("resultDone")), "clicked");
    ASSERT_TRUE(waitUntil([&] { return hand.visible(QStringLiteral("testResultSheet")) == nullptr; }));
    // Deleting the file may lag behind the closing of the sheet, so it gets up to two seconds.
    EXPECT_TRUE(waitUntil([&] { return !QFileInfo::exists(clip); }, 2000)) << "the clip stayed in the temporary folder";
    QMetaObject::invokeMethod(hand.visible(QStringLiteral("cameraTestClose")), "clicked");
    ASSERT_TRUE(waitUntil([&] { return hand.visible(QStringLiteral("cameraTestView")) == nullptr; }));

    ASSERT_TRUE(hand.trigger("deviceLanguageMenuItem"));
    ASSERT_TRUE(waitUntil([&] { return hand.visible(QStringLiteral("languageTitle")) != nullptr; }));
    // The pointer is kept across the language change, so the same item has to change its text; a
    // sheet built anew would not meet the check.
    QQuickItem* title = hand.visible(QStringLiteral("languageTitle"));
    EXPECT_EQ(title->property("text").toString(), QStringLiteral("Language"));
    QMetaObject::invokeMethod(hand.visible(QStringLiteral("languageRow_es")), "clicked");
    // Read straight after the click with no wait in between: the new title has to be in place by
    // the time the click handler returns.
    EXPECT_EQ(title->property("text").toString(), QStringLiteral("Idioma"));
    QMetaObject::invokeMethod(hand.visible(QStringLiteral("languageDone")), "clicked");
    EXPECT_TRUE(waitUntil([&] { return hand.visible(QStringLiteral("languageSettingsView")) == nullptr; }));
    EXPECT_EQ(DeviceSettings::shared().languageCode(), QStringLiteral("es"));
    // DeviceSettings is shared by the whole process, so the language goes back to English for
    // whatever runs next.
    DeviceSettings::shared().setLanguageCode(QStringLiteral("en"));

    // Opened after the language sheet has gone, which also shows that the menu still works after a
    // change of language and back.
    ASSERT_TRUE(hand.trigger("deviceAudioMenuItem"));
    EXPECT_TRUE(waitUntil([&] { return hand.visible(QStringLiteral("audioSettingsView")) != nullptr; }));
}
