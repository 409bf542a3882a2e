pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Shapes
import Qt5Compat.GraphicalEffects as Effects
import Vorquillane

// MirrorBoothFrame(landscape:content:): a free-standing mirror booth drawn
// with shapes and gradients, the guest screen (the frame's children) inside
// the window in its glass, clipped to that window's 16:9 (landscape) or
// 9:16 (portrait) frame. Everything derives from the width (geometry from
// MirrorBoothFrameModel); the caller sizes the frame (about 0.49 wide to
// high). Back to front: two legs, the dark cabinet with its shadow, the
// glass with its sheen, the camera lens with its rings, the window and the
// content.
Item {
    id: booth
    property bool landscape: false
    default property alias content: contentHolder.data
    readonly property rect contentRect: geometry.content

    implicitWidth: 300
    implicitHeight: 612

    MirrorBoothFrameModel {
        id: geometry
        viewWidth: booth.width
        landscape: booth.landscape
    }

    Repeater {
        model: [geometry.leftLeg, geometry.rightLeg]
        delegate: Shape {
            required property rect modelData
            objectName: "leg"
            x: modelData.x
            y: modelData.y
            width: modelData.width
            height: modelData.height
            ShapePath {
                strokeColor: "transparent"
                strokeWidth: 0
                fillGradient: LinearGradient {
                    x1: 0; y1: 0; x2: 0; y2: geometry.leftLeg.height
                    GradientStop { position: 0; color: geometry.color("legTop") }
                    GradientStop { position: 1; color: geometry.color("legFoot") }
                }
                PathSvg { path: geometry.legShape }
            }
        }
    }

    // Shadows are drawn where the renderer runs shader effects.
    Effects.DropShadow {
        anchors.fill: cabinet
        source: cabinet
        color: Qt.rgba(0, 0, 0, 0.22)
        radius: 0.03 * geometry.shadowUnit
        samples: 17
        verticalOffset: 0.024 * geometry.shadowUnit
        transparentBorder: true
    }
    Shape {
        id: cabinet
        objectName: "cabinet"
        x: geometry.cabinet.x
        y: geometry.cabinet.y
        width: geometry.cabinet.width
        height: geometry.cabinet.height
        ShapePath {
            strokeColor: "transparent"
            strokeWidth: 0
            fillGradient: LinearGradient {
                x1: 0; y1: 0; x2: geometry.cabinet.width; y2: geometry.cabinet.height
                GradientStop { position: 0; color: geometry.color("cabinetTop") }
                GradientStop { position: 1 / 3; color: geometry.color("cabinetUpper") }
                GradientStop { position: 2 / 3; color: geometry.color("cabinetLower") }
                GradientStop { position: 1; color: geometry.color("cabinetFoot") }
            }
            PathSvg {
                path: KitShapes.roundedRectShape(geometry.cabinet.width, geometry.cabinet.height,
                                                 geometry.cabinetRadius, 0)
            }
        }
    }
    Rectangle {
        objectName: "cabinetEdge"
        x: geometry.cabinet.x
        y: geometry.cabinet.y
        width: geometry.cabinet.width
        height: geometry.cabinet.height
        radius: geometry.cabinetRadius
        color: "transparent"
        border.color: Qt.rgba(1, 1, 1, 0.2)
        border.width: 1
    }

    Shape {
        objectName: "glass"
        x: geometry.glass.x
        y: geometry.glass.y
        width: geometry.glass.width
        height: geometry.glass.height
        ShapePath {
            strokeColor: "transparent"
            strokeWidth: 0
            fillGradient: LinearGradient {
                x1: 0; y1: 0; x2: geometry.glass.width; y2: geometry.glass.height
                GradientStop { position: 0; color: geometry.color("glass0") }
                GradientStop { position: 0.25; color: geometry.color("glass1") }
                GradientStop { position: 0.5; color: geometry.color("glass2") }
                GradientStop { position: 0.75; color: geometry.color("glass3") }
                GradientStop { position: 1; color: geometry.color("glass4") }
            }
            PathSvg {
                path: KitShapes.roundedRectShape(geometry.glass.width, geometry.glass.height, geometry.glassRadius, 0)
            }
        }
        ShapePath {
            strokeColor: "transparent"
            strokeWidth: 0
            fillGradient: LinearGradient {
                x1: 0; y1: 0.2 * geometry.glass.height; x2: geometry.glass.width; y2: 0.8 * geometry.glass.height
                GradientStop { position: 0.1; color: Qt.rgba(1, 1, 1, 0) }
                GradientStop { position: 0.2; color: Qt.rgba(1, 1, 1, 0.6) }
                GradientStop { position: 0.3; color: Qt.rgba(1, 1, 1, 0) }
                GradientStop { position: 0.5; color: Qt.rgba(1, 1, 1, 0.3) }
                GradientStop { position: 0.6; color: Qt.rgba(1, 1, 1, 0) }
                GradientStop { position: 0.82; color: Qt.rgba(1, 1, 1, 0.45) }
                GradientStop { position: 0.9; color: Qt.rgba(1, 1, 1, 0) }
            }
            PathSvg {
                path: KitShapes.roundedRectShape(geometry.glass.width, geometry.glass.height, geometry.glassRadius, 0)
            }
        }
    }
    Rectangle {
        objectName: "glassEdge"
        x: geometry.glass.x
        y: geometry.glass.y
        width: geometry.glass.width
        height: geometry.glass.height
        radius: geometry.glassRadius
        color: "transparent"
        border.color: Qt.rgba(1, 1, 1, 0.9)
        border.width: 1
    }

    Rectangle {
        objectName: "lensLightRing"
        x: geometry.lensLightRing.x
        y: geometry.lensLightRing.y
        width: geometry.lensLightRing.width
        height: width
        radius: width / 2
        color: Qt.rgba(1, 1, 1, 0.55)
    }
    Rectangle {
        objectName: "lensDarkRing"
        x: geometry.lensDarkRing.x
        y: geometry.lensDarkRing.y
        width: geometry.lensDarkRing.width
        height: width
        radius: width / 2
        color: geometry.color("lensDarkRing")
    }
    Shape {
        objectName: "lens"
        x: geometry.lens.x
        y: geometry.lens.y
        width: geometry.lens.width
        height: geometry.lens.height
        ShapePath {
            strokeColor: "transparent"
            strokeWidth: 0
            fillGradient: RadialGradient {
                centerX: 0.36 * geometry.lens.width
                centerY: 0.32 * geometry.lens.height
                centerRadius: 0.7 * geometry.lens.width
                focalX: centerX
                focalY: centerY
                focalRadius: 0
                GradientStop { position: 0; color: geometry.color("lensCentre") }
                GradientStop { position: 0.5; color: geometry.color("lensMiddle") }
                GradientStop { position: 1; color: geometry.color("lensEdge") }
            }
            PathSvg {
                path: KitShapes.roundedRectShape(geometry.lens.width, geometry.lens.height, geometry.lens.width / 2, 0)
            }
        }
    }
    Rectangle {
        objectName: "lensHighlight"
        x: geometry.lensHighlight.x
        y: geometry.lensHighlight.y
        width: geometry.lensHighlight.width
        height: width
        radius: width / 2
        color: Qt.rgba(1, 1, 1, 0.55)
    }

    Effects.DropShadow {
        anchors.fill: windowFace
        source: windowFace
        color: Qt.rgba(0, 0, 0, 0.45)
        radius: 0.02 * geometry.shadowUnit
        samples: 13
        verticalOffset: 0.014 * geometry.shadowUnit
        transparentBorder: true
    }
    Rectangle {
        id: windowFace
        objectName: "window"
        x: geometry.window.x
        y: geometry.window.y
        width: geometry.window.width
        height: geometry.window.height
        radius: geometry.windowRadius
        color: geometry.color("window")
    }

    Item {
        id: contentClip
        objectName: "contentFrame"
        x: geometry.content.x
        y: geometry.content.y
        width: geometry.content.width
        height: geometry.content.height
        // Clipped to the frame (its corner radius of 0.005 of the width,
        // 1.5 points on a 300-point booth, is left square: rounded clips
        // need shader effects, which the software renderer lacks).
        clip: true

        Item {
            id: contentHolder
            anchors.fill: parent
        }
    }
}
