#pragma once

#include "App/VorquillaneApp.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// What the window shows over its root screen: the layers the menu bar opens
// (templates manager, content hub, a device sheet, the account menu and the
// event menu over the shell; the booth settings over the running booth).
// A layer opens only over the screen it belongs to, and every layer closes
// when the root screen changes, so none outlives the screen it was opened on.
class WindowLayers : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(VorquillaneApp::RootScreen rootScreen READ rootScreen WRITE setRootScreen NOTIFY rootScreenChanged)
    Q_PROPERTY(bool overShell READ overShell NOTIFY rootScreenChanged)
    Q_PROPERTY(bool overBooth READ overBooth NOTIFY rootScreenChanged)
    Q_PROPERTY(bool templatesManager READ templatesManager NOTIFY layersChanged)
    Q_PROPERTY(bool contentHub READ contentHub NOTIFY layersChanged)
    Q_PROPERTY(bool boothSettings READ boothSettings NOTIFY layersChanged)
    Q_PROPERTY(bool accountMenu READ accountMenu NOTIFY layersChanged)
    Q_PROPERTY(bool eventMenu READ eventMenu NOTIFY layersChanged)
    // The Device menu's sheet: "audio", "language", "cameraTest"; "" for none.
    Q_PROPERTY(QString deviceSheet READ deviceSheet NOTIFY layersChanged)

public:
    using RootScreen = VorquillaneApp::RootScreen;

    explicit WindowLayers(QObject* parent = nullptr);

    RootScreen rootScreen() const { return m_rootScreen; }
    void setRootScreen(RootScreen screen);
    bool overShell() const { return m_rootScreen == RootScreen::Shell; }
    bool overBooth() const { return m_rootScreen == RootScreen::Booth; }

    bool templatesManager() const { return m_open == Layer::TemplatesManager; }
    bool contentHub() const { return m_open == Layer::ContentHub; }
    bool boothSettings() const { return m_open == Layer::BoothSettings; }
    bool accountMenu() const { return m_open == Layer::AccountMenu; }
    bool eventMenu() const { return m_open == Layer::EventMenu; }
    QString deviceSheet() const { return m_open == Layer::DeviceSheet ? m_deviceSheet : QString(); }

    Q_INVOKABLE void openTemplatesManager() { openOverShell(Layer::TemplatesManager); }
    Q_INVOKABLE void openContentHub() { openOverShell(Layer::ContentHub); }
    Q_INVOKABLE void openAccountMenu() { openOverShell(Layer::AccountMenu); }
    Q_INVOKABLE void openEventMenu() { openOverShell(Layer::EventMenu); }
    // An unknown sheet name opens nothing.
    Q_INVOKABLE void openDeviceSheet(const QString& sheet);
    Q_INVOKABLE void openBoothSettings();
    // Closes whatever layer shows.
    Q_INVOKABLE void close() { setOpen(Layer::None); }

Q_SIGNALS:
    void rootScreenChanged();
    void layersChanged();

private:
    enum class Layer { None, TemplatesManager, ContentHub, DeviceSheet, AccountMenu, EventMenu, BoothSettings };

    void openOverShell(Layer layer);
    void setOpen(Layer layer);

    RootScreen m_rootScreen = RootScreen::Splash;
    Layer m_open = Layer::None;
    QString m_deviceSheet;
};
