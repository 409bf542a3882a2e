import QtQuick
import QtQuick.Shapes
import Vorquillane

// One text of the welcome editor's canvas (the title or the subtitle),
// centred, with the dashed selection outline while it is selected: a rounded
// rectangle (radius 6) 8 points beyond the text on every side, stroked inside
// its edge in Brand.white, 2 points wide, 5 on and 4 off. A tap reports
// tapped().
Item {
    id: canvasText
    property alias text: label.text
    property alias font: label.font
    property alias color: label.color
    property bool selected: false
    signal tapped()

    implicitWidth: label.implicitWidth
    implicitHeight: label.implicitHeight

    Text {
        id: label
        anchors.fill: parent
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
    }

    Shape {
        objectName: "selectionOutline"
        visible: canvasText.selected
        x: -8
        y: -8
        width: canvasText.width + 16
        height: canvasText.height + 16
        ShapePath {
            strokeColor: Brand.white
            strokeWidth: 2
            fillColor: "transparent"
            strokeStyle: ShapePath.DashLine
            // In stroke widths: 5 points on, 4 off.
            dashPattern: [2.5, 2]
            dashOffset: 0
            capStyle: ShapePath.FlatCap
            joinStyle: ShapePath.MiterJoin
            miterLimit: 10
            PathSvg { path: KitShapes.roundedRectShape(canvasText.width + 16, canvasText.height + 16, 6, 1) }
        }
    }

    MouseArea {
        anchors.fill: parent
        onClicked: canvasText.tapped()
    }
}
