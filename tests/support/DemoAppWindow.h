#pragma once

#include "App/VorquillaneApp.h"
#include "Service/AuthService.h"

#include <QQmlApplicationEngine>

class BoothServiceProcess;
class QQuickWindow;

// The application's own window as main() opens it, pointed at a stand-in
// service: the device token is cleared and the service is the origin before
// the application starts, and the splash has finished.
struct DemoAppWindow {
    explicit DemoAppWindow(const BoothServiceProcess& service);

    // Signs in to the stand-in's demo account; the shell shows after it.
    void signIn(const BoothServiceProcess& service);

private:
    // Made first: the token and the origin are set before the application.
    bool m_pointed;

public:
    AuthService auth;
    VorquillaneApp app{&auth};
    QQmlApplicationEngine engine;
    QQuickWindow* window = nullptr;
};
