import QtQuick
import QtQuick.Shapes

// BrandSpinner(color:size:lineWidth:): the rotating-arc activity indicator.
// A circle in a `size` × `size` frame trimmed to 70 % of its length (from
// 3 o'clock, clockwise), stroked in `color` at `lineWidth` with round caps
// (the stroke straddles the circle, as a stroked circle does), turning one
// full turn every 0.85 s, linearly, for as long as it exists. Each new
// spinner starts at angle 0. It stands still while hidden (a hidden item's
// every change would still cost the window a frame), and starts again from
// angle 0 when shown.
Item {
    id: spinner
    property color color: "white"
    property real size: 46
    property real lineWidth: 5

    implicitWidth: size
    implicitHeight: size

    Shape {
        objectName: "spinnerArc"
        // Room for the half of the stroke that lies outside the circle.
        width: spinner.size + spinner.lineWidth
        height: spinner.size + spinner.lineWidth
        anchors.centerIn: parent
        antialiasing: true
        layer.enabled: GraphicsInfo.api !== GraphicsInfo.Software
        layer.samples: 4
        ShapePath {
            strokeColor: spinner.color
            strokeWidth: spinner.lineWidth
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.MiterJoin
            miterLimit: 10
            PathAngleArc {
                centerX: (spinner.size + spinner.lineWidth) / 2
                centerY: (spinner.size + spinner.lineWidth) / 2
                radiusX: spinner.size / 2
                radiusY: spinner.size / 2
                startAngle: 0
                sweepAngle: 0.7 * 360
            }
        }
        RotationAnimation on rotation {
            running: spinner.visible
            from: 0
            to: 360
            duration: 850
            loops: Animation.Infinite
            easing.type: Easing.Linear
        }
    }
}
