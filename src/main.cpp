#include "App/VorquillaneApp.h"
#include "Core/AppPaths.h"
#include "Core/DebugLog.h"
#include "Core/ProcessHeap.h"
#include "Core/StartupTrace.h"
#include "Platform/RenderLoop.h"
#include "Platform/WebEngineSetup.h"
#include "Platform/SoftwareRasteriser.h"

#include <QGuiApplication>

int main(int argc, char* argv[]) {
    StartupTrace::mark("main");
    ProcessHeap::limitHeaps();
    // Before anything is written: what the booth stores is its user's alone.
    AppPaths::restrictNewFilesToOwner();
    const int tightened = AppPaths::tightenOwnedModes();
    // Before the first OpenGL context (the web engine makes one).
    SoftwareRasteriser::configure();
    // Before the first window: every typeface stays on the GUI thread.
    RenderLoop::renderOnGuiThread();
    // Embedded web pages (WebEngineView) need the web engine set up before
    // the application object, on the OpenGL scene graph. The offscreen
    // platform of headless runs has no OpenGL: there the views keep Qt
    // Quick's own renderer and web pages do not draw.
    if (qgetenv("QT_QPA_PLATFORM") != "offscreen") WebEngineSetup::initialize();
    QGuiApplication application(argc, argv);
    StartupTrace::mark("application object");
    QGuiApplication::setApplicationName(QStringLiteral("Vorquillane"));
    QGuiApplication::setOrganizationName(QStringLiteral("Vorquillane"));
    QGuiApplication::setApplicationVersion(QStringLiteral(VQ_APP_VERSION));
    if (tightened > 0)
        DebugLog::log(QStringLiteral("Made %1 files and folders of an earlier run readable by this user only")
                          .arg(tightened));
    return VorquillaneApp::run(application);
}
