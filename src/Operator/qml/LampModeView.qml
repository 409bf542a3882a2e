import QtQuick
import Vorquillane

// Lamp mode: plain white with the hint "Tap anywhere to exit" at the top
// centre; one click anywhere, the hint included, asks to close.
Rectangle {
    id: lamp
    objectName: "lampModeView"
    signal dismiss()
    color: "white"

    Text {
        objectName: "lampModeHint"
        textFormat: Text.PlainText
        anchors.horizontalCenter: parent.horizontalCenter
        y: 24
        text: qsTr("Tap anywhere to exit")
        font: Fonts.materialM(13, Font.Medium)
        color: Qt.rgba(0, 0, 0, 0.35)
    }
    MouseArea {
        objectName: "lampModeArea"
        anchors.fill: parent
        onClicked: lamp.dismiss()
    }
}
