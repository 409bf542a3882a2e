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

    menuBar: MenuBar {
        Menu {
            title: qsTr("Account")
            MenuItem {
                objectName: "accountMenuMenuItem"
                text: qsTr("Account Menu…")
                enabled: window.app.rootScreen === VorquillaneApp.Shell
                onTriggered: accountMenu.open = true
            }
            MenuItem {
                objectName: "myAccountMenuItem"
                text: qsTr("My Account…")
                enabled: window.app.rootScreen === VorquillaneApp.Shell
                onTriggered: window.openAccountArea(0)
            }
            MenuItem {
                objectName: "accountDevicesMenuItem"
                text: qsTr("Devices…")
                enabled: window.app.rootScreen === VorquillaneApp.Shell
                onTriggered: window.openAccountArea(1)
            }
            MenuItem {
                objectName: "accountSecurityMenuItem"
                text: qsTr("Security…")
                enabled: window.app.rootScreen === VorquillaneApp.Shell
                onTriggered: window.openAccountArea(2)
            }
        }
        Menu {
            title: qsTr("View")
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
            MenuItem {
                objectName: "boothSettingsMenuItem"
                action: boothSettingsAction
            }
            MenuItem {
                objectName: "eventMenuMenuItem"
                text: qsTr("Event Menu…")
                enabled: eventMenu.shell !== null && eventMenu.shell.shellModel.dashboardEventId !== ""
                onTriggered: eventMenu.open = true
            }
        }
        // The device's own screens, as sheets over the shell.
        Menu {
            title: qsTr("Device")
            MenuItem {
                objectName: "deviceAudioMenuItem"
                text: qsTr("Audio…")
                enabled: window.app.rootScreen === VorquillaneApp.Shell
                onTriggered: deviceSheets.sheet = "audio"
            }
            MenuItem {
                objectName: "deviceLanguageMenuItem"
                text: qsTr("Language…")
                enabled: window.app.rootScreen === VorquillaneApp.Shell
                onTriggered: deviceSheets.sheet = "language"
            }
            MenuItem {
                objectName: "deviceCameraTestMenuItem"
                text: qsTr("Camera Test…")
                enabled: window.app.rootScreen === VorquillaneApp.Shell
                onTriggered: deviceSheets.sheet = "cameraTest"
            }
        }
        Menu {
            title: qsTr("Library")
            MenuItem {
                objectName: "templatesManagerMenuItem"
                text: qsTr("Templates Manager…")
                enabled: window.app.rootScreen === VorquillaneApp.Shell
                onTriggered: window.showsTemplatesManager = true
            }
            MenuItem {
                objectName: "contentHubMenuItem"
                text: qsTr("Content Hub…")
                enabled: window.app.rootScreen === VorquillaneApp.Shell
                onTriggered: window.showsContentHub = true
            }
        }
    }

    // The Account menu's native pages, in the signed-in shell (an
    // AccountDestination: 0 profile, 1 devices, 2 security).
    readonly property var rootScreenItem: root.item
    function openAccountArea(destination: int) {
        if (window.rootScreenItem && window.rootScreenItem.shellModel)
            window.rootScreenItem.shellModel.openAccountArea(destination)
    }

    // The templates manager over the shell, until it is closed or the shell goes.
    property bool showsTemplatesManager: false
    Connections {
        target: window.app
        function onRootScreenChanged() { window.showsTemplatesManager = false }
    }
    // The layer's view is compiled when it first opens, not with the window.
    Loader {
        id: templatesManagerLayer
        objectName: "templatesManagerLayer"
        anchors.fill: parent
        z: 1
        readonly property bool shown: window.showsTemplatesManager && window.app.rootScreen === VorquillaneApp.Shell
        onShownChanged: {
            if (templatesManagerLayer.shown)
                templatesManagerLayer.setSource("qrc:/Vorquillane/TemplatesManagerView.qml", { store: window.app.eventStore })
            else
                templatesManagerLayer.source = ""
        }
        Connections {
            target: templatesManagerLayer.item
            ignoreUnknownSignals: true
            function onCloseRequested() { window.showsTemplatesManager = false }
        }
    }

    // The content hub over the shell, until it is closed or the shell goes.
    property bool showsContentHub: false
    Connections {
        target: window.app
        function onRootScreenChanged() { window.showsContentHub = false }
    }
    Loader {
        id: contentHubLayer
        objectName: "contentHubLayer"
        anchors.fill: parent
        z: 1
        readonly property bool shown: window.showsContentHub && window.app.rootScreen === VorquillaneApp.Shell
        onShownChanged: {
            if (contentHubLayer.shown)
                contentHubLayer.setSource("qrc:/Vorquillane/ContentAreaView.qml", { store: window.app.contentStore })
            else
                contentHubLayer.source = ""
        }
        Connections {
            target: contentHubLayer.item
            ignoreUnknownSignals: true
            function onCloseRequested() { window.showsContentHub = false }
        }
    }

    // The in-event settings overlay over the running booth, asked for the
    // passcode each time it opens; it goes when the booth goes.
    property bool showsBoothSettings: false
    Action {
        id: boothSettingsAction
        text: qsTr("Booth Settings…")
        shortcut: "Ctrl+,"
        enabled: window.app.rootScreen === VorquillaneApp.Booth
        onTriggered: window.showsBoothSettings = true
    }
    Connections {
        target: window.app
        function onRootScreenChanged() { window.showsBoothSettings = false }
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
        readonly property bool shown: window.showsBoothSettings && window.app.rootScreen === VorquillaneApp.Booth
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
            function onDismiss() { window.showsBoothSettings = false }
        }
    }

    // The sheets of the Device menu; they close when the shell goes.
    DeviceSheetHost {
        id: deviceSheets
        anchors.fill: parent
        onClosed: deviceSheets.sheet = ""
    }
    Connections {
        target: window.app
        function onRootScreenChanged() { deviceSheets.sheet = "" }
    }

    // The account menu over the shell; it closes when the shell goes.
    AccountMenuHost {
        id: accountMenu
        anchors.fill: parent
        onClosed: accountMenu.open = false
    }
    Connections {
        target: window.app
        function onRootScreenChanged() { accountMenu.open = false }
    }

    // The event menu of the dashboard's event, over the shell; it closes when the shell goes.
    EventMenuHost {
        id: eventMenu
        readonly property AppShell shell: root.item as AppShell
        anchors.fill: parent
        app: window.app
        store: window.app.eventStore
        shellModel: eventMenu.shell ? eventMenu.shell.shellModel : null
        eventId: eventMenu.shell ? eventMenu.shell.shellModel.dashboardEventId : ""
        onClosed: eventMenu.open = false
    }
    Connections {
        target: window.app
        function onRootScreenChanged() { eventMenu.open = false }
    }

    // A print with no printer of its own asks the operator here, over any screen.
    PrintPanel {}

    Component.onCompleted: window.app.contentShown()
    Component.onDestruction: window.app.contentHidden()
}
