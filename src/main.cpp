#include "App/VorquillaneApp.h"

#include <QGuiApplication>

int main(int argc, char* argv[]) {
    QGuiApplication application(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Vorquillane"));
    QGuiApplication::setOrganizationName(QStringLiteral("Vorquillane"));
    return VorquillaneApp::run(application);
}
