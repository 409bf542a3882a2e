import QtQuick
import QtQuick.Shapes

// PadLoadingRing(): the booth's loading ring, 120 × 120 points: a faint
// white circle (opacity 0.25, 8 points, butt caps) and over it its first
// quarter in white with round caps, turning clockwise one full turn every
// 0.9 s at constant speed for as long as the ring is shown.
Item {
    id: ring
    implicitWidth: 120
    implicitHeight: 120
    readonly property real lineWidth: 8

    Shape {
        objectName: "ringTrack"
        anchors.centerIn: parent
        // Room for the half of the stroke that lies outside the circle.
        width: ring.width + ring.lineWidth
        height: ring.height + ring.lineWidth
        antialiasing: true
        layer.enabled: GraphicsInfo.api !== GraphicsInfo.Software
        layer.samples: 4
        ShapePath {
            strokeColor: Qt.rgba(1, 1, 1, 0.25)
            strokeWidth: ring.lineWidth
            fillColor: "transparent"
            capStyle: ShapePath.FlatCap
            PathAngleArc {
                centerX: (ring.width + ring.lineWidth) / 2
                centerY: (ring.height + ring.lineWidth) / 2
                radiusX: ring.width / 2
                radiusY: ring.height / 2
                startAngle: 0
                sweepAngle: 360
            }
        }
    }

    Shape {
        objectName: "ringArc"
        anchors.centerIn: parent
        width: ring.width + ring.lineWidth
        height: ring.height + ring.lineWidth
        antialiasing: true
        layer.enabled: GraphicsInfo.api !== GraphicsInfo.Software
        layer.samples: 4
        ShapePath {
            strokeColor: "white"
            strokeWidth: ring.lineWidth
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            PathAngleArc {
                centerX: (ring.width + ring.lineWidth) / 2
                centerY: (ring.height + ring.lineWidth) / 2
                radiusX: ring.width / 2
                radiusY: ring.height / 2
                startAngle: 0
                sweepAngle: 90
            }
        }
        RotationAnimation on rotation {
            running: ring.visible
            from: 0
            to: 360
            duration: 900
            loops: Animation.Infinite
            easing.type: Easing.Linear
        }
    }
}
