import QtQuick
import QtQuick.Shapes

// CapturingSpinnerView(diameter:lineWidth:): a faint full ring with a white
// arc over 22 % of it, turning clockwise once every 0.9 s without pause.
// Each new spinner starts at 0 degrees. It stands still while hidden and
// starts again from 0 degrees when shown.
Item {
    id: spinner
    property real diameter: 90
    property real lineWidth: 8
    property real rotationAngle: 0

    implicitWidth: diameter
    implicitHeight: diameter

    Shape {
        width: spinner.diameter
        height: spinner.diameter
        anchors.centerIn: parent
        antialiasing: true
        layer.enabled: GraphicsInfo.api !== GraphicsInfo.Software
        layer.samples: 4
        ShapePath {
            strokeColor: Qt.rgba(1, 1, 1, 0.25)
            strokeWidth: spinner.lineWidth
            fillColor: "transparent"
            capStyle: ShapePath.FlatCap
            PathAngleArc {
                centerX: spinner.diameter / 2
                centerY: spinner.diameter / 2
                radiusX: spinner.diameter / 2
                radiusY: spinner.diameter / 2
                startAngle: 0
                sweepAngle: 360
            }
        }
        ShapePath {
            strokeColor: "white"
            strokeWidth: spinner.lineWidth
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            PathAngleArc {
                centerX: spinner.diameter / 2
                centerY: spinner.diameter / 2
                radiusX: spinner.diameter / 2
                radiusY: spinner.diameter / 2
                startAngle: spinner.rotationAngle
                sweepAngle: 0.22 * 360
            }
        }
    }
    NumberAnimation {
        target: spinner
        property: "rotationAngle"
        running: spinner.visible
        from: 0
        to: 360
        duration: 900
        loops: Animation.Infinite
        easing.type: Easing.Linear
    }
}
