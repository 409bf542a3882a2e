/*
 * Opens the application's window against a given service; the token and origin are settled while
 * m_pointed is initialised, ahead of auth and app, which are declared after it.
 */
#include "DemoAppWindow.h"

#include "AwaitTask.h"
#include "BoothServiceProcess.h"
#include "Core/UserDefaults.h"
#include "Platform/KeychainStore.h"
#include "TestEnvironment.h"

#include <QQuickWindow>

namespace {

bool pointDemoWindowAt(const BoothServiceProcess& service) {
    KeychainStore::remove(QStringLiteral("deviceToken"));
    UserDefaults::standard().setValue(QStringLiteral("serviceOrigin"), service.origin());
    TestEnvironment::takeWarnings();
    return true;
}

}  // namespace

DemoAppWindow::DemoAppWindow(const BoothServiceProcess& service) : m_pointed(pointDemoWindowAt(service)) {
    window = app.createWindow(engine);
    if (window) app.onFinished();
}

void DemoAppWindow::signIn(const BoothServiceProcess& service) {
    // Waits for the login to finish before the application is told of it.
    awaitTask(auth.login(BoothServiceProcess::demoEmail(), service.demoPassword()));
    app.onSignedIn();
}
