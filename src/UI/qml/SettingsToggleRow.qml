import QtQuick
import Vorquillane

// A title (Manrope 15 bold, row text colour) and an optional description
// (Manrope 13 medium, EventUI.mute, wrapping) 4 points under it, with the
// WebToggle at the right, at least 8 points away and aligned at the top; the
// row is padded 16 up and down. Only the switch toggles: it emits
// edited(on) with the flipped value, and the caller writes `isOn`. With
// `disabled` the switch does not react and is dimmed; the text never
// changes. With `divider` a 1-point EventUI.line line runs under the row.
Item {
    id: row
    property string title
    property bool isOn: false
    property var description: undefined
    property bool disabled: false
    property bool divider: false
    signal edited(bool on)

    width: parent ? parent.width : implicitWidth
    implicitWidth: texts.implicitWidth + 16 + toggle.implicitWidth
    implicitHeight: Math.max(texts.implicitHeight, toggle.implicitHeight) + 32

    Column {
        id: texts
        y: 16
        width: row.width - 16 - toggle.width
        spacing: 4
        Text {
            objectName: "toggleTitle"
            width: texts.width
            text: row.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Fonts.brand(15, Font.Bold)
            color: SettingsForm.rowText
        }
        Text {
            objectName: "toggleDescription"
            visible: SettingsForm.showsHint(row.description)
            width: texts.width
            text: SettingsForm.hintText(row.description)
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Fonts.brand(13, Font.Medium)
            color: EventUI.mute
        }
    }
    WebToggle {
        id: toggle
        objectName: "toggleSwitch"
        x: row.width - width
        y: 16
        isOn: row.isOn
        enabled: !row.disabled
        opacity: row.disabled ? 0.4 : 1
        onToggleRequested: on => row.edited(on)
    }
    Rectangle {
        objectName: "toggleDivider"
        visible: row.divider
        width: row.width
        height: 1
        y: row.height - 1
        color: EventUI.line
    }
}
