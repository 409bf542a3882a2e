import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vorquillane

// A confirmation over the whole screen: the title and "This can't be
// undone.", then "Cancel" and the destructive button. Clicking outside or
// "Cancel" emits dismissed(); the destructive button emits accepted().
Item {
    id: alert
    property string title
    property string confirmTitle: qsTr("Delete")
    signal accepted()
    signal dismissed()

    anchors.fill: parent
    z: 20

    Rectangle {
        anchors.fill: parent
        color: "black"
        opacity: 0.3
        InputShield {
            anchors.fill: parent
            onClicked: alert.dismissed()
        }
    }
    Rectangle {
        anchors.centerIn: parent
        width: 300
        height: alertColumn.implicitHeight + 40
        radius: 14
        color: "white"

        InputShield {
            anchors.fill: parent
        }
        ColumnLayout {
            id: alertColumn
            anchors.fill: parent
            anchors.margins: 20
            spacing: 10

            Text {
                objectName: "alertTitle"
                Layout.fillWidth: true
                text: alert.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Fonts.brand(15, Font.Bold)
                color: EventUI.ink
                horizontalAlignment: Text.AlignHCenter
            }
            Text {
                Layout.fillWidth: true
                text: qsTr("This can't be undone.")
                textFormat: Text.PlainText
                font: Fonts.brand(13, Font.Medium)
                color: EventUI.mute
                horizontalAlignment: Text.AlignHCenter
            }
            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: 6
                spacing: 10
                AbstractButton {
                    objectName: "alertCancel"
                    Layout.fillWidth: true
                    implicitHeight: 40
                    hoverEnabled: false
                    onClicked: alert.dismissed()
                    background: Rectangle {
                        radius: height / 2
                        color: EventUI.soft
                    }
                    contentItem: Text {
                        text: qsTr("Cancel")
                        textFormat: Text.PlainText
                        font: Fonts.brand(14, Font.DemiBold)
                        color: EventUI.ink
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                }
                AbstractButton {
                    objectName: "alertConfirm"
                    Layout.fillWidth: true
                    implicitHeight: 40
                    hoverEnabled: false
                    onClicked: alert.accepted()
                    background: Rectangle {
                        radius: height / 2
                        color: Vorquil.red
                    }
                    contentItem: Text {
                        text: alert.confirmTitle
                        textFormat: Text.PlainText
                        font: Fonts.brand(14, Font.Bold)
                        color: "white"
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                }
            }
        }
    }
}
