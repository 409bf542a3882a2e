import QtQuick
import QtQuick.Shapes
import Vorquillane

// SolarStrokeIcon(d:color:lineWidth:): one path stroked in `color` at
// `lineWidth` points (not scaled with the frame), round caps and joins. It
// has no frame of its own: the caller's size decides, and a non-square size
// stretches the drawing. The whole item is its tap area.
Item {
    id: icon
    property string d
    property color color: "white"
    property real lineWidth: 1.5

    implicitWidth: 24
    implicitHeight: 24
    layer.enabled: GraphicsInfo.api !== GraphicsInfo.Software && icon.width > 0 && icon.height > 0
    layer.samples: 4

    Shape {
        anchors.fill: parent
        antialiasing: true
        ShapePath {
            strokeColor: icon.color
            strokeWidth: icon.lineWidth
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin
            miterLimit: 10
            PathSvg { path: KitShapes.svgPathShape(icon.d, icon.width, icon.height) }
        }
    }
}
