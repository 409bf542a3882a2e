import QtQuick
import Vorquillane

// A field card's title: 12 semibold in grey, as written.
Text {
    property string title
    text: title
    textFormat: Text.PlainText
    wrapMode: Text.WordWrap
    color: Vorquil.cardInkSoft
    font: Fonts.vorquil(12, Font.DemiBold)
}
