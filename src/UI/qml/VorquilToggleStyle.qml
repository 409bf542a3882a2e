import QtQuick
import QtQuick.Layouts
import Vorquillane

// VorquilToggleStyle: the switch of the event action sheet: its label (an
// optional symbol, then the text at 14 regular in ink), a flexible space and
// the track, a 44 × 26 capsule filled navy when on and clear when off, with
// the white 22-point knob 9 right of the centre when on and 9 left when
// off (black shadow at 33 %, radius 1). Only the track flips the switch:
// toggled(isOn) reports the flipped value and `isOn` stays the caller's.
Item {
    id: toggle
    objectName: "vorquilToggle"
    property string text
    property string symbol
    property bool isOn: false
    // On a white card the dark palette's ink and white track would not show.
    property color labelColor: Vorquil.ink
    property color trackOnColor: Vorquil.navy
    signal toggled(bool isOn)

    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight
    opacity: enabled ? 1 : 0.5

    RowLayout {
        id: row
        anchors.fill: parent

        SymbolImage {
            objectName: "toggleSymbol"
            visible: toggle.symbol !== ""
            Layout.alignment: Qt.AlignVCenter
            name: toggle.symbol
            color: toggle.labelColor
            size: 14
        }
        Text {
            objectName: "toggleLabel"
            Layout.alignment: Qt.AlignVCenter
            Layout.fillWidth: true
            text: toggle.text
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: toggle.labelColor
            font: Fonts.vorquil(14, Font.Normal)
        }
        Rectangle {
            id: track
            objectName: "toggleTrack"
            Layout.alignment: Qt.AlignVCenter
            implicitWidth: 44
            implicitHeight: 26
            radius: 13
            color: toggle.isOn ? toggle.trackOnColor : Vorquil.border

            SoftShadow {
                x: knob.x
                y: knob.y
                width: knob.width
                height: knob.height
                cornerRadius: knob.radius
                blur: 2
                layers: 2
                strength: 0.33
            }
            Rectangle {
                id: knob
                objectName: "toggleKnob"
                width: 22
                height: 22
                radius: 11
                color: "white"
                x: (track.width - width) / 2 + (toggle.isOn ? 9 : -9)
                y: (track.height - height) / 2
            }
            TapHandler {
                objectName: "toggleTap"
                onTapped: toggle.toggled(!toggle.isOn)
            }
        }
    }
}
