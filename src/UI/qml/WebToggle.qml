import QtQuick
import QtQuick.Controls
import Vorquillane

// WebToggle(isOn:): the settings forms' switch in the web dashboard's look,
// 50 × 30 points. The capsule is WebToggleModel.track (dark "#1D1D1F" when
// on under the light palette, white when on otherwise, "#C7C7CC" when off);
// a white knob 24 points across, inset 3, with a soft shadow, sits at the
// trailing end when on and the leading end when off. The whole capsule is
// the hit area. A press asks for the flipped value through toggleRequested(on); the
// caller owns `isOn` and writes it back. Changes ease in and out over 0.15 s.
AbstractButton {
    id: toggle
    property bool isOn: false
    signal toggleRequested(bool on)

    implicitWidth: 50
    implicitHeight: 30
    padding: 0
    hoverEnabled: false
    onClicked: toggle.toggleRequested(!toggle.isOn)

    background: Item {}
    contentItem: Item {
        Rectangle {
            objectName: "webToggleTrack"
            anchors.fill: parent
            radius: height / 2
            color: WebToggleModel.track(toggle.isOn, DeviceIdiom.macLightPalette)
            Behavior on color {
                ColorAnimation { duration: 150; easing.type: Easing.InOutQuad }
            }
        }
        Rectangle {
            objectName: "webToggleKnob"
            width: 24
            height: 24
            radius: 12
            y: 3
            x: toggle.isOn ? toggle.width - width - 3 : 3
            color: "white"
            // Its shadow: black at 0.15, 1 pt down, under the knob (a 1 pt
            // blur is below what shows at this size).
            Rectangle {
                z: -1
                y: 1
                width: parent.width
                height: parent.height
                radius: parent.radius
                color: Qt.rgba(0, 0, 0, 0.15)
            }
            Behavior on x {
                NumberAnimation { duration: 150; easing.type: Easing.InOutQuad }
            }
        }
    }
}
