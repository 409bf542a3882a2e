import QtQuick
import QtQuick.Shapes
import Qt5Compat.GraphicalEffects
import Vorquillane

// CountdownRingView(value:maxDiameter:): one second of the countdown: the
// number dropping in from 1.35× with a small overshoot inside a ring that
// empties from the top, clockwise, in exactly one second. A new value is a
// new ring (the caller keys it on the value), so both animations replay.
// Drawn in a 340 × 340 square, or smaller when `maxDiameter` asks for it.
Item {
    id: ring
    property int value: 0
    property real maxDiameter: 0   // 0: none, the full 340 points

    readonly property real side: maxDiameter > 0 ? Math.min(340, maxDiameter) : 340
    property real ringProgress: 1.0
    property real numberScale: 1.35
    property real numberOpacity: 0.0

    implicitWidth: side
    implicitHeight: side

    Item {
        id: face
        width: 340
        height: 340
        anchors.centerIn: parent
        scale: ring.side / 340

        // The backdrop and the full track never change: the software
        // renderer keeps them drawn in one layer instead of filling the disc
        // and stroking the circle again on every frame of the picture behind
        // (hardware draws them multisampled, as the arc). The layer reaches
        // half a stroke beyond the face, where the track's outer edge lies;
        // a layer cuts off what is drawn outside it.
        Item {
            anchors.fill: parent
            anchors.margins: -4
            layer.enabled: true
            layer.smooth: true
            layer.samples: GraphicsInfo.api !== GraphicsInfo.Software ? 4 : 0
            Rectangle {
                objectName: "ringBackdrop"
                anchors.fill: parent
                anchors.margins: 4
                radius: width / 2
                color: Qt.rgba(0, 0, 0, 0.18)
            }
            Shape {
                objectName: "ringTrack"
                anchors.fill: parent
                antialiasing: true
                ShapePath {
                    strokeColor: Qt.rgba(1, 1, 1, 0.25)
                    strokeWidth: 8
                    fillColor: "transparent"
                    capStyle: ShapePath.FlatCap
                    PathAngleArc { centerX: 174; centerY: 174; radiusX: 170; radiusY: 170; startAngle: 0; sweepAngle: 360 }
                }
            }
        }
        Shape {
            anchors.fill: parent
            anchors.margins: -4   // the stroke's outer half, kept in the layer
            antialiasing: true
            layer.enabled: GraphicsInfo.api !== GraphicsInfo.Software
            layer.samples: 4
            ShapePath {
                objectName: "ringArc"
                strokeColor: "white"
                strokeWidth: 8
                fillColor: "transparent"
                capStyle: ShapePath.RoundCap
                PathAngleArc {
                    centerX: 174
                    centerY: 174
                    radiusX: 170
                    radiusY: 170
                    startAngle: -90
                    sweepAngle: 360 * ring.ringProgress
                }
            }
        }
        Text {
            textFormat: Text.PlainText
            id: number
            objectName: "ringNumber"
            anchors.centerIn: parent
            text: Number(ring.value).toString()
            color: "white"
            font: Fonts.tracked(Fonts.lexend(190, Font.Bold), -6)
            scale: ring.numberScale
            opacity: ring.numberOpacity
            // Glyphs this large are filled as outlines on every frame by the
            // software renderer; in a layer the number is drawn once per
            // value and its drop-in only scales and fades the layer.
            layer.enabled: true
            layer.smooth: true
            layer.effect: GraphicsInfo.api !== GraphicsInfo.Software ? numberShadow : null
        }
        Component {
            id: numberShadow
            DropShadow {
                color: Qt.rgba(0, 0, 0, 0.33)
                radius: 10
                samples: 21
            }
        }
    }

    Component.onCompleted: {
        emptying.start()
        dropIn.start()
    }
    NumberAnimation {
        id: emptying
        target: ring
        property: "ringProgress"
        from: 1
        to: 0
        duration: 1000
        easing.type: Easing.Linear
    }
    ParallelAnimation {
        id: dropIn
        NumberAnimation {
            target: ring
            property: "numberScale"
            from: 1.35
            to: 1
            duration: 450
            easing.type: Easing.OutBack
            easing.overshoot: 1.6
        }
        NumberAnimation {
            target: ring
            property: "numberOpacity"
            from: 0
            to: 1
            duration: 300
            easing.type: Easing.OutQuad
        }
    }
}
