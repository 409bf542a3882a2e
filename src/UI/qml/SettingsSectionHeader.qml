import QtQuick
import Vorquillane

// A section's title (Lexend 17 bold, tracking −0.3, EventUI.ink) with, when a
// hint is given, the hint under it 4 points down (Manrope 13.5 medium,
// EventUI.mute, wrapping). Any text given as the hint shows, even an empty
// one (which still adds the 4 points and a line); leave `hint` undefined for
// the title alone.
Column {
    id: header
    property string title
    property var hint: undefined

    width: parent ? parent.width : implicitWidth
    spacing: 4

    Text {
        objectName: "sectionTitle"
        width: header.width
        text: header.title
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Fonts.tracked(Fonts.lexend(17, Font.Bold), -0.3)
        color: EventUI.ink
    }
    Text {
        objectName: "sectionHint"
        visible: SettingsForm.showsHint(header.hint)
        width: header.width
        text: SettingsForm.hintText(header.hint)
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Fonts.brand(13.5, Font.Medium)
        color: EventUI.mute
    }
}
