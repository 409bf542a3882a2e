// The app's window makes what its views load asynchronously (the capture
// tiles' contents, for one) in its idle time: its engine has the window's
// incubation controller. Without one, Qt makes every asynchronous part at
// once, in the frame that asked for it.

#include "App/VorquillaneApp.h"
#include "Service/AuthService.h"

#include <QQmlApplicationEngine>
#include <QQmlIncubationController>
#include <QQuickWindow>
#include <gtest/gtest.h>

TEST(AppWindowIncubation, TheWindowsEngineIncubatesInTheWindowsIdleTime) {
    AuthService auth;
    VorquillaneApp app(&auth);
    QQmlApplicationEngine engine;
    QQuickWindow* window = app.createWindow(engine);
    ASSERT_NE(window, nullptr);
    ASSERT_NE(engine.incubationController(), nullptr);
    EXPECT_EQ(engine.incubationController(), window->incubationController());
}
