import QtQuick
import QtQuick.Controls
import Vorquillane

// The account menu's push-alert row: the bell, "Push alerts" over "On this
// device" and a switch, all bound to the device's push alerts; a click on the
// label flips the switch. The note (when there is one) goes under the row.
// The menu stays open.
Item {
    id: row
    objectName: "pushAlertsMenuRow"
    property PushAlerts push

    implicitWidth: 260
    implicitHeight: column.implicitHeight + 20

    Column {
        id: column
        x: 14
        y: 10
        width: row.width - 28
        spacing: 4

        Item {
            width: parent.width
            height: Math.max(labelRow.implicitHeight, toggle.implicitHeight)
            Row {
                id: labelRow
                anchors.verticalCenter: parent.verticalCenter
                spacing: 10
                SymbolImage {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "bell"
                    size: 14
                    width: 16
                    color: AppTheme.textSecondary
                }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 1
                    Text {
                        text: qsTr("Push alerts")
                        font: Fonts.brand(14, Font.Medium)
                        color: AppTheme.textPrimary
                    }
                    Text {
                        text: qsTr("On this device")
                        font: Fonts.brand(11, Font.Normal)
                        color: AppTheme.textSecondary
                    }
                }
            }
            MouseArea {
                objectName: "pushAlertsLabel"
                anchors.left: parent.left
                anchors.right: toggle.left
                anchors.rightMargin: 10
                height: parent.height
                onClicked: if (row.push) row.push.enabled = !row.push.enabled
            }
            Switch {
                id: toggle
                objectName: "pushAlertsSwitch"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                checked: row.push ? row.push.enabled : false
                onToggled: if (row.push) row.push.enabled = checked
            }
        }

        Text {
            objectName: "pushAlertsNote"
            width: parent.width
            visible: text.length > 0
            text: row.push ? row.push.note : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Fonts.brand(11, Font.Normal)
            color: AppTheme.textSecondary
        }
    }
}
