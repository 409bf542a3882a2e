import QtQuick
import Vorquillane

// Stands in for a stage overlay whose own view is not in the booth yet: its
// name, small, at the top of the stage, over the live picture. An overlay
// that is dismissed by a tap anywhere (`dismissible`) says so with dismiss().
Item {
    id: root
    property string name
    property bool dismissible: false
    signal dismiss()

    MouseArea {
        objectName: "stageOverlayDismissArea"
        anchors.fill: parent
        enabled: root.dismissible
        onClicked: root.dismiss()
    }

    Rectangle {
        objectName: "stageOverlayPlaceholderLabel"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 40
        width: label.implicitWidth + 32
        height: label.implicitHeight + 16
        radius: height / 2
        color: Brand.surfaceElevated
        border.color: Brand.border
        border.width: 1

        Text {
            id: label
            anchors.centerIn: parent
            text: root.name
            textFormat: Text.PlainText
            color: Brand.textSecondary
            font: Fonts.vorquil(15, Font.Medium)
        }
    }
}
