import QtQuick
import Vorquillane

// The one window: the root switch between splash, booth, shell and sign-in,
// the layers over them, and the menu bar.
Window {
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

    // The screens the Library, Account and Device menus open lie over the
    // settings editor, so they draw in the operator's own palette whatever
    // lies under them.
    DarkPaletteHold {
        active: layers.templatesManager || layers.contentHub || layers.deviceSheet !== "" || layers.accountMenu
    }

    // The signed-in shell's state while the shell shows, else null. Read by
    // name from the loaded screen: naming the shell's type here would compile
    // all of its files before the window's first frame.
    readonly property AppShellModel shellModel: root.item?.shellModel ?? null

    Shortcut {
        sequence: "Ctrl+Alt+K"
        context: Qt.ApplicationShortcut
        onActivated: window.app.touchKeyboard = !window.app.touchKeyboard
    }

    // The menu bar comes behind the first frame (the splash): it is compiled
    // on the engine's loader thread then, with the Controls it draws with,
    // which the window's first frame does without. It lies over the splash,
    // whose screen fills the window; every other screen starts below it.
    Loader {
        id: menuBar
        objectName: "windowMenuBar"
        width: parent.width
        z: 2
        asynchronous: true
        readonly property bool wanted: window.app.hasShownFirstFrame
        function load() {
            menuBar.setSource("qrc:/Vorquillane/WindowMenuBar.qml", { host: window, layers: layers })
        }
        onWantedChanged: if (menuBar.wanted) menuBar.load()
        Component.onCompleted: if (menuBar.wanted) menuBar.load()
    }

    // The root screen and the layers over it.
    Item {
        anchors.fill: parent
        anchors.topMargin: window.app.isShowingSplash ? 0 : menuBar.height

        // The layer's view is compiled when it first opens, not with the window.
        Loader {
            id: templatesManagerLayer
            objectName: "templatesManagerLayer"
            // Nothing under the layer takes its presses, clicks or wheel turns.
            InputShield {
                anchors.fill: parent
                z: -1
                visible: templatesManagerLayer.item !== null
            }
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
            // Nothing under the layer takes its presses, clicks or wheel turns.
            InputShield {
                anchors.fill: parent
                z: -1
                visible: contentHubLayer.item !== null
            }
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

        // Covers that lie over the whole window rather than over the screen
        // that presents them (MacFullWindowCover.coversWindow): above the
        // root screen and the sheets over it, below the Library's layers.
        Item {
            objectName: "windowCoverHost"
            anchors.fill: parent
            z: 0.5
        }

        // The overlay is compiled when it first opens, not with the window.
        Loader {
            id: boothSettingsLayer
            objectName: "boothSettingsLayer"
            // Nothing under the layer takes its presses, clicks or wheel turns.
            InputShield {
                anchors.fill: parent
                z: -1
                visible: boothSettingsLayer.item !== null
            }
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
    }

    Component.onCompleted: window.app.contentShown()
    Component.onDestruction: window.app.contentHidden()
}
