pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Shapes
import Vorquillane

// EventIconView(name:size:color:weight:): a named line icon of EventIcon in a
// `size` × `size` frame. Each sub-path is a round-capped, round-joined stroke
// of `color`, `weight` grid units wide (so weight × size / 24 points), laid
// one over the other in list order. "dots" is a row of three filled dots
// instead. An empty or unknown name keeps its frame and draws nothing.
Item {
    id: icon
    property string name
    property real size: 24
    property color color: EventUI.ink
    property real weight: 2

    implicitWidth: size
    implicitHeight: size
    // One multisampled layer per icon on hardware back ends (Shape alone has
    // no antialiasing there); the software renderer antialiases by itself.
    layer.enabled: GraphicsInfo.api !== GraphicsInfo.Software && icon.size > 0
    layer.samples: 4

    Row {
        objectName: "eventIconDots"
        visible: icon.name === "dots"
        anchors.centerIn: parent
        spacing: 0.16 * icon.size
        Repeater {
            model: 3
            Rectangle {
                width: 0.15 * icon.size
                height: width
                radius: width / 2
                color: icon.color
            }
        }
    }

    Repeater {
        model: icon.name === "dots" ? [] : EventIcon.paths(icon.name)
        Shape {
            id: layerShape
            required property string modelData
            anchors.centerIn: parent
            width: icon.size
            height: icon.size
            antialiasing: true
            ShapePath {
                strokeColor: icon.color
                strokeWidth: icon.weight * icon.size / 24
                fillColor: "transparent"
                capStyle: ShapePath.RoundCap
                joinStyle: ShapePath.RoundJoin
                miterLimit: 10
                PathSvg { path: KitShapes.eventSVGShape(layerShape.modelData, icon.size, icon.size) }
            }
        }
    }
}
