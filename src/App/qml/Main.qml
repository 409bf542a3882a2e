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
        }
    }

    // The templates manager over the shell, until it is closed or the shell goes.
    property bool showsTemplatesManager: false
    Connections {
        target: window.app
        function onRootScreenChanged() { window.showsTemplatesManager = false }
    }
    // qmllint disable unqualified
    Loader {
        objectName: "templatesManagerLayer"
        anchors.fill: parent
        z: 1
        active: window.showsTemplatesManager && window.app.rootScreen === VorquillaneApp.Shell
        sourceComponent: TemplatesManagerView {
            store: window.app.eventStore
            onCloseRequested: window.showsTemplatesManager = false
        }
    }
    // qmllint enable unqualified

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

    // The screens' components read the window's application object; qmllint
    // cannot follow an id into a component that a Loader instantiates.
    // qmllint disable unqualified
    Component {
        id: splashScreen
        LaunchSplashView {
            finishAction: window.app.onFinished
        }
    }
    Component {
        id: boothScreen
        RootView {
            settings: window.app.boothSettings
            onExitRequested: ending => window.app.onExit(ending)
        }
    }
    Component {
        id: shellScreen
        AppShell {
            app: window.app
            initialEvent: window.app.lastExitedEventId
        }
    }
    Component {
        id: signInScreen
        LoginView {
            onSignedIn: window.app.onSignedIn()
        }
    }

    // qmllint enable unqualified

    Loader {
        id: root
        objectName: "rootContent"
        anchors.fill: parent
        sourceComponent: {
            switch (window.app.rootScreen) {
            case VorquillaneApp.Splash: return splashScreen
            case VorquillaneApp.Booth: return boothScreen
            case VorquillaneApp.Shell: return shellScreen
            default: return signInScreen
            }
        }
    }

    // qmllint disable unqualified
    Loader {
        objectName: "boothSettingsLayer"
        anchors.fill: parent
        active: window.showsBoothSettings && window.app.rootScreen === VorquillaneApp.Booth
        sourceComponent: InEventSettingsOverlay {
            readonly property BoothViewModel session: root.item ? root.item.viewModel : null
            settings: window.app.boothSettings
            camera: session ? session.camera : null
            isBoothOpen: session ? session.isBoothOpen : true
            onBoothOpenChangeRequested: open => { if (session) session.setBoothOpenManually(open) }
            onExitEvent: window.app.onExit(false)
            onDismiss: window.showsBoothSettings = false
        }
    }
    // qmllint enable unqualified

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

    // A print with no printer of its own asks the operator here, over any screen.
    PrintPanel {}

    Component.onCompleted: window.app.contentShown()
    Component.onDestruction: window.app.contentHidden()
}
