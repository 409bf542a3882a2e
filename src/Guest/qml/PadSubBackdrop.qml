import QtQuick
import QtQuick.Shapes

// The full-screen dim backdrop of the start screen's closed states and the
// guest sub-screens (QR code, print copies, delivery entry): a radial
// grey gradient under black at half opacity.
Item {
    id: backdrop

    Shape {
        anchors.fill: parent
        ShapePath {
            strokeColor: "transparent"
            fillGradient: RadialGradient {
                centerX: backdrop.width * 0.5
                centerY: backdrop.height * 0.38
                centerRadius: 800
                focalX: centerX
                focalY: centerY
                focalRadius: 0
                GradientStop { position: 0.0; color: Qt.rgba(0.54, 0.54, 0.54, 1) }
                GradientStop { position: 0.5; color: Qt.rgba(0.18, 0.18, 0.18, 1) }
                GradientStop { position: 1.0; color: Qt.rgba(0.06, 0.06, 0.06, 1) }
            }
            startX: 0
            startY: 0
            PathLine { x: backdrop.width; y: 0 }
            PathLine { x: backdrop.width; y: backdrop.height }
            PathLine { x: 0; y: backdrop.height }
            PathLine { x: 0; y: 0 }
        }
    }

    Rectangle {
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.5)
    }
}
