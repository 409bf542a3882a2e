pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Vorquillane

// "Devices": the account's devices as two columns of cards (online dot,
// name, "This device" badge, status line, "Remove Device"), the empty state
// or the spinner, the error banner, and the removal's confirmation. The list
// loads each time the screen is built; cards are made as they scroll in.
Column {
    id: screen
    objectName: "devicesScreen"
    spacing: 20

    // The screen's state; its own unless one is handed in.
    property DevicesModel model: null
    readonly property DevicesModel screenModel: model ? model : ownModel
    DevicesModel {
        id: ownModel
    }
    Component.onCompleted: screen.screenModel.load()

    // The grid's own height at most; beyond it the grid scrolls by itself.
    readonly property real gridLimit: 4000

    Text {
        text: qsTr("Devices")
        font: Fonts.materialM(22, Font.DemiBold)
        color: "black"
    }

    Column {
        width: screen.width
        spacing: 6
        AccountSectionHeader {
            text: qsTr("Assigned Devices")
        }
        Text {
            width: parent.width
            wrapMode: Text.Wrap
            text: qsTr("Signing in on iOS, macOS, Windows, or Android will automatically add that device to your account. Removing a device frees it up to be used with another one.")
            font: Fonts.materialM(13, Font.Normal)
            color: Qt.rgba(0, 0, 0, 0.6)
        }
    }

    Item {
        visible: screen.screenModel.loading
        width: screen.width
        height: 40 + 46
        BrandSpinner {
            objectName: "devicesSpinner"
            y: 40
            anchors.horizontalCenter: parent.horizontalCenter
            color: AppTheme.textSecondary
            size: 46
            lineWidth: 5
        }
    }

    GridView {
        id: grid
        objectName: "devicesGrid"
        visible: !screen.screenModel.loading && screen.screenModel.count > 0
        // Each cell carries its 16 of spacing on the trailing side, so the
        // grid reaches 16 past the column for two cells to fit.
        width: screen.width + 16
        readonly property int rows: Math.ceil(screen.screenModel.count / 2)
        height: Math.min(screen.gridLimit, rows * cellHeight)
        cellWidth: (screen.width + 16) / 2
        cellHeight: 118 + 16
        interactive: grid.contentHeight > grid.height
        clip: true
        reuseItems: true
        model: screen.screenModel.rows
        delegate: Item {
            id: cell
            required property int index
            required property string name
            required property bool isThisDevice
            required property bool online
            required property string statusText
            width: grid.cellWidth
            height: grid.cellHeight

            Rectangle {
                objectName: "deviceCard"
                width: cell.width - 16
                height: cell.height - 16
                radius: 12
                color: "transparent"
                border.width: 1
                border.color: KitColors.accountLine
                Column {
                    x: 14
                    y: 14
                    width: parent.width - 28
                    spacing: 10
                    Row {
                        spacing: 8
                        Rectangle {
                            objectName: "deviceStatusDot"
                            anchors.verticalCenter: parent.verticalCenter
                            width: 8
                            height: 8
                            radius: 4
                            color: cell.online ? AppTheme.success : Qt.rgba(0, 0, 0, 0.6 * 0.4)
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            width: Math.min(implicitWidth, cell.width - 16 - 28 - 16 - (badge.visible ? badge.width + 8 : 0))
                            elide: Text.ElideRight
                            text: cell.name
                            textFormat: Text.PlainText
                            font: Fonts.materialM(14, Font.DemiBold)
                            color: "black"
                        }
                        Rectangle {
                            id: badge
                            objectName: "thisDeviceBadge"
                            anchors.verticalCenter: parent.verticalCenter
                            visible: cell.isThisDevice
                            width: badgeText.implicitWidth + 12
                            height: badgeText.implicitHeight + 4
                            radius: height / 2
                            color: KitColors.accountSelection
                            Text {
                                id: badgeText
                                anchors.centerIn: parent
                                text: qsTr("This device")
                                font: Fonts.materialM(10, Font.DemiBold)
                                color: Qt.rgba(0, 0, 0, 0.6)
                            }
                        }
                    }
                    Text {
                        objectName: "deviceStatusText"
                        text: cell.statusText
                        textFormat: Text.PlainText
                        font: Fonts.materialM(11, Font.Normal)
                        color: Qt.rgba(0, 0, 0, 0.6)
                    }
                    AbstractButton {
                        objectName: "removeDeviceButton"
                        leftPadding: 14
                        rightPadding: 14
                        implicitWidth: implicitContentWidth + 28
                        implicitHeight: 34
                        onClicked: screen.screenModel.askRevoke(cell.index)
                        contentItem: Text {
                            text: qsTr("Remove Device")
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            font: Fonts.materialM(12, Font.DemiBold)
                            color: AppTheme.danger
                        }
                        background: Rectangle {
                            radius: 17
                            color: "transparent"
                            border.width: 1
                            border.color: AppTheme.danger
                        }
                    }
                }
            }
        }
    }

    Rectangle {
        objectName: "devicesEmpty"
        visible: !screen.screenModel.loading && screen.screenModel.count === 0
        width: screen.width
        implicitHeight: empty.implicitHeight + 120
        radius: 14
        color: "transparent"
        border.width: 1
        border.color: KitColors.accountLine
        Column {
            id: empty
            anchors.centerIn: parent
            spacing: 6
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: qsTr("No devices yet")
                font: Fonts.materialM(14, Font.Medium)
                color: "black"
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: qsTr("After you sign in on a device, it will appear here.")
                font: Fonts.materialM(13, Font.Normal)
                color: Qt.rgba(0, 0, 0, 0.6)
            }
        }
    }

    AccountBanner {
        objectName: "devicesError"
        width: screen.width
        visible: screen.screenModel.error.length > 0
        message: screen.screenModel.error
    }

    Dialog {
        id: confirm
        objectName: "removeDeviceConfirm"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: 320
        modal: true
        readonly property bool wanted: screen.screenModel.confirmingRevoke
        onWantedChanged: confirm.wanted ? confirm.open() : confirm.close()
        header: Label {
            padding: 12
            text: screen.screenModel.revokeTitle
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.bold: true
        }
        Label {
            width: parent.width
            wrapMode: Text.Wrap
            text: qsTr("It will need to sign in again to sync events.")
        }
        footer: Row {
            layoutDirection: Qt.RightToLeft
            spacing: 8
            padding: 12
            Button {
                objectName: "removeDeviceConfirmButton"
                text: qsTr("Remove")
                onClicked: screen.screenModel.confirmRevoke()
            }
            Button {
                objectName: "removeDeviceCancelButton"
                text: qsTr("Cancel")
                onClicked: screen.screenModel.cancelRevoke()
            }
        }
        onClosed: if (screen.screenModel.confirmingRevoke) screen.screenModel.cancelRevoke()
    }
}
