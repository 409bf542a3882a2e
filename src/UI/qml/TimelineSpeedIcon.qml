pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Shapes
import Vorquillane

// TimelineSpeedIcon(isSlow:color:size:): a turtle (slow) or a rabbit (fast)
// line drawing in a `size` × `size` frame, stroked in `color` at two grid
// units (size / 24 × 2 points) with round caps and joins. The whole frame,
// empty corners included, is its tap area.
Item {
    id: icon
    property bool isSlow: false
    property color color: "white"
    property real size: 24

    implicitWidth: size
    implicitHeight: size
    layer.enabled: GraphicsInfo.api !== GraphicsInfo.Software && icon.size > 0
    layer.samples: 4

    Repeater {
        model: TimelineSpeedIconModel.paths(icon.isSlow)
        Shape {
            id: speedLayer
            required property string modelData
            anchors.centerIn: parent
            width: icon.size
            height: icon.size
            antialiasing: true
            ShapePath {
                strokeColor: icon.color
                strokeWidth: icon.size / 24 * 2
                fillColor: "transparent"
                capStyle: ShapePath.RoundCap
                joinStyle: ShapePath.RoundJoin
                miterLimit: 10
                PathSvg { path: KitShapes.svgPathShape(speedLayer.modelData, icon.size, icon.size) }
            }
        }
    }
}
