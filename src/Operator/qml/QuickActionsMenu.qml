import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vorquillane

// QuickActionsMenu(settings:isBoothOpen:onExitEvent:onDismiss:): the
// in-event menu over the whole booth, opening on its main page. The
// "Standby Screen" switch is on while the booth is closed; throwing it asks
// for the opposite of `isBoothOpen` through boothOpenChangeRequested().
// "Exit Event" leads through the settings passcode to "Pause or end this
// event?"; the choice comes out as exitEvent(ending). dismiss() asks the
// owner to close the menu.
Rectangle {
    id: root
    property BoothSettings settings: null
    property bool isBoothOpen: true
    signal boothOpenChangeRequested(bool open)
    signal exitEvent(bool ending)
    signal dismiss()

    color: Qt.rgba(0, 0, 0, 0.7)

    // Opens on the main page each time it is shown.
    onVisibleChanged: if (visible) { menuModel.showMain(); passcodeField.text = "" }

    QuickActionsMenuModel {
        id: menuModel
        settings: root.settings
    }

    // The touch keyboard shows its number pad while the passcode is asked for.
    NumericOnlyRequest {
        active: root.visible && passcodeField.visible
    }

    // A tap beside the panel closes the menu.
    MouseArea {
        anchors.fill: parent
        onClicked: root.dismiss()
    }

    Rectangle {
        objectName: "quickActionsPanel"
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 440)
        height: pages.implicitHeight + 48
        radius: 24
        color: Brand.surface
        border.color: Brand.border
        border.width: 1

        // Taps on the panel stay on it.
        MouseArea { anchors.fill: parent }

        ColumnLayout {
            id: pages
            anchors.fill: parent
            anchors.margins: 24
            spacing: 16

            Text {
                objectName: "quickActionsHeading"
                Layout.fillWidth: true
                text: menuModel.page === QuickActionsMenuModel.ExitChoice ? qsTr("Pause or end this event?")
                                                                          : qsTr("Quick Actions")
                color: Brand.white
                font: Fonts.vorquilDisplay(24, Font.Bold)
            }

            // The main page.
            RowLayout {
                visible: menuModel.page === QuickActionsMenuModel.Main
                Layout.fillWidth: true
                spacing: 12
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Text {
                        text: qsTr("Standby Screen")
                        color: Brand.white
                        font: Fonts.vorquil(17, Font.DemiBold)
                    }
                    Text {
                        Layout.fillWidth: true
                        visible: !root.isBoothOpen
                        wrapMode: Text.WordWrap
                        text: qsTr("Booth is closed - guests see the standby screen")
                        color: Brand.textSecondary
                        font: Fonts.vorquil(13, Font.Medium)
                    }
                }
                BrandToggle {
                    objectName: "standbySwitch"
                    isOn: !root.isBoothOpen
                    onToggled: root.boothOpenChangeRequested(!isOn)
                }
            }
            Button {
                objectName: "exitEventButton"
                visible: menuModel.page === QuickActionsMenuModel.Main
                Layout.fillWidth: true
                text: qsTr("Exit Event")
                onClicked: menuModel.chooseExit()
            }
            Button {
                objectName: "closeMenuButton"
                visible: menuModel.page === QuickActionsMenuModel.Main
                Layout.fillWidth: true
                flat: true
                text: qsTr("Close")
                onClicked: root.dismiss()
            }

            // The settings passcode.
            TextField {
                id: passcodeField
                objectName: "passcodeField"
                visible: menuModel.page === QuickActionsMenuModel.Passcode
                Layout.fillWidth: true
                echoMode: TextInput.Password
                inputMethodHints: Qt.ImhDigitsOnly | Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
                placeholderText: qsTr("Settings passcode")
                onAccepted: menuModel.submitPasscode(text)
            }
            Text {
                visible: menuModel.page === QuickActionsMenuModel.Passcode && menuModel.passcodeError !== ""
                text: menuModel.passcodeError
                textFormat: Text.PlainText
                color: Brand.white
                font: Fonts.vorquil(13, Font.DemiBold)
            }
            RowLayout {
                visible: menuModel.page === QuickActionsMenuModel.Passcode
                Layout.fillWidth: true
                spacing: 12
                Button {
                    Layout.fillWidth: true
                    flat: true
                    text: qsTr("Cancel")
                    onClicked: menuModel.showMain()
                }
                Button {
                    objectName: "passcodeSubmit"
                    Layout.fillWidth: true
                    text: qsTr("Continue")
                    onClicked: menuModel.submitPasscode(passcodeField.text)
                }
            }

            // Pause or end.
            Button {
                objectName: "pauseEventButton"
                visible: menuModel.page === QuickActionsMenuModel.ExitChoice
                Layout.fillWidth: true
                text: qsTr("Pause Event")
                onClicked: root.exitEvent(false)
            }
            Button {
                objectName: "endEventButton"
                visible: menuModel.page === QuickActionsMenuModel.ExitChoice
                Layout.fillWidth: true
                text: qsTr("End Event")
                onClicked: root.exitEvent(true)
            }
            Button {
                visible: menuModel.page === QuickActionsMenuModel.ExitChoice
                Layout.fillWidth: true
                flat: true
                text: qsTr("Cancel")
                onClicked: menuModel.showMain()
            }
        }
    }
}
