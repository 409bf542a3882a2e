pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Shapes
import Vorquillane

// SolarLinearIcon(paths:color:): an outline drawing of the Solar set (one
// path string per sub-path, on its 24-unit grid) kept square in whatever
// space it is given: s = min(width, height), the drawing fills an s × s
// square centred in the item, stroked in `color` at 1.5 × s / 24 points with
// round caps and joins. The whole item, margins included, is its tap area
// (it takes the taps of the button around it). Empty paths draw nothing.
Item {
    id: icon
    property var paths: []
    property color color: "white"
    readonly property real side: Math.min(width, height)

    implicitWidth: 24
    implicitHeight: 24
    layer.enabled: GraphicsInfo.api !== GraphicsInfo.Software && icon.side > 0
    layer.samples: 4

    Repeater {
        model: icon.paths
        Shape {
            id: solarLayer
            required property string modelData
            anchors.centerIn: parent
            width: icon.side
            height: icon.side
            antialiasing: true
            ShapePath {
                strokeColor: icon.color
                strokeWidth: 1.5 * icon.side / 24
                fillColor: "transparent"
                capStyle: ShapePath.RoundCap
                joinStyle: ShapePath.RoundJoin
                miterLimit: 10
                PathSvg { path: KitShapes.svgPathShape(solarLayer.modelData, icon.side, icon.side) }
            }
        }
    }
}
