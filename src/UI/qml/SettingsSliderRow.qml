import QtQuick
import Vorquillane

// The caption at the left and the value pill at the right (the caller's
// `formatted` text, e.g. SettingsForm.formatted(value, "%.1f sec"), in
// Manrope 12.5 bold, EventUI.ink, padded 12 across and 5 down on an
// EventUI.soft capsule), over a WebSlider 8 below. Every step of a drag
// emits edited(value); the caller writes `value` and its pill text.
Column {
    id: row
    property string label
    property real value: 0
    property real from: 0
    property real to: 1
    property real step: 0.1
    property string formatted
    signal edited(real value)

    width: parent ? parent.width : implicitWidth
    spacing: 8

    Item {
        width: row.width
        height: Math.max(caption.implicitHeight, pill.height)
        SettingsFieldLabel {
            id: caption
            width: parent.width - pill.width - 8
            anchors.verticalCenter: parent.verticalCenter
            text: row.label
        }
        Rectangle {
            id: pill
            objectName: "sliderPill"
            x: parent.width - width
            anchors.verticalCenter: parent.verticalCenter
            width: pillText.implicitWidth + 24
            height: pillText.implicitHeight + 10
            radius: height / 2
            color: EventUI.soft
            Text {
                id: pillText
                objectName: "sliderPillText"
                anchors.centerIn: parent
                text: row.formatted
                textFormat: Text.PlainText
                font: Fonts.brand(12.5, Font.Bold)
                color: EventUI.ink
            }
        }
    }
    WebSlider {
        objectName: "settingsSlider"
        width: row.width
        value: row.value
        from: row.from
        to: row.to
        step: row.step
        onValueRequested: value => row.edited(value)
    }
}
