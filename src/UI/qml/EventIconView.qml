import QtQuick
import QtQuick.Shapes
import Vorquillane

// A named line icon of the UI kit, stroked at `weight` grid units in a
// `size` x `size` frame.
Item {
    id: icon
    property string name
    property real size: 24
    property color color: EventUI.ink
    property real weight: 2

    implicitWidth: size
    implicitHeight: size

    Shape {
        width: 24
        height: 24
        anchors.centerIn: parent
        scale: icon.size / 24
        ShapePath {
            strokeColor: icon.color
            strokeWidth: icon.weight
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin
            miterLimit: 10
            PathSvg { path: EventIcon.pathData(icon.name) }
        }
    }
}
