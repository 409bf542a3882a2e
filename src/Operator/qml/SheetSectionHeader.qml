import QtQuick
import Vorquillane

// A section title of the action sheet: 12 semibold in grey, upper case.
Text {
    property string title
    text: title.toUpperCase()
    textFormat: Text.PlainText
    color: Vorquil.inkSoft
    font: Fonts.vorquil(12, Font.DemiBold)
}
