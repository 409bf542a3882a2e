// The app's window makes what its views load asynchronously (the capture
// tiles' contents, for one) in short slices between frames: its engine has
// the app's sliced incubation controller, not the one the window would
// install. Without one, Qt makes every asynchronous part at once, in the
// frame that asked for it.

#include "App/VorquillaneApp.h"
#include "Service/AuthService.h"
#include "UI/SlicedIncubationController.h"

#include <QQmlApplicationEngine>
#include <QQmlIncubationController>
#include <QQuickWindow>
#include <gtest/gtest.h>

TEST(AppWindowIncubation, TheWindowsEngineIncubatesInShortSlices) {
    AuthService auth;
    VorquillaneApp app(&auth);
    QQmlApplicationEngine engine;
    QQuickWindow* window = app.createWindow(engine);
    ASSERT_NE(window, nullptr);
    ASSERT_NE(engine.incubationController(), nullptr);
    EXPECT_NE(dynamic_cast<SlicedIncubationController*>(engine.incubationController()), nullptr);
    EXPECT_NE(engine.incubationController(), window->incubationController());
}
