import QtQuick
import QtQuick.Controls
import Vorquillane

// The window's menu bar. The window loads it behind its first frame, so the
// first frame compiles and imports none of the Controls.
//
// Each menu's entries are made when it first opens (DeferredMenuEntries):
// the bar shows only the menus' titles until then. The entries read the bar
// by id; qmllint cannot follow an id into a component.
MenuBar {
    id: bar

    required property Main host
    required property WindowLayers layers

    // The in-event settings overlay over the running booth, asked for the
    // passcode each time it opens; it goes when the booth goes.
    readonly property Action boothSettingsAction: Action {
        text: qsTr("Booth Settings…")
        shortcut: "Ctrl+,"
        enabled: bar.layers.overBooth
        onTriggered: bar.layers.openBoothSettings()
    }

    // qmllint disable unqualified
    Menu {
        id: accountMenu
        objectName: "accountMenu"
        title: qsTr("Account")
        DeferredMenuEntries {
            menu: accountMenu
            entries: Component {
                Item {
                    WindowMenuItem {
                        objectName: "accountMenuMenuItem"
                        text: qsTr("Account Menu…")
                        enabled: bar.layers.overShell
                        onTriggered: bar.layers.openAccountMenu()
                    }
                    WindowMenuItem {
                        objectName: "myAccountMenuItem"
                        text: qsTr("My Account…")
                        enabled: bar.host.shellModel !== null
                        onTriggered: bar.host.shellModel.openAccountArea(0)
                    }
                    WindowMenuItem {
                        objectName: "accountDevicesMenuItem"
                        text: qsTr("Devices…")
                        enabled: bar.host.shellModel !== null
                        onTriggered: bar.host.shellModel.openAccountArea(1)
                    }
                    WindowMenuItem {
                        objectName: "accountSecurityMenuItem"
                        text: qsTr("Security…")
                        enabled: bar.host.shellModel !== null
                        onTriggered: bar.host.shellModel.openAccountArea(2)
                    }
                }
            }
        }
    }
    Menu {
        id: viewMenu
        objectName: "viewMenu"
        title: qsTr("View")
        DeferredMenuEntries {
            menu: viewMenu
            entries: Component {
                Item {
                    MenuItem {
                        text: qsTr("Touch Keyboard")
                        checkable: true
                        checked: bar.host.app.touchKeyboard
                        onToggled: bar.host.app.touchKeyboard = checked
                    }
                    MenuItem {
                        text: qsTr("Hide Mouse Pointer in Event")
                        checkable: true
                        checked: bar.host.app.hidePointer
                        onToggled: bar.host.app.hidePointer = checked
                    }
                    WindowMenuItem {
                        objectName: "boothSettingsMenuItem"
                        action: bar.boothSettingsAction
                    }
                    WindowMenuItem {
                        objectName: "eventMenuMenuItem"
                        text: qsTr("Event Menu…")
                        enabled: bar.host.shellModel !== null && bar.host.shellModel.dashboardEventId !== ""
                        onTriggered: bar.layers.openEventMenu()
                    }
                }
            }
        }
    }
    // The device's own screens, as sheets over the shell.
    Menu {
        id: deviceMenu
        objectName: "deviceMenu"
        title: qsTr("Device")
        DeferredMenuEntries {
            menu: deviceMenu
            entries: Component {
                Item {
                    WindowMenuItem {
                        objectName: "deviceAudioMenuItem"
                        text: qsTr("Audio…")
                        enabled: bar.layers.overShell
                        onTriggered: bar.layers.openDeviceSheet("audio")
                    }
                    WindowMenuItem {
                        objectName: "deviceLanguageMenuItem"
                        text: qsTr("Language…")
                        enabled: bar.layers.overShell
                        onTriggered: bar.layers.openDeviceSheet("language")
                    }
                    WindowMenuItem {
                        objectName: "deviceCameraTestMenuItem"
                        text: qsTr("Camera Test…")
                        enabled: bar.layers.overShell
                        onTriggered: bar.layers.openDeviceSheet("cameraTest")
                    }
                }
            }
        }
    }
    Menu {
        id: libraryMenu
        objectName: "libraryMenu"
        title: qsTr("Library")
        DeferredMenuEntries {
            menu: libraryMenu
            entries: Component {
                Item {
                    WindowMenuItem {
                        objectName: "templatesManagerMenuItem"
                        text: qsTr("Templates Manager…")
                        enabled: bar.layers.overShell
                        onTriggered: bar.layers.openTemplatesManager()
                    }
                    WindowMenuItem {
                        objectName: "contentHubMenuItem"
                        text: qsTr("Content Hub…")
                        enabled: bar.layers.overShell
                        onTriggered: bar.layers.openContentHub()
                    }
                }
            }
        }
    }
    // qmllint enable unqualified
}
