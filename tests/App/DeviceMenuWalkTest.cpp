// The Device menu walked through the application's own window, signed in to
// the stand-in's demo account: a test video after the 3 s countdown on the
// machine's camera (the demo camera here), its looping result and the clip
// gone after Done; then the language sheet retitled at once by Español.

#include "App/VorquillaneApp.h"
#include "AwaitTask.h"
#include "BoothServiceProcess.h"
#include "Core/UserDefaults.h"
#include "Model/DeviceSettings.h"
#include "Operator/CameraTestModel.h"
#include "Platform/KeychainStore.h"
#include "Service/AuthService.h"
#include "TestEnvironment.h"
#include "WaitUntil.h"

#include <QFileInfo>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>

namespace {

QQuickItem* deviceWalkVisible(QQuickItem* under, const QString& name) {
    for (QQuickItem* child : under->childItems()) {
        if (!child->isVisible() || child->opacity() <= 0) continue;
        if (child->objectName() == name) return child;
        if (QQuickItem* found = deviceWalkVisible(child, name)) return found;
    }
    return nullptr;
}

bool deviceWalkTrigger(QQuickWindow* window, const char* menuItem) {
    QObject* item = window->findChild<QObject*>(QString::fromLatin1(menuItem));
    if (!item || !item->property("enabled").toBool()) return false;
    return QMetaObject::invokeMethod(item, "triggered");
}

}  // namespace

TEST(DeviceMenuWalk, ATestVideoCountsDownLoopsAndLeavesNothingAndLanguageRetitlesAtOnce) {
    BoothServiceProcess service(BoothServiceProcess::Options{.demo = true, .tls = false});
    ASSERT_TRUE(service.isRunning());
    if (!TestEnvironment::hasSecretStore()) GTEST_SKIP() << "no secret store (scripts/test runs one)";
    KeychainStore::remove(QStringLiteral("deviceToken"));
    UserDefaults::standard().setValue(QStringLiteral("serviceOrigin"), service.origin());
    DeviceSettings::shared().setMicEnabled(false);
    DeviceSettings::shared().setLanguageCode(QStringLiteral("en"));
    TestEnvironment::takeWarnings();

    AuthService auth;
    VorquillaneApp app(&auth);
    QQmlApplicationEngine engine;
    QQuickWindow* window = app.createWindow(engine);
    ASSERT_NE(window, nullptr);
    app.onFinished();
    // The Device menu waits for the shell.
    EXPECT_FALSE(deviceWalkTrigger(window, "deviceCameraTestMenuItem"));
    awaitTask(auth.login(BoothServiceProcess::demoEmail(), service.demoPassword()));
    app.onSignedIn();
    ASSERT_EQ(app.rootScreen(), VorquillaneApp::RootScreen::Shell);
    QQuickItem* root = window->contentItem();

    ASSERT_TRUE(deviceWalkTrigger(window, "deviceCameraTestMenuItem"));
    ASSERT_TRUE(waitUntil([&] { return deviceWalkVisible(root, QStringLiteral("cameraTestView")) != nullptr; }));
    auto* model = qobject_cast<CameraTestModel*>(
        deviceWalkVisible(root, QStringLiteral("cameraTestView"))->property("model").value<QObject*>());
    ASSERT_TRUE(model);
    ASSERT_TRUE(waitUntil([&] { return model->testButtonEnabled(); }, 15000)) << "the camera never ran";
    QMetaObject::invokeMethod(deviceWalkVisible(root, QStringLiteral("mode2")), "clicked");
    QMetaObject::invokeMethod(deviceWalkVisible(root, QStringLiteral("delay1")), "clicked");
    QQuickItem* testButton = deviceWalkVisible(root, QStringLiteral("testButton"));
    ASSERT_TRUE(testButton);
    ASSERT_EQ(model->testButtonTitle(), QStringLiteral("Test Video"));
    QList<int> numbers;
    QObject::connect(model, &CameraTestModel::countdownValueChanged, model, [&] {
        if (QQuickItem* number = deviceWalkVisible(root, QStringLiteral("countdownNumber")))
            numbers << number->property("text").toInt();
    });
    QMetaObject::invokeMethod(testButton, "clicked");
    ASSERT_TRUE(waitUntil([&] { return deviceWalkVisible(root, QStringLiteral("recBadge")) != nullptr; }, 10000));
    EXPECT_EQ(numbers, (QList<int>{3, 2, 1}));
    ASSERT_TRUE(waitUntil([&] { return deviceWalkVisible(root, QStringLiteral("testResultSheet")) != nullptr; }, 20000));
    const QString clip = model->resultVideoURL().toLocalFile();
    ASSERT_TRUE(QFileInfo::exists(clip));
    EXPECT_TRUE(waitUntil([&] { return deviceWalkVisible(root, QStringLiteral("loopingVideoOutput")) != nullptr; }));
    runEventLoopFor(2600);   // past the clip's end: it plays on
    EXPECT_TRUE(model->hasTestResult());
    QMetaObject::invokeMethod(deviceWalkVisible(root, QStringLiteral("resultDone")), "clicked");
    ASSERT_TRUE(waitUntil([&] { return deviceWalkVisible(root, QStringLiteral("testResultSheet")) == nullptr; }));
    EXPECT_TRUE(waitUntil([&] { return !QFileInfo::exists(clip); }, 2000)) << "the clip stayed in the temporary folder";
    QMetaObject::invokeMethod(deviceWalkVisible(root, QStringLiteral("cameraTestClose")), "clicked");
    ASSERT_TRUE(waitUntil([&] { return deviceWalkVisible(root, QStringLiteral("cameraTestView")) == nullptr; }));

    ASSERT_TRUE(deviceWalkTrigger(window, "deviceLanguageMenuItem"));
    ASSERT_TRUE(waitUntil([&] { return deviceWalkVisible(root, QStringLiteral("languageTitle")) != nullptr; }));
    QQuickItem* title = deviceWalkVisible(root, QStringLiteral("languageTitle"));
    EXPECT_EQ(title->property("text").toString(), QStringLiteral("Language"));
    QMetaObject::invokeMethod(deviceWalkVisible(root, QStringLiteral("languageRow_es")), "clicked");
    EXPECT_EQ(title->property("text").toString(), QStringLiteral("Idioma"));
    QMetaObject::invokeMethod(deviceWalkVisible(root, QStringLiteral("languageDone")), "clicked");
    EXPECT_TRUE(waitUntil([&] { return deviceWalkVisible(root, QStringLiteral("languageSettingsView")) == nullptr; }));
    EXPECT_EQ(DeviceSettings::shared().languageCode(), QStringLiteral("es"));
    DeviceSettings::shared().setLanguageCode(QStringLiteral("en"));

    ASSERT_TRUE(deviceWalkTrigger(window, "deviceAudioMenuItem"));
    EXPECT_TRUE(waitUntil([&] { return deviceWalkVisible(root, QStringLiteral("audioSettingsView")) != nullptr; }));
}
