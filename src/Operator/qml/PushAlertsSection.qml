import QtQuick
import QtQuick.Controls
import Vorquillane

// The profile screen's "Alerts" block: the switch of this device's push
// alerts (it acts at once, apart from the screen's save) and, while there is
// one, the note under it.
Column {
    id: section
    objectName: "pushAlertsSection"
    property PushAlerts push
    spacing: 12

    Text {
        text: qsTr("Alerts")
        font: Fonts.materialM(15, Font.DemiBold)
        color: "black"
    }

    Row {
        spacing: 10
        Column {
            anchors.verticalCenter: parent.verticalCenter
            width: section.width - toggle.width - 10
            spacing: 2
            Text {
                text: qsTr("Push alerts on this device")
                font: Fonts.materialM(14, Font.DemiBold)
                color: "black"
            }
            Text {
                width: parent.width
                wrapMode: Text.Wrap
                text: qsTr("Off by default, because a booth screen can face guests. Turn on only if this device is yours alone.")
                font: Fonts.materialM(12, Font.Normal)
                color: Qt.rgba(0, 0, 0, 0.6)
            }
        }
        Switch {
            id: toggle
            objectName: "pushAlertsSectionSwitch"
            anchors.verticalCenter: parent.verticalCenter
            checked: section.push ? section.push.enabled : false
            onToggled: if (section.push) section.push.enabled = toggle.checked
            palette.highlight: "black"
        }
    }

    Text {
        objectName: "pushAlertsSectionNote"
        width: section.width
        visible: text.length > 0
        text: section.push ? section.push.note : ""
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Fonts.materialM(12, Font.Normal)
        color: Qt.rgba(0, 0, 0, 0.6)
    }
}
