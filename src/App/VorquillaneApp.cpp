#include "VorquillaneApp.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>

VorquillaneApp::VorquillaneApp(QObject* parent) : QObject(parent) {}

int VorquillaneApp::run(QGuiApplication& application) {
    QQmlApplicationEngine engine;
    engine.load(QUrl(QStringLiteral("qrc:/Vorquillane/Main.qml")));
    if (engine.rootObjects().isEmpty()) return 1;
    return application.exec();
}
