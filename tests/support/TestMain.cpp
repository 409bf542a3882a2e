// main() of every test executable.

#include "TestEnvironment.h"

#include "Core/AppPaths.h"
#include "Core/UserDefaults.h"
#include "Media/BoothSettingsWorkers.h"
#include "UI/Font.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

#ifdef VQ_TEST_PRIVATE_X_SERVER
#include "PrivateXServer.h"
#include "Platform/RenderLoop.h"
#endif
#ifdef VQ_TEST_WEB_ENGINE
#include "Platform/WebEngineSetup.h"
#include "Platform/SoftwareRasteriser.h"
#endif

int main(int argc, char** argv) {
    // Tests run with the app's own file-creation mask.
    AppPaths::restrictNewFilesToOwner();
#ifdef VQ_TEST_PRIVATE_X_SERVER
    // The X11 tests run on a server of their own, on Qt's xcb platform.
    PrivateXServer xServer;
    if (!xServer.start()) qFatal("Xvfb did not start");
    // Windows render where the application renders them.
    RenderLoop::renderOnGuiThread();
#endif
#ifdef VQ_TEST_WEB_ENGINE
    // The web engine as the application sets it up.
    SoftwareRasteriser::configure();
    WebEngineSetup::initialize();
#endif
    // ctest's discovery runs the binary without ctest's environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The keyring, when a test needs one, is already unlocked on the session bus
    // by scripts/test; only the files move to the private home.
    TestEnvironment::makePrivateHome();
    ::testing::InitGoogleTest(&argc, argv);
    QGuiApplication application(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Vorquillane"));
    QGuiApplication::setOrganizationName(QStringLiteral("Vorquillane"));
    TestEnvironment::installWarningRecorder();
    installBoothSettingsWorkers();
    // No test reaches the public web-font service: its host is a closed local port.
    UserDefaults::standard().setValue(QStringLiteral("webFontHost"), QStringLiteral("127.0.0.1:1"));
    // The embedded typefaces, as the application registers them.
    const QStringList missingFaces = Font::registerApplicationFaces();
    if (!missingFaces.isEmpty()) qFatal("typefaces not registered: %s", qPrintable(missingFaces.join(u' ')));
    const int result = RUN_ALL_TESTS();
    TestEnvironment::tearDown();
    return result;
}
