import QtQuick
import Vorquillane

// An account screen's section title: 14 semibold, black.
Text {
    font: Fonts.materialM(14, Font.DemiBold)
    color: "black"
    textFormat: Text.PlainText
}
