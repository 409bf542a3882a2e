import QtQuick
import QtQuick.Controls
import Vorquillane

// A round button on a design row's card: `symbol` at 13 in ink, centred in
// a 30 × 30 white circle with a faint shadow (black 15 %, 1 down), and
// `tooltip` while the pointer rests on it.
Item {
    id: button
    property string symbol
    property string tooltip
    signal clicked()
    implicitWidth: 30
    implicitHeight: 30

    Rectangle {
        y: 1
        width: 30
        height: 30
        radius: 15
        color: Qt.rgba(0, 0, 0, 0.15)
    }
    Rectangle {
        width: 30
        height: 30
        radius: 15
        color: "white"
        SymbolImage {
            anchors.centerIn: parent
            name: button.symbol
            size: 13
            color: EventUI.ink
        }
    }
    HoverHandler {
        id: hover
    }
    ToolTip {
        id: tip
        visible: hover.hovered && button.tooltip.length > 0
        delay: 500
        contentItem: Text {
            text: button.tooltip
            textFormat: Text.PlainText
            font: Fonts.brand(12, Font.Medium)
            color: "white"
        }
    }
    MouseArea {
        anchors.fill: parent
        onClicked: button.clicked()
    }
}
