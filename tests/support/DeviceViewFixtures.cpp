/*
 * Builds the camera test, audio and language screens on their own view models, with quiet inputs:
 * one demo video device and sound callbacks that do nothing. Each function puts a raw model
 * pointer in `properties` and then moves the ownership to `screenModel`, so the view must not
 * outlive the fixture. The camera test brings its model to the wanted state first, and only then
 * starts the camera and waits for a picture. The language sheet goes through the shared
 * DeviceSettings instead of handing its model a value.
 */
#include "DeviceViewFixtures.h"

#include "Booth/CameraController.h"
#include "Model/DeviceSettings.h"
#include "Operator/AudioSettingsModel.h"
#include "Operator/CameraTestModel.h"
#include "Operator/LanguageSettingsModel.h"
#include "Platform/CameraDeviceMonitor.h"
#include "TestClips.h"
#include "ViewFixtures.h"
#include "WaitUntil.h"

#include <QTemporaryDir>
#include <QUuid>

namespace DeviceViewFixtures {

bool cameraTest(ViewFixture& f, CameraTestState state) {
    // The monitor lists exactly one device, the demo pattern at 1280x720 and 30 frames, so the
    // controller has no real camera to pick. It is shared because the controller holds on to it as
    // well.
    auto monitor = std::make_shared<FixedCameraDeviceMonitor>(
        QList<CameraDevice>{CameraDeviceMonitor::demoVideoDevice(QSize(1280, 720), 30, QStringLiteral("smpte"))});
    auto model = std::make_unique<CameraTestModel>(std::make_unique<CameraController>(monitor), CameraTestTiming{},
                                                   [](SoundCue) {});
    switch (state) {
    case CameraTestState::defaults: break;
    case CameraTestState::tilesSet:
        model->setIsoSelection(400);
        model->setShutterSelection(125);
        model->slideExposure(-0.5);
        // Automatic white balance goes off before a temperature is set, here and in the white
        // balance panel state, since a chosen temperature belongs to the manual mode.
        model->chooseWhiteBalanceAuto(false);
        model->slideWbTemperature(5600.9);
        model->setLiveMirrored(true);
        break;
    case CameraTestState::exposurePanel:
        model->openExposurePanel();
        break;
    case CameraTestState::whiteBalancePanel:
        model->chooseWhiteBalanceAuto(false);
        model->slideWbTemperature(5600.9);
        model->slideWbTint(-49.5);
        model->openWhiteBalancePanel();
        break;
    case CameraTestState::resultClip: {
        // The folder is kept in the fixture because the clip must still be on disk when the sheet
        // plays it, long after this function returns.
        f.files = std::make_unique<QTemporaryDir>();
        const QString clip = f.files->filePath(QStringLiteral("test-clip.mov"));
        // On failure nothing has been put in `properties` or `screenModel` yet, and the local
        // model cleans itself up.
        if (!TestClips::makeVideo(clip, {.seconds = 2, .size = QSize(1280, 720), .pattern = QStringLiteral("smpte")}))
            return false;
        // The result is set by hand, so the sheet appears without the camera having recorded
        // anything.
        model->setTestResult(CameraTestModel::TestResult{QUuid::createUuid(), CameraTestModel::Mode::video,
                                                         std::nullopt, QUrl::fromLocalFile(clip)});
        break;
    }
    }
    // The live picture of the demo camera behind the sheet.
    model->camera()->requestAccessAndConfigure();
    // Waits until the camera runs or the 5000 limit passes. The outcome is not looked at, so a
    // slow camera does not make the fixture fail.
    waitUntil([&] { return model->camera()->isRunning(); }, 5000);
    f.properties.insert(QStringLiteral("model"), QVariant::fromValue<QObject*>(model.get()));
    // Switched off for defaults, whiteBalancePanel and resultClip; the other two states leave the
    // property unset and so keep the view's own default.
    if (state != CameraTestState::tilesSet && state != CameraTestState::exposurePanel)
        f.properties.insert(QStringLiteral("autoStart"), false);
    f.screenModel = std::move(model);
    return true;
}

bool audioSettings(ViewFixture& f) {
    auto model = std::make_unique<AudioSettingsModel>(nullptr, [](SoundCue) {});
    f.properties.insert(QStringLiteral("model"), QVariant::fromValue<QObject*>(model.get()));
    f.screenModel = std::move(model);
    return true;
}

bool languageSettings(ViewFixture& f, const char* languageCode) {
    // Must come before the model is made: its constructor takes no language, so the shared
    // settings are the only way in.
    DeviceSettings::shared().setLanguageCode(QString::fromLatin1(languageCode));
    auto model = std::make_unique<LanguageSettingsModel>();
    f.properties.insert(QStringLiteral("model"), QVariant::fromValue<QObject*>(model.get()));
    f.screenModel = std::move(model);
    return true;
}

}  // namespace DeviceViewFixtures
