import QtQuick
import Vorquillane

// WebSlider(value:range:step:): the settings forms' slider in the web
// dashboard's look, 20 high, as wide as it is given. A 4-high EventUI.line
// track, the part left of the knob filled ("#1D1D1F" under the light
// palette, white otherwise; never narrower than 10) and a 20-point
// EventUI.ink knob with a white ring 3 wide inside an ink edge, centred at
// (value − from) ÷ (to − from) of the width. A press anywhere and every move
// of the drag emit valueRequested(value) with the value under the pointer
// (WebSliderModel.valueAt: snapped to `step`, kept in from…to); the release
// adds nothing. The caller owns `value` and writes it back; a value outside
// the range is drawn where it falls until the user drags.
Item {
    id: slider
    property real value: 0
    property real from: 0
    property real to: 1
    property real step: 0.1
    signal valueRequested(real value)

    readonly property real knobCentre: WebSliderModel.knobCentre(slider.value, slider.width, slider.from, slider.to)

    implicitWidth: 200
    implicitHeight: 20

    function request(x) {
        const next = WebSliderModel.valueFor(x, slider.width, slider.from, slider.to, slider.step)
        if (next !== undefined)
            slider.valueRequested(next)
    }

    Rectangle {
        objectName: "sliderTrack"
        anchors.verticalCenter: parent.verticalCenter
        width: slider.width
        height: 4
        radius: 2
        color: EventUI.line
    }
    Rectangle {
        objectName: "sliderFill"
        anchors.verticalCenter: parent.verticalCenter
        width: WebSliderModel.fillWidth(slider.knobCentre)
        height: 4
        radius: 2
        color: WebSliderModel.fill(DeviceIdiom.macLightPalette)
    }
    Rectangle {
        objectName: "sliderKnob"
        x: slider.knobCentre - 10
        anchors.verticalCenter: parent.verticalCenter
        width: 20
        height: 20
        radius: 10
        color: EventUI.ink
        border.color: EventUI.ink
        border.width: 1
        // The white ring, 3 wide inside the edge, under the ink edge.
        Rectangle {
            anchors.fill: parent
            anchors.margins: 1
            radius: width / 2
            color: "transparent"
            border.color: "white"
            border.width: 2
        }
    }
    MouseArea {
        objectName: "sliderHitArea"
        anchors.fill: parent
        preventStealing: true
        onPressed: mouse => slider.request(mouse.x)
        onPositionChanged: mouse => slider.request(mouse.x)
    }
}
