import QtQuick
import Vorquillane

// The event menu of one stored event as a sheet over the window, on a
// dimmed backdrop: the menu, or the chosen category's screen in its place
// until that screen is done (the menu is then built again from the store),
// and the launch flow over the whole window after "Launch Event". A click on
// the backdrop or Escape closes the sheet through closed(); the flow's start
// hands the event to the shell's start. Each screen's file is compiled when
// it first shows.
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
        // Each change of screen comes from a press on the screen shown, which
        // therefore goes once that press has been handled.
        onScreenChanged: if (host.open) screenLoad.restart()
        onIsShowingLaunchFlowChanged: hostModel.isShowingLaunchFlow
            ? flowLayer.setSource("qrc:/Vorquillane/LaunchEventFlowView.qml", { model: hostModel.launchFlow, app: host.app })
            : flowUnload.restart()
    }
    onOpenChanged: hostModel.setHostOpen(host.open)
    // A host made already open (its first opening) opens as any later one.
    Component.onCompleted: if (host.open) hostModel.setHostOpen(true)

    Timer {
        id: screenLoad
        interval: 0
        onTriggered: if (host.open) screenLayer.setSource(hostModel.screenSource, hostModel.screenProperties)
    }
    // Closed: the screen goes a turn later, since the close may come from a
    // handler of the screen itself.
    Timer {
        interval: 0
        running: !host.open && screenLayer.status !== Loader.Null
        onTriggered: screenLayer.source = ""
    }
    Timer {
        id: flowUnload
        interval: 0
        onTriggered: if (!hostModel.isShowingLaunchFlow) flowLayer.source = ""
    }
    Shortcut {
        sequence: "Escape"
        enabled: host.open && !hostModel.isShowingLaunchFlow
        onActivated: hostModel.close()
    }

    Rectangle {
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.45)
        InputShield {
            objectName: "eventMenuBackdrop"
            anchors.fill: parent
            onClicked: hostModel.close()
        }
    }

    Item {
        objectName: "eventMenuSheet"
        anchors.fill: parent
        anchors.margins: 20
        // The sheet hangs from the window's top edge, over the shell's header.
        anchors.topMargin: 0
        clip: true
        // Keeps the backdrop's click from the sheet.
        InputShield {
            anchors.fill: parent
        }
        Loader {
            id: screenLayer
            objectName: "eventMenuScreenLayer"
            anchors.fill: parent
        }
        // The screens' done: the capture, print and sharing settings and the placeholder.
        Connections {
            target: screenLayer.item
            ignoreUnknownSignals: true
            function onDone() { hostModel.closeScreen() }
        }
    }

    Loader {
        id: flowLayer
        objectName: "eventMenuLaunchFlow"
        anchors.fill: parent
        z: 5
    }
}
