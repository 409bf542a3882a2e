// The gallery and the prompt are loaded components that reach the menu's
// ids: Qt 6.4 cannot run them as bound components, so that lint is off.
// qmllint disable unqualified
import QtQuick
import QtQuick.Layouts
import Vorquillane

// QuickActionsMenu(settings:isBoothOpen:onExitEvent:onDismiss:): the
// operator's menu over the running booth. Black over the whole window, the
// pad backdrop over it on every route but the gallery, and the route's
// screen: the menu (Quick Gallery, the standby switch, Exit Event), the
// quick gallery, the settings passcode prompt titled "Exit Event", and the
// choice between pausing and ending. The standby switch is on while the
// booth is closed and asks for the opposite through
// boothOpenChangeRequested(); exitEvent(ending) and dismiss() go to the
// owner, which hides the menu. QuickActionsMenuModel holds the routes.
Rectangle {
    id: root
    objectName: "quickActionsMenuRoot"
    property BoothSettings settings: null
    property bool isBoothOpen: true
    property alias model: menuModel
    signal boothOpenChangeRequested(bool open)
    signal exitEvent(bool ending)
    signal dismiss()

    color: Brand.black

    // The owner shows the menu anew each time: it opens on its first screen.
    onVisibleChanged: if (visible) menuModel.reset()

    QuickActionsMenuModel {
        id: menuModel
        onDismissRequested: root.dismiss()
        onExitEventRequested: ending => root.exitEvent(ending)
    }

    PadSubBackdrop {
        objectName: "quickActionsBackdrop"
        anchors.fill: parent
        visible: menuModel.showsBackdrop
    }
    // Presses stay on the menu.
    MouseArea {
        anchors.fill: parent
    }

    // The menu screen.
    ColumnLayout {
        objectName: "quickActionsMenuScreen"
        visible: menuModel.showsMenu
        anchors.centerIn: parent
        width: menuModel.columnWidth
        spacing: 0

        PadHead {
            objectName: "quickActionsHeading"
            Layout.fillWidth: true
            title: "Quick Actions"
            subtitle: "Choose what to do without leaving the live event."
            size: 46
            alignment: Qt.AlignHCenter
        }
        Item { implicitHeight: 40 }
        QuickActionsPadRow {
            objectName: "quickGalleryRow"
            Layout.fillWidth: true
            rowHeight: menuModel.rowHeight
            badgeSize: menuModel.badgeSize
            icon: "image"
            title: "Quick Gallery"
            subtitle: "Browse every photo from this event"
            onTapped: menuModel.openQuickGallery()
        }
        Item { implicitHeight: 14 }
        QuickActionsPadRow {
            objectName: "standbyRow"
            switchName: "standbySwitch"
            Layout.fillWidth: true
            rowHeight: menuModel.rowHeight
            badgeSize: menuModel.badgeSize
            icon: "pause"
            title: "Standby Screen"
            subtitle: menuModel.standbySubtitle(root.isBoothOpen)
            hasToggle: true
            isOn: !root.isBoothOpen
            onToggled: on => root.boothOpenChangeRequested(!on)
        }
        Item { implicitHeight: 14 }
        QuickActionsPadRow {
            objectName: "exitEventButton"
            Layout.fillWidth: true
            rowHeight: menuModel.rowHeight
            badgeSize: menuModel.badgeSize
            icon: "exit"
            title: "Exit Event"
            subtitle: "End this session and return to Events"
            danger: true
            onTapped: menuModel.chooseExit()
        }
        Item { implicitHeight: 22 }
        QuickActionsCancel {
            objectName: "closeMenuButton"
            Layout.fillWidth: true
            onTapped: menuModel.cancel()
        }
    }

    // The exit choice.
    ColumnLayout {
        objectName: "exitChoiceScreen"
        visible: menuModel.showsExitChoice
        anchors.centerIn: parent
        width: menuModel.columnWidth
        spacing: 0

        PadHead {
            objectName: "quickActionsHeading"
            Layout.fillWidth: true
            title: "Pause or end this event?"
            subtitle: "Pause if you will come back later today. End once the event is truly finished."
            size: 42
            alignment: Qt.AlignHCenter
        }
        Item { implicitHeight: 40 }
        QuickActionsPadRow {
            objectName: "pauseEventButton"
            Layout.fillWidth: true
            rowHeight: menuModel.rowHeight
            badgeSize: menuModel.badgeSize
            icon: "pause"
            title: "Pause Event"
            subtitle: "Step away - resume this event later"
            onTapped: menuModel.chooseExitEvent(false)
        }
        Item { implicitHeight: 14 }
        QuickActionsPadRow {
            objectName: "endEventButton"
            Layout.fillWidth: true
            rowHeight: menuModel.rowHeight
            badgeSize: menuModel.badgeSize
            icon: "check"
            title: "End Event"
            subtitle: "This event is finished for today"
            danger: true
            onTapped: menuModel.chooseExitEvent(true)
        }
        Item { implicitHeight: 22 }
        QuickActionsCancel {
            objectName: "exitChoiceCancel"
            Layout.fillWidth: true
            onTapped: menuModel.cancel()
        }
    }

    // The settings passcode, asked afresh each time the exit is chosen.
    Loader {
        objectName: "exitPasscodeLayer"
        anchors.fill: parent
        active: menuModel.showsPasscode
        sourceComponent: PasscodePromptView {
            settings: root.settings
            title: "Exit Event"
            onUnlock: menuModel.passcodeUnlocked()
            onCancel: menuModel.cancel()
        }
    }

    // The event's gallery on plain black.
    Loader {
        objectName: "quickGalleryLayer"
        anchors.fill: parent
        active: menuModel.showsQuickGallery
        sourceComponent: DeviceGalleryView {
            settings: root.settings
            stationMode: false
            onClose: menuModel.closeGallery()
        }
    }
}
