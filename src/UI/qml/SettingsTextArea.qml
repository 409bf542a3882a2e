import QtQuick
import QtQuick.Controls
import Vorquillane

// A caption over a multi-line text area, 110 high on the field surface
// (radius 18): Manrope 15 medium in EventUI.ink, padded 14 across and 8
// down, longer text scrolling inside the box. It shows `text`, the caller's
// value, and emits edited(text) on every change the user makes. The
// placeholder ("#9B9B9B", padded 22 across and 16 from the top) shows
// whenever the text is empty, whatever it holds, and lets clicks through.
Column {
    id: row
    property string label
    property string text
    property string placeholder
    signal edited(string text)

    width: parent ? parent.width : implicitWidth
    spacing: 6

    SettingsFieldLabel {
        width: row.width
        text: row.label
    }
    Item {
        objectName: "textAreaBox"
        width: row.width
        height: 110

        FieldSurface {
            anchors.fill: parent
            requestedRadius: 18
            fallback: SettingsForm.fieldFallback
        }
        Text {
            objectName: "textAreaPlaceholder"
            x: 22
            y: 16
            width: parent.width - 44
            visible: SettingsForm.showsAreaPlaceholder(row.text)
            text: row.placeholder
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Fonts.brand(15, Font.Medium)
            color: SettingsForm.areaPlaceholder
        }
        ScrollView {
            anchors.fill: parent
            clip: true
            TextArea {
                objectName: "textAreaEditor"
                leftPadding: 14
                rightPadding: 14
                topPadding: 8
                bottomPadding: 8
                background: null
                textFormat: TextEdit.PlainText
                wrapMode: TextEdit.Wrap
                selectByMouse: true
                text: row.text
                font: Fonts.brand(15, Font.Medium)
                color: EventUI.ink
                onTextChanged: if (text !== row.text) row.edited(text)
            }
        }
    }
}
