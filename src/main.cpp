#include "App/VorquillaneApp.h"
#include "Core/AppPaths.h"
#include "Core/DebugLog.h"

#include <QGuiApplication>

int main(int argc, char* argv[]) {
    // Before anything is written: what the booth stores is its user's alone.
    AppPaths::restrictNewFilesToOwner();
    const int tightened = AppPaths::tightenOwnedModes();
    QGuiApplication application(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Vorquillane"));
    QGuiApplication::setOrganizationName(QStringLiteral("Vorquillane"));
    if (tightened > 0)
        DebugLog::log(QStringLiteral("Made %1 files and folders of an earlier run readable by this user only")
                          .arg(tightened));
    return VorquillaneApp::run(application);
}
