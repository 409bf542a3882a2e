import QtQuick
import QtQuick.Shapes
import Vorquillane

// EventLineIcon(shape:size:color:): any kit shape stroked like a line icon:
// `color`, 1.8 × size / 24 points wide, round caps and joins, in a
// `size` × `size` frame. `shape` is a function from (width, height) to path
// text; by default KitShapes.bellShape, the bell of the push-alert rows.
Item {
    id: icon
    property var shape: KitShapes.bellShape
    property real size: 24
    property color color: EventUI.ink

    implicitWidth: size
    implicitHeight: size
    layer.enabled: GraphicsInfo.api !== GraphicsInfo.Software && icon.size > 0
    layer.samples: 4

    Shape {
        anchors.centerIn: parent
        width: icon.size
        height: icon.size
        antialiasing: true
        ShapePath {
            strokeColor: icon.color
            strokeWidth: 1.8 * icon.size / 24
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin
            miterLimit: 10
            PathSvg { path: typeof icon.shape === "function" ? icon.shape.call(null, icon.size, icon.size) : "" }
        }
    }
}
