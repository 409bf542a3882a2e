import QtQuick
import Vorquillane

// A printer's state as a capsule, 26 high, padded 12 across, 11.5 bold:
// white on ink when `good`, else red text in a red outline.
Rectangle {
    id: pill
    property string text
    property bool good: true
    implicitWidth: pillLabel.implicitWidth + 24
    implicitHeight: 26
    width: implicitWidth
    height: implicitHeight
    radius: height / 2
    color: pill.good ? EventUI.ink : "transparent"
    border.width: 1
    border.color: pill.good ? EventUI.ink : Vorquil.red
    Text {
        id: pillLabel
        anchors.centerIn: parent
        text: pill.text
        textFormat: Text.PlainText
        font: Fonts.brand(11.5, Font.Bold)
        color: pill.good ? "white" : Vorquil.red
    }
}
