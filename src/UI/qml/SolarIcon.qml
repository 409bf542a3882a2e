pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Shapes
import Vorquillane

// SolarIcon(paths:color:): a filled Solar drawing. `paths` lists
// SolarIconPath values ({d, opacity, evenOdd}, e.g.
// SolarIconLibrary.menuDotsBold), filled in list order in `color` at each
// path's opacity, with the even-odd rule when evenOdd is set and non-zero
// otherwise, stretched to the item like SolarStrokeIcon. No frame of its
// own; the whole item is its tap area.
Item {
    id: icon
    property var paths: []
    property color color: "white"

    implicitWidth: 24
    implicitHeight: 24
    layer.enabled: GraphicsInfo.api !== GraphicsInfo.Software && icon.width > 0 && icon.height > 0
    layer.samples: 4

    Repeater {
        model: icon.paths
        Shape {
            id: filledLayer
            required property var modelData
            anchors.fill: parent
            antialiasing: true
            ShapePath {
                strokeWidth: -1
                strokeColor: "transparent"
                fillColor: Qt.rgba(icon.color.r, icon.color.g, icon.color.b, icon.color.a * filledLayer.modelData.opacity)
                fillRule: filledLayer.modelData.evenOdd ? ShapePath.OddEvenFill : ShapePath.WindingFill
                PathSvg { path: KitShapes.svgPathShape(filledLayer.modelData.d, icon.width, icon.height) }
            }
        }
    }
}
