import QtQuick
import QtQuick.Controls
import QtQuick.Shapes
import Vorquillane

// The add tile of the content hub's grids: "plus.circle" at 22 over the
// title (brand 12 semibold) 8 apart, both secondary, inside a dashed
// outline (radius 16, 2 wide, 6 drawn and 6 open) in the border colour,
// drawn inside the tile's 148-point height.
AbstractButton {
    id: tile
    property string title

    implicitHeight: 148
    hoverEnabled: false
    Accessible.name: tile.title
    background: Shape {
        antialiasing: true
        ShapePath {
            strokeColor: AppTheme.border
            strokeWidth: 2
            fillColor: "transparent"
            strokeStyle: ShapePath.DashLine
            // In units of the stroke width: 6 points drawn, 6 open.
            dashPattern: [3, 3]
            // A rounded rectangle inset by half the line, so the line lies inside.
            startX: 16
            startY: 1
            PathLine { x: tile.width - 16; y: 1 }
            PathArc { x: tile.width - 1; y: 16; radiusX: 15; radiusY: 15 }
            PathLine { x: tile.width - 1; y: tile.height - 16 }
            PathArc { x: tile.width - 16; y: tile.height - 1; radiusX: 15; radiusY: 15 }
            PathLine { x: 16; y: tile.height - 1 }
            PathArc { x: 1; y: tile.height - 16; radiusX: 15; radiusY: 15 }
            PathLine { x: 1; y: 16 }
            PathArc { x: 16; y: 1; radiusX: 15; radiusY: 15 }
        }
    }
    contentItem: Item {
        Column {
            anchors.centerIn: parent
            spacing: 8
            SymbolImage {
                anchors.horizontalCenter: parent.horizontalCenter
                name: "plus.circle"
                size: 22
                color: AppTheme.textSecondary
            }
            Text {
                textFormat: Text.PlainText
                anchors.horizontalCenter: parent.horizontalCenter
                text: tile.title
                font: Fonts.brand(12, Font.DemiBold)
                color: AppTheme.textSecondary
            }
        }
    }
}
