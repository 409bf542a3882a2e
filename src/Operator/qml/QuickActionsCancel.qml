import QtQuick
import Vorquillane

// The quick actions menu's Cancel: "Cancel" in Lexend 19 semibold, white,
// centred on a 68-point glass field across the column; tapped() on a tap.
PadGlassField {
    id: cancel
    signal tapped()
    fieldHeight: 68
    implicitWidth: label.implicitWidth + 48

    Text {
        id: label
        anchors.centerIn: parent
        text: "Cancel"
        textFormat: Text.PlainText
        color: "white"
        font: Fonts.lexend(19, Font.DemiBold)
    }
    TapHandler {
        onTapped: cancel.tapped()
    }
}
