import QtQuick
import Vorquillane

// The caption above a settings field: Manrope 13 bold in EventUI.mute.
Text {
    textFormat: Text.PlainText
    font: Fonts.brand(13, Font.Bold)
    color: EventUI.mute
    wrapMode: Text.Wrap
}
