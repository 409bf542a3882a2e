import QtQuick
import QtQuick.Shapes
import Vorquillane

// The empty box of the design rows: "square.on.square" at 24 over `text`
// (brand 13 medium), both muted, centred 8 apart in a box 140 high inside
// a dashed outline (radius 16, 1 wide, 5 drawn and 4 open, "#CFCFCF").
Item {
    id: box
    property string text
    implicitHeight: 140

    Shape {
        anchors.fill: parent
        antialiasing: true
        ShapePath {
            strokeColor: SettingsForm.outline
            strokeWidth: 1
            fillColor: "transparent"
            strokeStyle: ShapePath.DashLine
            dashPattern: [5, 4]
            startX: 16
            startY: 0.5
            PathLine { x: box.width - 16; y: 0.5 }
            PathArc { x: box.width - 0.5; y: 16; radiusX: 15.5; radiusY: 15.5 }
            PathLine { x: box.width - 0.5; y: box.height - 16 }
            PathArc { x: box.width - 16; y: box.height - 0.5; radiusX: 15.5; radiusY: 15.5 }
            PathLine { x: 16; y: box.height - 0.5 }
            PathArc { x: 0.5; y: box.height - 16; radiusX: 15.5; radiusY: 15.5 }
            PathLine { x: 0.5; y: 16 }
            PathArc { x: 16; y: 0.5; radiusX: 15.5; radiusY: 15.5 }
        }
    }
    Column {
        anchors.centerIn: parent
        spacing: 8
        SymbolImage {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "square.on.square"
            size: 24
            color: EventUI.mute
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: box.text
            textFormat: Text.PlainText
            font: Fonts.brand(13, Font.Medium)
            color: EventUI.mute
        }
    }
}
