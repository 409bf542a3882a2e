import QtQuick
import QtQuick.Controls
import Vorquillane

// GestureHintOverlay(onConfirm:): the one-time hint about the operator
// corner, over the whole booth, until "Confirm and start" is pressed.
Rectangle {
    id: root
    signal confirm()

    color: Qt.rgba(0, 0, 0, 0.6)

    // The hint takes every tap that misses its button.
    MouseArea { anchors.fill: parent }

    Rectangle {
        objectName: "gestureHintCard"
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 520)
        height: column.implicitHeight + 56
        radius: 28
        color: Brand.surface
        border.color: Brand.border
        border.width: 1

        Column {
            id: column
            anchors.centerIn: parent
            width: parent.width - 56
            spacing: 12

            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: qsTr("Double-tap the top left corner")
                color: Brand.white
                font: Fonts.vorquilDisplay(26, Font.Bold)
            }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: qsTr("to view the Quick Gallery, open the Admin Menu or exit the event.")
                color: Brand.textSecondary
                font: Fonts.vorquil(17, Font.Medium)
            }
            Item { width: 1; height: 8 }
            Button {
                objectName: "gestureHintConfirm"
                anchors.horizontalCenter: parent.horizontalCenter
                text: qsTr("Confirm and start")
                onClicked: root.confirm()
            }
        }
    }
}
