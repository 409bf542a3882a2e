import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vorquillane

// LargeSwitchStyle(): a switch row with a large pill, as the device's audio
// settings use it: the label (`text`), a flexible gap, then the switch. The
// track is a 60 × 36 capsule of MaterialM.primary when on ("#1D1D1F" under
// the light palette, white otherwise) and "#C7C7CC" when off; the knob a
// white 30-point circle inset 3 points, with a soft shadow (black at opacity
// 0.15, radius 1, 1 point down) that sets it apart on a white track. A press
// flips `checked` in a 0.15 s ease-in-out.
Switch {
    id: control
    padding: 0
    spacing: 8

    contentItem: RowLayout {
        spacing: control.spacing
        Text {
            objectName: "switchLabel"
            text: control.text
            font: Fonts.brandBody
            color: MaterialM.foreground
            textFormat: Text.PlainText
            Layout.alignment: Qt.AlignVCenter
        }
        Item { Layout.fillWidth: true }
        Item {
            objectName: "switchPill"
            implicitWidth: 60
            implicitHeight: 36
            Layout.alignment: Qt.AlignVCenter

            Rectangle {
                objectName: "switchTrack"
                anchors.fill: parent
                radius: height / 2
                color: control.checked ? MaterialM.primary : KitColors.switchOffTrack
                Behavior on color { ColorAnimation { duration: 150; easing.type: Easing.InOutQuad } }
            }
            Item {
                // The knob and its shadow (black at 0.15 around it, one point down).
                objectName: "switchKnob"
                width: 30
                height: 30
                y: 3
                x: control.checked ? 60 - width - 3 : 3
                Behavior on x { NumberAnimation { duration: 150; easing.type: Easing.InOutQuad } }
                Rectangle {
                    x: -1
                    y: 0
                    width: 32
                    height: 32
                    radius: 16
                    color: Qt.rgba(0, 0, 0, 0.15)
                }
                Rectangle {
                    anchors.fill: parent
                    radius: 15
                    color: "white"
                }
            }
        }
    }
    indicator: Item {}
    background: Item {}
}
