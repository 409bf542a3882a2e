import QtQuick
import Vorquillane

// FormFieldLabel(text): the small caption above a field of the event
// sheets, brand 13 bold in FormLight.textSecondary.
Text {
    textFormat: Text.PlainText
    font: Fonts.brand(13, Font.Bold)
    color: FormLight.textSecondary
}
