import QtQuick
import Qt5Compat.GraphicalEffects
import Vorquillane

// The lightest frosted backdrop, shared by BoothGlassCapsule and
// BoothGlassCircle: a blurred copy of what lies behind it, under a
// translucent neutral fill, clipped to a rounded rectangle of `radius`.
//
// The picture behind is the item UltraThinMaterialModel.itemBehind finds (or
// `behind`, when a caller names it). It is taken at a quarter of the size and
// blurred at that size, then stretched back, which keeps the blur cheap.
// Without a hardware scene graph (the software renderer) or with nothing
// behind, the material is the translucent fill alone.
Item {
    id: material
    property real radius: 0
    property Item behind: null
    readonly property bool blurs: GraphicsInfo.api !== GraphicsInfo.Software && material.behind !== null
                                  && material.width > 0 && material.height > 0
    readonly property real downsampling: 4

    function findBehind() {
        material.behind = UltraThinMaterialModel.itemBehind(material)
    }

    // Looked up once the material and its surroundings are in a window and
    // laid out (later in the same turn of the event loop).
    Component.onCompleted: Qt.callLater(material.findBehind)
    onWindowChanged: Qt.callLater(material.findBehind)

    ShaderEffectSource {
        id: backdrop
        visible: false
        sourceItem: material.blurs ? material.behind : null
        sourceRect: material.blurs
                    ? material.behind.mapFromItem(material, 0, 0, material.width, material.height)
                    : Qt.rect(0, 0, 0, 0)
        textureSize: Qt.size(Math.max(1, Math.ceil(material.width / material.downsampling)),
                             Math.max(1, Math.ceil(material.height / material.downsampling)))
        hideSource: false
        smooth: true
    }

    FastBlur {
        id: blurred
        visible: false
        width: backdrop.textureSize.width
        height: backdrop.textureSize.height
        source: material.blurs ? backdrop : null
        radius: 8
    }

    Rectangle {
        id: maskShape
        anchors.fill: parent
        radius: material.radius
        visible: false
    }

    OpacityMask {
        objectName: "materialBlur"
        anchors.fill: parent
        visible: material.blurs
        source: material.blurs ? blurred : null
        maskSource: maskShape
    }

    Rectangle {
        objectName: "materialFill"
        anchors.fill: parent
        radius: material.radius
        color: Qt.rgba(0.5, 0.5, 0.5, 0.22)
    }
}
