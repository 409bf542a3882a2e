import QtQuick
import Vorquillane

// The switch of the survey controls: a capsule track (white when on, white
// at 25 % when off) and a knob inset 2 points (EventUI.ink when on, white
// when off) at the trailing end when on and the leading end when off. Every
// change of `isOn`, by a tap or from outside, slides the knob and
// cross-fades both fills over 0.15 s, easing in and out.
Item {
    id: face
    property bool isOn: false
    property SurveyMeasures measures: SurveyControlMeasures.pad

    implicitWidth: measures.trackWidth
    implicitHeight: measures.trackHeight
    width: implicitWidth
    height: implicitHeight

    Rectangle {
        objectName: "switchTrack"
        anchors.fill: parent
        radius: height / 2
        color: face.isOn ? "white" : Qt.rgba(1, 1, 1, 0.25)
        Behavior on color {
            ColorAnimation { duration: face.measures.switchAnimationMs; easing.type: Easing.InOutQuad }
        }
    }
    Rectangle {
        objectName: "switchKnob"
        width: face.measures.knobSize
        height: width
        radius: width / 2
        y: face.measures.knobInset
        x: face.isOn ? face.width - width - face.measures.knobInset : face.measures.knobInset
        color: face.isOn ? EventUI.ink : "white"
        Behavior on x {
            NumberAnimation { duration: face.measures.switchAnimationMs; easing.type: Easing.InOutQuad }
        }
        Behavior on color {
            ColorAnimation { duration: face.measures.switchAnimationMs; easing.type: Easing.InOutQuad }
        }
    }
}
