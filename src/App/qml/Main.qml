import QtQuick
import QtQuick.Controls
import Vorquillane

// The one window: the root switch between splash, booth, shell and sign-in,
// and the two menu toggles.
ApplicationWindow {
    id: window

    required property VorquillaneApp app

    width: 1200
    height: 800
    minimumWidth: 900
    minimumHeight: 640
    visible: true
    title: ""
    color: Brand.black

    // Which layer shows over the root screen; every layer closes when the
    // root screen changes.
    WindowLayers {
        id: layers
        objectName: "windowLayers"
        rootScreen: window.app.rootScreen
    }

    // Each menu's entries are made when it first opens (DeferredMenuEntries):
    // the window's first frame shows only the menus' titles. The entries read
    // the window by id; qmllint cannot follow an id into a component.
    // qmllint disable unqualified
    menuBar: MenuBar {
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
                            enabled: layers.overShell
                            onTriggered: layers.openAccountMenu()
                        }
                        WindowMenuItem {
                            objectName: "myAccountMenuItem"
                            text: qsTr("My Account…")
                            enabled: window.shellModel !== null
                            onTriggered: window.shellModel.openAccountArea(0)
                        }
                        WindowMenuItem {
                            objectName: "accountDevicesMenuItem"
                            text: qsTr("Devices…")
                            enabled: window.shellModel !== null
                            onTriggered: window.shellModel.openAccountArea(1)
                        }
                        WindowMenuItem {
                            objectName: "accountSecurityMenuItem"
                            text: qsTr("Security…")
                            enabled: window.shellModel !== null
                            onTriggered: window.shellModel.openAccountArea(2)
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
                            checked: window.app.touchKeyboard
                            onToggled: window.app.touchKeyboard = checked
                        }
                        MenuItem {
                            text: qsTr("Hide Mouse Pointer in Event")
                            checkable: true
                            checked: window.app.hidePointer
                            onToggled: window.app.hidePointer = checked
                        }
                        WindowMenuItem {
                            objectName: "boothSettingsMenuItem"
                            action: boothSettingsAction
                        }
                        WindowMenuItem {
                            objectName: "eventMenuMenuItem"
                            text: qsTr("Event Menu…")
                            enabled: window.shellModel !== null && window.shellModel.dashboardEventId !== ""
                            onTriggered: layers.openEventMenu()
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
                            enabled: layers.overShell
                            onTriggered: layers.openDeviceSheet("audio")
                        }
                        WindowMenuItem {
                            objectName: "deviceLanguageMenuItem"
                            text: qsTr("Language…")
                            enabled: layers.overShell
                            onTriggered: layers.openDeviceSheet("language")
                        }
                        WindowMenuItem {
                            objectName: "deviceCameraTestMenuItem"
                            text: qsTr("Camera Test…")
                            enabled: layers.overShell
                            onTriggered: layers.openDeviceSheet("cameraTest")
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
                            enabled: layers.overShell
                            onTriggered: layers.openTemplatesManager()
                        }
                        WindowMenuItem {
                            objectName: "contentHubMenuItem"
                            text: qsTr("Content Hub…")
                            enabled: layers.overShell
                            onTriggered: layers.openContentHub()
                        }
                    }
                }
            }
        }
    }

    // qmllint enable unqualified

    // The signed-in shell's state while the shell shows, else null. Read by
    // name from the loaded screen: naming the shell's type here would compile
    // all of its files before the window's first frame.
    readonly property AppShellModel shellModel: root.item?.shellModel ?? null

    // The layer's view is compiled when it first opens, not with the window.
    Loader {
        id: templatesManagerLayer
        objectName: "templatesManagerLayer"
        anchors.fill: parent
        z: 1
        readonly property bool shown: layers.templatesManager
        onShownChanged: {
            if (templatesManagerLayer.shown) templatesManagerLayer.setSource("qrc:/Vorquillane/TemplatesManagerView.qml", { store: window.app.eventStore })
            else templatesManagerLayer.source = ""
        }
        Connections {
            target: templatesManagerLayer.item
            ignoreUnknownSignals: true
            function onCloseRequested() { layers.close() }
        }
    }

    // The content hub over the shell, until it is closed or the shell goes.
    Loader {
        id: contentHubLayer
        objectName: "contentHubLayer"
        anchors.fill: parent
        z: 1
        readonly property bool shown: layers.contentHub
        onShownChanged: {
            if (contentHubLayer.shown) contentHubLayer.setSource("qrc:/Vorquillane/ContentAreaView.qml", { store: window.app.contentStore })
            else contentHubLayer.source = ""
        }
        Connections {
            target: contentHubLayer.item
            ignoreUnknownSignals: true
            function onCloseRequested() { layers.close() }
        }
    }

    // The in-event settings overlay over the running booth, asked for the
    // passcode each time it opens; it goes when the booth goes.
    Action {
        id: boothSettingsAction
        text: qsTr("Booth Settings…")
        shortcut: "Ctrl+,"
        enabled: layers.overBooth
        onTriggered: layers.openBoothSettings()
    }

    Shortcut {
        sequence: "Ctrl+Alt+K"
        context: Qt.ApplicationShortcut
        onActivated: window.app.touchKeyboard = !window.app.touchKeyboard
    }

    // Each screen is its own file, loaded when it comes with the application
    // object handed in: the window's first frame waits for the splash alone.
    Loader {
        id: root
        objectName: "rootContent"
        anchors.fill: parent

        function showScreen() {
            const screen = window.app.rootScreenSource
            if (String(root.source) !== String(screen)) root.setSource(screen, { app: window.app })
        }
        Component.onCompleted: root.showScreen()
        Connections {
            target: window.app
            function onRootScreenChanged() { root.showScreen() }
        }
    }

    // The overlay is compiled when it first opens, not with the window.
    Loader {
        id: boothSettingsLayer
        objectName: "boothSettingsLayer"
        anchors.fill: parent
        readonly property bool shown: layers.boothSettings
        onShownChanged: {
            if (boothSettingsLayer.shown)
                boothSettingsLayer.setSource("qrc:/Vorquillane/BoothSettingsLayer.qml",
                                             { app: window.app, booth: root.item })
            else
                boothSettingsLayer.source = ""
        }
        Connections {
            target: boothSettingsLayer.item
            ignoreUnknownSignals: true
            function onDismiss() { layers.close() }
        }
    }

    // The hosts below are made when their layer first opens, not with the
    // window (KeptLoader). Their components read the window by id, which the
    // linter cannot follow.
    // qmllint disable unqualified

    // The sheets of the Device menu; they close when the shell goes.
    KeptLoader {
        anchors.fill: parent
        wanted: layers.deviceSheet !== ""
        sourceComponent: Component {
            DeviceSheetHost {
                sheet: layers.deviceSheet
                onClosed: layers.close()
            }
        }
    }

    // The account menu over the shell; it closes when the shell goes.
    KeptLoader {
        anchors.fill: parent
        wanted: layers.accountMenu
        sourceComponent: Component {
            AccountMenuHost {
                open: layers.accountMenu
                onClosed: layers.close()
            }
        }
    }

    // The event menu of the dashboard's event, over the shell; it closes when the shell goes.
    KeptLoader {
        anchors.fill: parent
        wanted: layers.eventMenu
        sourceComponent: Component {
            EventMenuHost {
                app: window.app
                store: window.app.eventStore
                shellModel: window.shellModel
                eventId: window.shellModel ? window.shellModel.dashboardEventId : ""
                open: layers.eventMenu
                onClosed: layers.close()
            }
        }
    }

    // qmllint enable unqualified

    // A print with no printer of its own asks the operator here, over any
    // screen; the panel is compiled when it first shows.
    Loader {
        anchors.fill: parent
        active: PrintPanelModel.isPresented
        source: "qrc:/Vorquillane/PrintPanel.qml"
    }

    Component.onCompleted: window.app.contentShown()
    Component.onDestruction: window.app.contentHidden()
}
