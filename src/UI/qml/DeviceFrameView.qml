pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Shapes
import Vorquillane

// DeviceFrameView(device:landscape:): the body of a preview device (a
// DeviceMockup by id) drawn around an empty screen, with shapes and
// gradients only. The caller gives it the frame's aspect (aspect) and lays
// its screen content under it at `screenRect`. Back to front: the phone's
// side buttons, the body with the screen cut out (a "#2E2E31" to "#18181A"
// diagonal gradient), the body's light edge and the screen's black edge,
// and the details: a desktop's stand and camera, a phone's camera island, a
// pad's camera. Geometry from DeviceFrameViewModel.
Item {
    id: frame
    property string deviceId: "iphone-16"
    property bool landscape: false
    readonly property real aspect: geometry.aspect
    readonly property rect screenRect: geometry.screen
    readonly property real screenRadius: geometry.screenRadius

    // The caller sizes it to the frame's aspect.
    implicitWidth: 300
    implicitHeight: 300

    DeviceFrameViewModel {
        id: geometry
        deviceId: frame.deviceId
        landscape: frame.landscape
        viewWidth: frame.width
        viewHeight: frame.height
    }

    Repeater {
        model: geometry.buttons
        delegate: Rectangle {
            required property rect modelData
            objectName: "sideButton"
            x: modelData.x
            y: modelData.y
            width: modelData.width
            height: modelData.height
            radius: Math.min(width, height) / 2
            color: geometry.color("sideButton")
        }
    }

    // The body, filled once per band of geometry.bodyBands and clipped to it.
    Repeater {
        model: geometry.bodyBands
        delegate: Item {
            id: band
            required property rect modelData
            x: modelData.x
            y: modelData.y
            width: modelData.width
            height: modelData.height
            clip: true
            Shape {
                objectName: "deviceBody"
                x: -band.x
                y: -band.y
                width: frame.width
                height: frame.height
                ShapePath {
                    fillRule: ShapePath.OddEvenFill
                    strokeColor: "transparent"
                    strokeWidth: 0
                    fillGradient: LinearGradient {
                        x1: geometry.body.x
                        y1: geometry.body.y
                        x2: geometry.body.x + geometry.body.width
                        y2: geometry.body.y + geometry.body.height
                        GradientStop { position: 0; color: geometry.color("bodyTop") }
                        GradientStop { position: 1; color: geometry.color("bodyFoot") }
                    }
                    PathSvg { path: geometry.bodyShape }
                }
            }
        }
    }

    Rectangle {
        objectName: "bodyEdge"
        x: geometry.body.x
        y: geometry.body.y
        width: geometry.body.width
        height: geometry.body.height
        radius: geometry.bodyRadius
        color: "transparent"
        border.color: Qt.rgba(1, 1, 1, 0.22)
        border.width: geometry.bodyEdgeWidth
    }

    Rectangle {
        objectName: "screenEdge"
        x: geometry.screen.x
        y: geometry.screen.y
        width: geometry.screen.width
        height: geometry.screen.height
        radius: geometry.screenRadius
        color: "transparent"
        border.color: "black"
        border.width: geometry.screenEdgeWidth
    }

    Shape {
        objectName: "standNeck"
        visible: geometry.isDesktop
        anchors.fill: parent
        ShapePath {
            strokeColor: "transparent"
            strokeWidth: 0
            fillGradient: LinearGradient {
                x1: 0
                y1: geometry.body.y + geometry.body.height - 1
                x2: 0
                y2: geometry.standFoot.y + 1
                GradientStop { position: 0; color: geometry.color("standTop") }
                GradientStop { position: 1; color: geometry.color("standFoot") }
            }
            PathSvg { path: geometry.standNeckShape }
        }
    }

    Rectangle {
        objectName: "standFoot"
        visible: geometry.isDesktop
        x: geometry.standFoot.x
        y: geometry.standFoot.y
        width: geometry.standFoot.width
        height: geometry.standFoot.height
        radius: height / 2
        color: geometry.color("foot")
    }

    Rectangle {
        objectName: "cameraDot"
        visible: !geometry.isPhone
        x: geometry.cameraDot.x
        y: geometry.cameraDot.y
        width: geometry.cameraDot.width
        height: geometry.cameraDot.height
        radius: width / 2
        color: geometry.color("cameraDot")
    }

    Rectangle {
        objectName: "cameraIsland"
        visible: geometry.isPhone
        x: geometry.cameraIsland.x
        y: geometry.cameraIsland.y
        width: geometry.cameraIsland.width
        height: geometry.cameraIsland.height
        radius: Math.min(width, height) / 2
        color: "black"
    }
}
