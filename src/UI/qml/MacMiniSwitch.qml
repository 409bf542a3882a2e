import QtQuick
import QtQuick.Controls
import Vorquillane

// The small switch of a MacSettingsPanel navigation row, 40 × 24 points: a
// capsule track and an 18-point knob inset 3, at the trailing end when on.
// Colours from MacSettingsPanelModel by `isOn` and `rowSelected`. A press
// asks for the flipped value through toggleRequested(on); changes ease in and out
// over 0.15 s.
AbstractButton {
    id: mini
    property bool isOn: false
    property bool rowSelected: false
    signal toggleRequested(bool on)

    implicitWidth: 40
    implicitHeight: 24
    padding: 0
    hoverEnabled: false
    onClicked: mini.toggleRequested(!mini.isOn)

    background: Item {}
    contentItem: Item {
        Rectangle {
            objectName: "miniSwitchTrack"
            anchors.fill: parent
            radius: height / 2
            color: MacSettingsPanelModel.miniSwitchTrack(mini.isOn, mini.rowSelected)
            Behavior on color {
                ColorAnimation { duration: 150; easing.type: Easing.InOutQuad }
            }
        }
        Rectangle {
            objectName: "miniSwitchKnob"
            width: 18
            height: 18
            radius: 9
            y: 3
            x: mini.isOn ? mini.width - width - 3 : 3
            color: MacSettingsPanelModel.miniSwitchKnob(mini.isOn, mini.rowSelected)
            Behavior on x {
                NumberAnimation { duration: 150; easing.type: Easing.InOutQuad }
            }
            Behavior on color {
                ColorAnimation { duration: 150; easing.type: Easing.InOutQuad }
            }
        }
    }
}
