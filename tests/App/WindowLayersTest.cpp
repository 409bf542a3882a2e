/*
 * Drives WindowLayers through its public calls alone and checks three rules: a layer opens over
 * one root screen, a newly opened layer replaces the one showing, and a screen change closes it.
 * The first test runs from a table whose rows pair an open call with the query that tells whether
 * it worked. The root screen has to be set before a layer is opened, since that decides whether
 * the open call has effect.
 */
#include "App/WindowLayers.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <functional>

namespace {

using Screen = VorquillaneApp::RootScreen;

struct LayerCase {
    const char* name;
    // std::function takes both the plain member pointers and the lambdas, which the device sheet
    // needs because it opens by name and reports a name instead of a bool.
    std::function<void(WindowLayers&)> open;
    std::function<bool(const WindowLayers&)> shows;
    Screen home;  // the only root screen the layer opens over
};

const LayerCase layerCases[] = {
    {"templates manager", &WindowLayers::openTemplatesManager, &WindowLayers::templatesManager, Screen::Shell},
    {"content hub", &WindowLayers::openContentHub, &WindowLayers::contentHub, Screen::Shell},
    {"account menu", &WindowLayers::openAccountMenu, &WindowLayers::accountMenu, Screen::Shell},
    {"event menu", &WindowLayers::openEventMenu, &WindowLayers::eventMenu, Screen::Shell},
    {"device sheet", [](WindowLayers& l) { l.openDeviceSheet(QStringLiteral("audio")); },
     [](const WindowLayers& l) { return l.deviceSheet() == QLatin1String("audio"); }, Screen::Shell},
    {"booth settings", &WindowLayers::openBoothSettings, &WindowLayers::boothSettings, Screen::Booth},
};

}  // namespace

TEST(WindowLayers, EachLayerOpensOnlyOverItsScreenAndClosesWhenTheScreenChanges) {
    for (const LayerCase& layer : layerCases) {
        SCOPED_TRACE(layer.name);
        for (Screen screen : {Screen::Splash, Screen::Booth, Screen::Shell, Screen::SignIn}) {
            // A new object for each screen, so a layer opened over its home screen can't still be
            // showing when the next screen is tried.
            WindowLayers layers;
            layers.setRootScreen(screen);
            layer.open(layers);
            EXPECT_EQ(layer.shows(layers), screen == layer.home) << int(screen);
        }
        WindowLayers layers;
        layers.setRootScreen(layer.home);
        layer.open(layers);
        // Moves to a screen that is not the layer's home: Booth for the shell layers, Shell for
        // the booth settings.
        layers.setRootScreen(layer.home == Screen::Shell ? Screen::Booth : Screen::Shell);
        EXPECT_FALSE(layer.shows(layers));
        // Back on its screen, the layer stays closed until opened again.
        layers.setRootScreen(layer.home);
        EXPECT_FALSE(layer.shows(layers));
    }
}

TEST(WindowLayers, OneLayerShowsAtATimeAndCloseEndsIt) {
    WindowLayers layers;
    layers.setRootScreen(Screen::Shell);
    layers.openTemplatesManager();
    layers.openContentHub();
    EXPECT_FALSE(layers.templatesManager());
    EXPECT_TRUE(layers.contentHub());
    layers.openDeviceSheet(QStringLiteral("language"));
    EXPECT_FALSE(layers.contentHub());
    EXPECT_EQ(layers.deviceSheet(), QStringLiteral("language"));
    layers.close();
    EXPECT_EQ(layers.deviceSheet(), QString());
    EXPECT_FALSE(layers.contentHub());
}

TEST(WindowLayers, DeviceSheetsSwitchInPlaceAndUnknownNamesOpenNothing) {
    WindowLayers layers;
    layers.setRootScreen(Screen::Shell);
    // Attached after the root screen is set, so the count covers the sheets alone: "audio" and
    // "cameraTest" make 2.
    QSignalSpy changes(&layers, &WindowLayers::layersChanged);
    layers.openDeviceSheet(QStringLiteral("audio"));
    layers.openDeviceSheet(QStringLiteral("cameraTest"));
    EXPECT_EQ(layers.deviceSheet(), QStringLiteral("cameraTest"));
    EXPECT_EQ(changes.count(), 2);
    // Names match exactly: a capital, a space or a path prefix is enough to be refused. A refused
    // name leaves the open sheet in place and emits no change, so the count stays at 2.
    for (const char* name : {"", "Audio", "camera test", "../audio"}) {
        layers.openDeviceSheet(QString::fromUtf8(name));
        EXPECT_EQ(layers.deviceSheet(), QStringLiteral("cameraTest")) << name;
    }
    EXPECT_EQ(changes.count(), 2);
}
