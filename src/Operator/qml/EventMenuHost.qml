pragma ComponentBehavior: Bound

import QtQuick
import Vorquillane

// The event menu of one stored event as a sheet over the window, on a
// dimmed backdrop: the menu, or the chosen category's screen in its place
// until that screen is done (the menu is then built again from the store),
// and the launch flow over the whole window after "Launch Event". A click on
// the backdrop or Escape closes the sheet through closed(); the flow's start
// hands the event to the shell's start.
Item {
    id: host
    objectName: "eventMenuHost"
    property QtObject app
    property EventStore store
    property AppShellModel shellModel
    property string eventId
    property bool open: false
    readonly property EventMenuHostModel model: hostModel
    signal closed()

    visible: host.open

    EventMenuHostModel {
        id: hostModel
        store: host.store
        eventID: host.eventId
        shellModel: host.shellModel
        onDismissRequested: host.closed()
        onLaunchRequested: host.closed()
    }
    onOpenChanged: if (!host.open) hostModel.closeScreen()

    Shortcut {
        sequence: "Escape"
        enabled: host.open && !hostModel.isShowingLaunchFlow
        onActivated: hostModel.close()
    }

    Rectangle {
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.45)
        MouseArea {
            objectName: "eventMenuBackdrop"
            anchors.fill: parent
            onClicked: hostModel.close()
        }
    }

    Item {
        id: sheet
        objectName: "eventMenuSheet"
        anchors.fill: parent
        anchors.margins: 20
        clip: true
        // Keeps the backdrop's click from the sheet.
        MouseArea {
            anchors.fill: parent
        }

        Loader {
            objectName: "eventMenuLayer"
            anchors.fill: parent
            active: host.open && hostModel.screen === "menu"
            sourceComponent: EventMenuView {
                // Built afresh each time the menu shows, from the record as stored then.
                model: EventMenuViewModel {
                    store: host.store
                    eventID: host.eventId
                    onCategorySelected: section => hostModel.selectCategory(section)
                    onLaunchRequested: hostModel.launch()
                }
            }
        }
        Loader {
            objectName: "eventMenuScreenLayer"
            anchors.fill: parent
            active: host.open && hostModel.screen !== "menu"
            sourceComponent: hostModel.screen === "welcomeScreen" ? welcomeScreen
                           : hostModel.screen === "captureMode" ? captureMode
                           : hostModel.screen === "printSetup" ? printSetup
                           : hostModel.screen === "sharingSettings" ? sharingSettings : placeholder
        }
    }

    Component {
        id: welcomeScreen
        WelcomeScreenEditorView {
            model: hostModel.welcomeEditor
        }
    }
    Component {
        id: captureMode
        CaptureSettingsView {
            store: host.store
            eventID: host.eventId
            onDone: hostModel.closeScreen()
        }
    }
    Component {
        id: printSetup
        PrintSettingsView {
            store: host.store
            eventID: host.eventId
            onDone: hostModel.closeScreen()
        }
    }
    Component {
        id: sharingSettings
        SharingSettingsView {
            store: host.store
            eventID: host.eventId
            onDone: hostModel.closeScreen()
        }
    }
    Component {
        id: placeholder
        PlaceholderSettingsView {
            section: hostModel.section
            onDone: hostModel.closeScreen()
        }
    }

    Loader {
        objectName: "eventMenuLaunchFlow"
        anchors.fill: parent
        z: 5
        active: host.open && hostModel.isShowingLaunchFlow
        sourceComponent: LaunchEventFlowView {
            app: host.app
            model: LaunchEventFlowViewModel {
                store: host.store
                eventID: host.eventId
            }
            onStarted: hostModel.startFromLaunchFlow()
            onDismissed: hostModel.closeLaunchFlow()
        }
    }
}
