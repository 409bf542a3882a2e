import QtQuick
import Qt5Compat.GraphicalEffects
import Vorquillane

// The lightest frosted backdrop, shared by BoothGlassCapsule and
// BoothGlassCircle: a blurred copy of what lies behind it, under a
// translucent neutral fill, clipped to a rounded rectangle of `radius`.
//
// The picture behind is the item UltraThinMaterialModel.itemBehind finds (or
// `behind`, when a caller names it). It is taken at a sixth of the size and
// blurred at that size, then stretched back, which keeps the blur cheap.
// Without a hardware scene graph (the software renderer) or with nothing
// behind, the material is the translucent fill alone.
Item {
    id: material
    property real radius: 0
    property Item behind: null
    readonly property bool blurs: UltraThinMaterialModel.blurEnabled && GraphicsInfo.api !== GraphicsInfo.Software
                                  && material.behind !== null
                                  && material.width > 0 && material.height > 0
    readonly property real downsampling: 6

    function findBehind() {
        if (material.behind === null)
            material.behind = UltraThinMaterialModel.itemBehind(material)
    }

    // Looked up once the material and its surroundings are in a window and
    // laid out, and after each frame for as long as nothing was found (the
    // window may lay its content out only when it is first shown).
    Component.onCompleted: lookUp.restart()
    onWindowChanged: lookUp.restart()
    Timer {
        id: lookUp
        interval: 0
        onTriggered: material.findBehind()
    }
    Connections {
        target: material.behind === null && UltraThinMaterialModel.blurEnabled
                && material.GraphicsInfo.api !== GraphicsInfo.Software ? material.Window.window : null
        function onFrameSwapped() { material.findBehind() }
    }

    ShaderEffectSource {
        id: backdrop
        visible: false
        sourceItem: material.blurs ? material.behind : null
        sourceRect: material.blurs
                    ? material.behind.mapFromItem(material, 0, 0, material.width, material.height)
                    : Qt.rect(0, 0, 0, 0)
        textureSize.width: Math.max(1, Math.ceil(material.width / material.downsampling))
        textureSize.height: Math.max(1, Math.ceil(material.height / material.downsampling))
        hideSource: false
        smooth: true
    }

    FastBlur {
        id: blurred
        visible: false
        width: backdrop.textureSize.width
        height: backdrop.textureSize.height
        source: material.blurs ? backdrop : null
        radius: 12
    }

    // The small blurred picture as a texture, filtered when stretched back.
    ShaderEffectSource {
        id: blurredTexture
        visible: false
        width: material.width
        height: material.height
        sourceItem: material.blurs ? blurred : null
        smooth: true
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
        source: material.blurs ? blurredTexture : null
        maskSource: maskShape
    }

    Rectangle {
        objectName: "materialFill"
        anchors.fill: parent
        radius: material.radius
        color: Qt.rgba(0.5, 0.5, 0.5, 0.22)
    }
}
